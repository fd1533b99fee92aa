// What the containers route to the controls, and which notifications raise the clicked and
// link-activated events.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include "tests/win32/program_window.h"

namespace vornhalt::testing {
namespace {

// Each test gets a freshly opened program window; a non-empty text from open fails the set-up, and
// the test body does not run.
class Routing : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(program.open(), ""); }
    ProgramWindow program;
};

// The control handle that a command carries in lParam.
enum class Sender { None, Button, OtherWindow, One };

// One WM_COMMAND sent to the main window or to the container, and how many clicks it must cause.
struct CommandCase {
    const char* name;
    bool toMainWindow;  // else to the client-area container
    int id;             // -1: the escape button's identifier
    WORD code;
    Sender sender;
    int clicks;
};

// Only the first two rows click: BN_CLICKED together with the button's own handle, sent to either
// window. A matching identifier with any other handle, or the button's handle with another code,
// clicks nothing.
const CommandCase commandCases[] = {
    {"BN_CLICKED with the button's handle, to the container", false, -1, BN_CLICKED, Sender::Button, 1},
    {"BN_CLICKED with the button's handle, to the main window", true, -1, BN_CLICKED, Sender::Button, 1},
    {"another notification code", false, -1, BN_SETFOCUS, Sender::Button, 0},
    {"BN_CLICKED without a handle", false, -1, BN_CLICKED, Sender::None, 0},
    {"BN_CLICKED with the button's identifier and another window's handle", false, -1, BN_CLICKED,
     Sender::OtherWindow, 0},
    {"BN_CLICKED with the button's identifier and the handle 1", true, -1, BN_CLICKED, Sender::One, 0},
    {"an identifier no child has", false, 99, BN_CLICKED, Sender::Button, 0},
    {"IDOK without a handle", true, IDOK, 0, Sender::None, 0},
    {"IDCANCEL without a handle", true, IDCANCEL, 0, Sender::None, 0},
};

TEST_F(Routing, OnlyBnClickedWithTheButtonsOwnHandleClicksIt) {
    for (const CommandCase& row : commandCases) {
        const int before = program.escapes;
        HWND target = row.toMainWindow ? program.hwnd() : program.window().clientArea().hwnd();
        // A negative id stands for the escape button's real control identifier.
        const int id = row.id < 0 ? GetDlgCtrlID(program.button->hwnd()) : row.id;
        // Indexed by Sender in declaration order: None gives 0, Button the button's handle,
        // OtherWindow the input edit's handle, and One the value 1.
        const LPARAM senders[] = {0, reinterpret_cast<LPARAM>(program.button->hwnd()),
                                  reinterpret_cast<LPARAM>(program.inTE->hwnd()), 1};
        const LRESULT answer = SendMessageW(target, WM_COMMAND, MAKEWPARAM(id, row.code),
                                            senders[static_cast<int>(row.sender)]);
        EXPECT_EQ(program.escapes - before, row.clicks) << row.name;
        // Every command, clicking or not, is answered with 0.
        EXPECT_EQ(answer, 0) << row.name;
    }
}

// A link notification as the link control sends it, with every text field filled to its
// end and no NUL in it.
struct FullLink {
    // Zero-initialized, so every field not set below is 0.
    NMLINK notification{};
    FullLink(HWND link, UINT code, int index) {
        notification.hdr.hwndFrom = link;
        notification.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(link));
        notification.hdr.code = code;
        notification.item.iLink = index;
        // Both text fields are filled to their last unit with no terminating NUL, so a reader that
        // looks for a NUL would run past them.
        for (WCHAR& unit : notification.item.szID) unit = L'i';
        for (WCHAR& unit : notification.item.szUrl) unit = L'u';
    }
};

// One notification code, and whether it must add an activation record.
struct NotifyCase {
    const char* name;
    UINT code;
    bool activates;
};

const NotifyCase notifyCases[] = {
    {"NM_CLICK", static_cast<UINT>(NM_CLICK), true},
    {"NM_RETURN", static_cast<UINT>(NM_RETURN), true},
    {"NM_SETFOCUS", static_cast<UINT>(NM_SETFOCUS), false},
};

TEST_F(Routing, ClickAndReturnActivateTheLinkWithAFreshRecordReadWithinItsFields) {
    for (const NotifyCase& row : notifyCases) {
        // Cleared for each row, so each row counts only its own activation.
        program.activations.clear();
        FullLink link(program.link->hwnd(), row.code, 3);
        // wParam carries the sender's control identifier, as a real notification does.
        const LRESULT answer = SendMessageW(program.hwnd(), WM_NOTIFY, link.notification.hdr.idFrom,
                                            reinterpret_cast<LPARAM>(&link.notification));
        EXPECT_EQ(answer, 0) << row.name;
        if (!row.activates) {
            EXPECT_TRUE(program.activations.empty()) << row.name;
            continue;
        }
        ASSERT_EQ(program.activations.size(), 1u) << row.name;
        const toolkit::LinkRecord& record = program.activations[0];
        EXPECT_EQ(record.link, program.link) << row.name;
        EXPECT_EQ(record.index, 3) << row.name;
        // The identifier must come back as 48 units of the fill and the address as 2083, read
        // within the fields and not past them.
        EXPECT_TRUE(record.id == std::string(48, 'i'))
            << row.name << ": want the whole 48-unit field, got " << record.id.size() << " units";
        EXPECT_TRUE(record.url == std::string(2083, 'u'))
            << row.name << ": want 2083 units of the address field, got " << record.url.size();
    }
}

// An NM_CLICK from a window the toolkit did not make is answered with 0 and records no activation.
TEST_F(Routing, NotificationFromAnUnknownSenderGetsTheDefaultProcessing) {
    HWND stranger = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 0, 0, program.hwnd(), nullptr, nullptr, nullptr);
    FullLink link(stranger, static_cast<UINT>(NM_CLICK), 0);
    EXPECT_EQ(SendMessageW(program.hwnd(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&link.notification)), 0);
    EXPECT_TRUE(program.activations.empty());
    DestroyWindow(stranger);
}

// The link's own record of its markup, as the control parses it.
TEST_F(Routing, LinkMarkupParsesToOneAnchor) {
    LITEM item{};
    item.mask = LIF_ITEMINDEX | LIF_ITEMID | LIF_URL;
    item.iLink = 0;
    // LM_GETITEM fills the identifier and address of anchor 0. Asking for anchor 1 fails, so the
    // markup holds exactly one anchor.
    ASSERT_TRUE(SendMessageW(program.link->hwnd(), LM_GETITEM, 0, reinterpret_cast<LPARAM>(&item)));
    EXPECT_STREQ(item.szID, L"mirovane");
    EXPECT_STREQ(item.szUrl, makerSiteUrlWide);
    item.iLink = 1;
    EXPECT_FALSE(SendMessageW(program.link->hwnd(), LM_GETITEM, 0, reinterpret_cast<LPARAM>(&item)));
}

}  // namespace
}  // namespace vornhalt::testing
