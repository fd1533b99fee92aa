#pragma once

// The build settings of the maker's site, as the build hands them to the program: the
// tests expect the site link and the address that it opens to carry exactly these.

namespace vornhalt::testing {

inline constexpr char makerSiteUrl[] = VORNHALT_MAKER_SITE_URL;
inline constexpr wchar_t makerSiteUrlWide[] = L"" VORNHALT_MAKER_SITE_URL;
inline constexpr char makerSiteDomain[] = VORNHALT_MAKER_SITE_DOMAIN;

// The site link's markup: the lead text and one anchor, its id first and its href second,
// whose visible text is the domain; nothing after the closing tag.
inline constexpr char siteMarkup[] = "Yo can get more programs on <a id=\"mirovane\" href=\"" VORNHALT_MAKER_SITE_URL
                                     "\">" VORNHALT_MAKER_SITE_DOMAIN "</a>";

}  // namespace vornhalt::testing
