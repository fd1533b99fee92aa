#pragma once

#include <windows.h>

#include <map>

namespace vornhalt::toolkit {

// The control font "MS Shell Dlg 2", 8 points, regular, as a LOGFONT for one DPI.
LOGFONTW controlLogFont(int dpi);

// The control font's objects, one per DPI, made on the first request for that DPI and kept
// until the process ends. Controls borrow them.
class FontCache {
public:
    FontCache() = default;
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;
    ~FontCache();

    // The object for the DPI; null when the system cannot make it, in which case nothing
    // is kept and the next request tries again.
    HFONT get(int dpi);

    static FontCache& instance();

private:
    std::map<int, HFONT> fonts_;
};

// The control font's object for a window's current DPI.
HFONT controlFontFor(HWND window);

}  // namespace vornhalt::toolkit
