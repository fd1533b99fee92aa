// Vornhalt: paste source code into the left edit, press "ESCAPE CODE", and copy its
// HTML-escaped form from the read-only right edit. The link below the button opens the
// maker's web site.
#include <cstddef>
#include <limits>
#include <string>

#include "core/escape.h"
#include "platform/launcher.h"
#include "platform/logger.h"
#include "toolkit/link_label.h"
#include "toolkit/run.h"
#include "toolkit/text_edit.h"

namespace core = vornhalt::core;
namespace platform = vornhalt::platform;
namespace tk = vornhalt::toolkit;
namespace decl = vornhalt::toolkit::decl;

namespace {

// A build setting's text in full: the literal's size ends it, not its first NUL, so a NUL
// in the setting stays in the URL (and fails every start) rather than cutting it short.
template <std::size_t size>
std::string settingText(const char (&literal)[size]) {
    return std::string(literal, size - 1);
}

}  // namespace

int main() {
    tk::TextEdit* inTE = nullptr;
    tk::TextEdit* outTE = nullptr;

    auto escapeInput = [&inTE, &outTE] {
        static_cast<void>(outTE->setText(core::escapeHtml(inTE->text())));
    };

    void (*openMakerSite)(const tk::LinkRecord&) = [](const tk::LinkRecord& link) {
        static_cast<void>(link);  // whatever was activated, the same site opens
        const std::string url = settingText(VORNHALT_MAKER_SITE_URL);
        platform::Command command = platform::makeCommand("rundll32", {"url.dll,FileProtocolHandler", url});
        if (core::MaybeError error = platform::startCommand(command)) {
            platform::fatal(*error);
        }
    };

    decl::TextEdit textinputbox{
        .assignTo = &inTE,
        .vScroll = true,
        .hScroll = false,
        // The system edit's default limit would cut a longer paste short and lose the
        // user's text; the largest limit lets it take whatever the control can hold.
        .maxLength = std::numeric_limits<int>::max(),
    };

    decl::LinkLabel linkToMirovane{
        .text = std::string("Yo can get more programs on ") + "<a id=\"mirovane\" href=\"" +
                settingText(VORNHALT_MAKER_SITE_URL) + "\">" + settingText(VORNHALT_MAKER_SITE_DOMAIN) + "</a>",
        .onLinkActivated = openMakerSite,
    };

    static_cast<void>(tk::run(decl::MainWindow{
        .title = "Mirovane - tarnwise for blogs",
        .minSize = {800, 600},
        .layout = decl::VBox{},
        .children =
            {
                decl::HSplitter{
                    .children =
                        {
                            textinputbox,
                            decl::TextEdit{
                                .assignTo = &outTE,
                                .vScroll = true,
                                .hScroll = false,
                                .readOnly = true,
                            },
                        },
                },
                decl::PushButton{
                    .text = "ESCAPE CODE",
                    .onClicked = escapeInput,
                },
                linkToMirovane,
            },
    }));
    return 0;
}
