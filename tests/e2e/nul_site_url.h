#pragma once

// The site settings of the program copy that the site-URL test starts. The URL holds a NUL;
// the part in front of it closes the anchor, so the link control, which reads its markup up
// to the first NUL, still shows a link that the user can activate.
#define VORNHALT_MAKER_SITE_URL "https://vornhalt.example/\">vornhalt.example</a>\0/after-the-nul"
#define VORNHALT_MAKER_SITE_DOMAIN "vornhalt.example"
