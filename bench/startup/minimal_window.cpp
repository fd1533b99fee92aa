// The escaping window built directly on Win32, for the start-up benchmark: the same classes
// (four private ones with the program's class settings, and the system's edit, button,
// link, tool bar and status bar), the same styles, font, texts and manifest, the window raised
// to its minimum size and every control placed once, before the window is shown. It does
// nothing else: no handlers, no layout passes.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <climits>
#include <cwchar>
#include <string>

// The Vista name of LM_GETIDEALHEIGHT, which the headers give only for newer targets.
#ifndef LM_GETIDEALSIZE
#define LM_GETIDEALSIZE LM_GETIDEALHEIGHT
#endif

namespace {

// Names of the four private classes. startup_bench finds this program's main window by the first
// name.
constexpr wchar_t mainClass[] = L"VornhaltMinimal.MainWindow";
constexpr wchar_t containerClass[] = L"VornhaltMinimal.Container";
constexpr wchar_t splitterClass[] = L"VornhaltMinimal.Splitter";
constexpr wchar_t handleClass[] = L"VornhaltMinimal.SplitterHandle";

// One procedure serves all four private classes. Closing destroys the window. On destruction, only
// a window without a parent posts the quit message, so the container, splitter and handle can be
// destroyed without ending the message loop. Every other message gets default handling.
LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        if (GetParent(window) == nullptr) PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

// Registers each class with the same procedure, icon, arrow cursor and background. It returns
// false at the first failed registration, and main then exits with status 1 before creating any
// window.
bool registerClasses(HINSTANCE instance) {
    for (const wchar_t* name : {mainClass, containerClass, splitterClass, handleClass}) {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = windowProcedure;
        windowClass.hInstance = instance;
        windowClass.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        // A class background can name a system colour as its index plus one instead of a brush
        // handle; here it is the button face.
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
        windowClass.lpszClassName = name;
        if (!RegisterClassExW(&windowClass)) return false;
    }
    return true;
}

// Builds an 8-point font at the given dpi. The negative height asks for the character height
// rather than the cell height: 96 dpi gives MulDiv(8, 96, 72) = 11, so -11, and 144 dpi gives -16.
HFONT controlFont(int dpi) {
    LOGFONTW font{};
    font.lfHeight = -MulDiv(8, dpi, 72);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfOutPrecision = OUT_TT_PRECIS;
    font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    font.lfQuality = CLEARTYPE_QUALITY;
    font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    // Copies at most LF_FACESIZE - 1 characters. The face name array is already zero from the
    // value-initialised struct, so the name stays terminated.
    std::wcsncpy(font.lfFaceName, L"MS Shell Dlg 2", LF_FACESIZE - 1);
    return CreateFontIndirectW(&font);
}

// Every control starts at zero size with no text and gets WS_CHILD and WS_CLIPSIBLINGS added. For
// a child window the menu argument carries the control id. Placement comes later, in one pass.
HWND child(DWORD exStyle, const wchar_t* className, DWORD style, HWND parent, int id) {
    return CreateWindowExW(exStyle, className, nullptr, style | WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
}

// Converts 96-dpi units to pixels with rounding: 9 at 144 dpi is 13.5, which MulDiv rounds to 14.
int scale(int value96, int dpi) { return MulDiv(value96, dpi, 96); }

// Each byte becomes the code point of the same value. No multi-byte decoding takes place, so only
// single-byte text comes through unchanged.
std::wstring widen(const char* text) {
    std::wstring out;
    for (; *text; ++text) out += static_cast<wchar_t>(static_cast<unsigned char>(*text));
    return out;
}

}  // namespace

int main() {
    INITCOMMONCONTROLSEX controls{};
    // The structure's size, which is two DWORDs.
    controls.dwSize = 8;
    controls.dwICC = ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES | ICC_TAB_CLASSES | ICC_PROGRESS_CLASS |
                     ICC_LINK_CLASS;
    InitCommonControlsEx(&controls);
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!registerClasses(instance)) return 1;
    // The dpi is read once, from the screen's logical pixels per inch, and every size below is
    // scaled from it.
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    HFONT font = controlFont(dpi);

    // The system chooses the position and size, and the size is raised to the minimum further
    // down. WS_EX_CONTROLPARENT lets dialog navigation reach the controls inside nested parents.
    HWND main = CreateWindowExW(WS_EX_CONTROLPARENT, mainClass, nullptr, WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                instance, nullptr);
    if (!main) return 1;
    // An empty menu bar. It must be set before the client rectangle is measured, because the bar
    // takes height from the client area.
    SetMenu(main, CreateMenu());
    HWND container = child(WS_EX_CONTROLPARENT, containerClass, WS_VISIBLE, main, 0);
    // The tool bar and status bar are created without WS_VISIBLE. CCS_NOPARENTALIGN and
    // CCS_NORESIZE stop them from placing themselves, and they are never moved.
    HWND toolBar = child(0, TOOLBARCLASSNAMEW, CCS_NODIVIDER | CCS_NOPARENTALIGN | CCS_NORESIZE | TBSTYLE_FLAT,
                         main, 2);
    // The tool bar needs the button structure size before any button is added.
    SendMessageW(toolBar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    HWND statusBar = child(0, STATUSCLASSNAMEW, CCS_NOPARENTALIGN, main, 4);
    // The splitter sits inside the container. The two edits and the handle sit inside the
    // splitter, so their positions below are relative to it.
    HWND splitter = child(WS_EX_CONTROLPARENT, splitterClass, WS_VISIBLE, container, 6);
    const DWORD editStyle = WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | ES_WANTRETURN | ES_MULTILINE | ES_LEFT;
    HWND input = child(WS_EX_CLIENTEDGE, L"EDIT", editStyle, splitter, 1);
    HWND output = child(WS_EX_CLIENTEDGE, L"EDIT", editStyle, splitter, 2);
    HWND handle = child(0, handleClass, WS_VISIBLE, splitter, 3);
    // Removes WS_CLIPSIBLINGS, which child() adds to every control, from the handle only.
    SetWindowLongW(handle, GWL_STYLE, GetWindowLongW(handle, GWL_STYLE) & ~WS_CLIPSIBLINGS);
    HWND button = child(0, L"BUTTON", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, container, 8);
    HWND link = child(0, L"SysLink", WS_VISIBLE | WS_TABSTOP, container, 10);
    if (!container || !toolBar || !statusBar || !splitter || !input || !output || !handle || !button || !link) {
        return 1;
    }
    SendMessageW(output, EM_SETREADONLY, TRUE, 0);
    // Raises the input edit's text limit above its default.
    SendMessageW(input, EM_SETLIMITTEXT, INT_MAX, 0);
    SetWindowTextW(main, L"Mirovane - tarnwise for blogs");
    SetWindowTextW(button, L"ESCAPE CODE");
    // The link's markup before its font: Wine's link control drops its anchors otherwise.
    SetWindowTextW(link, (L"Yo can get more programs on <a id=\"mirovane\" href=\"" +
                          widen(VORNHALT_MAKER_SITE_URL) + L"\">" + widen(VORNHALT_MAKER_SITE_DOMAIN) + L"</a>")
                             .c_str());
    // Every window gets the same font, the main window included. TRUE asks each one to redraw.
    for (HWND window : {main, container, toolBar, statusBar, splitter, input, output, handle, button, link}) {
        SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }

    // The outer size raised to the minimum, 800 by 600 at 96 dpi.
    RECT bounds{};
    GetWindowRect(main, &bounds);
    // Keeps the default size unless it is smaller than the scaled minimum; at 120 dpi the minimum
    // is 1000 by 750.
    SetWindowPos(main, nullptr, 0, 0, std::max<int>(bounds.right - bounds.left, scale(800, dpi)),
                 std::max<int>(bounds.bottom - bounds.top, scale(600, dpi)), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    // The controls placed once: margins 9, spacing 6, handle 5 (96-dpi units); the button at
    // least 50 x 14 dialog units; the link at its ideal size, centred; the panes halved.
    HDC dc = GetDC(button);
    // Measures the font in the button's device context, then puts back the previous object before
    // the context is released.
    HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(button, dc);
    const int baseY = metrics.tmHeight;  // the vertical dialog base unit
    SIZE ideal{};
    SendMessageW(button, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal));
    // Fourteen vertical dialog units are 14 * baseY / 8. With tmHeight 13 that is 22.75, rounded
    // to 23. The button's own ideal height wins if it is taller.
    const int buttonHeight = std::max<int>(MulDiv(14, baseY, 8), ideal.cy);
    SIZE linkSize{};
    // A maximum width no line reaches: the one-line size (Wine wraps at every word for 0).
    SendMessageW(link, LM_GETIDEALSIZE, 32767, reinterpret_cast<LPARAM>(&linkSize));
    RECT client{};
    // The client size after the resize, with the menu bar already subtracted.
    GetClientRect(main, &client);
    const int w = client.right;
    const int h = client.bottom;
    const int m = scale(9, dpi);
    const int g = scale(6, dpi);
    const int hw = scale(5, dpi);
    const int splitterWidth = w - 2 * m;
    // The splitter takes what the two margins, the two gaps, the button and the link leave. For a
    // client height of 541 at 96 dpi, a button of 23 and a link of 15, it gets 541 - 18 - 12 - 23
    // - 15 = 473.
    const int splitterHeight = h - 2 * m - 2 * g - buttonHeight - linkSize.cy;
    const int regular = splitterWidth - hw;
    // The input pane takes the larger half. With regular 763, input gets 382 and output gets 381.
    const int left = regular - regular / 2;

    // The first batch moves the container, which fills the whole client area, and its direct
    // children. The panes in the splitter follow in a second batch, in splitter coordinates.
    HDWP moves = BeginDeferWindowPos(4);
    moves = DeferWindowPos(moves, container, nullptr, 0, 0, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    moves = DeferWindowPos(moves, splitter, nullptr, m, m, splitterWidth, splitterHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    moves = DeferWindowPos(moves, button, nullptr, m, m + splitterHeight + g, w - 2 * m, buttonHeight,
                           SWP_NOZORDER | SWP_NOACTIVATE);
    moves = DeferWindowPos(moves, link, nullptr, m + (w - 2 * m - linkSize.cx) / 2,
                           m + splitterHeight + g + buttonHeight + g, linkSize.cx, linkSize.cy,
                           SWP_NOZORDER | SWP_NOACTIVATE);
    EndDeferWindowPos(moves);
    moves = BeginDeferWindowPos(3);
    moves = DeferWindowPos(moves, input, nullptr, 0, 0, left, splitterHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    moves = DeferWindowPos(moves, handle, nullptr, left, 0, hw, splitterHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    moves = DeferWindowPos(moves, output, nullptr, left + hw, 0, regular - left, splitterHeight,
                           SWP_NOZORDER | SWP_NOACTIVATE);
    EndDeferWindowPos(moves);

    DrawMenuBar(main);
    // Shows the window without activating it. The input edit then gets the focus, which
    // startup_bench waits for.
    ShowWindow(main, SW_SHOWNA);
    SetFocus(input);

    MSG message;
    // GetMessageW returns 0 for WM_QUIT and -1 on error; the loop ends on either. IsDialogMessageW
    // gives Tab navigation among the WS_TABSTOP controls.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (!IsDialogMessageW(main, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    // Status 0 is what startup_bench requires after it sends WM_CLOSE.
    return 0;
}
