/*
 * Builds the LOGFONT of the control font for a given DPI and keeps one font object per DPI in a
 * process-wide cache. controlFontFor combines the two: it reads the window's current DPI and
 * returns the cached object for it. A window that moves to another DPI therefore gets a different
 * object.
 */
#include "toolkit/font.h"

#include <cwchar>

#include "toolkit/dpi.h"

namespace vornhalt::toolkit {

LOGFONTW controlLogFont(int dpi) {
    constexpr int pointSize = 8;
    LOGFONTW font{};
    // A negative height asks for the character height in pixels. At 96 DPI, MulDiv(8, 96, 72)
    // rounds 10.67 up to 11, giving -11; at 144 DPI it gives -16.
    font.lfHeight = -MulDiv(pointSize, dpi, 72);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfOutPrecision = OUT_TT_PRECIS;
    font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    font.lfQuality = CLEARTYPE_QUALITY;
    font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    // wcsncpy does not add a terminator when the source fills the buffer, so the last element is
    // set to zero explicitly.
    std::wcsncpy(font.lfFaceName, L"MS Shell Dlg 2", LF_FACESIZE);
    font.lfFaceName[LF_FACESIZE - 1] = L'\0';
    return font;
}

// Runs when the static instance is destroyed at process exit, deleting each object that was
// created.
FontCache::~FontCache() {
    for (const auto& [dpi, font] : fonts_) {
        DeleteObject(font);
    }
}

// Searches the map first; only creations that succeed are stored.
HFONT FontCache::get(int dpi) {
    if (const auto found = fonts_.find(dpi); found != fonts_.end()) {
        return found->second;
    }
    const LOGFONTW description = controlLogFont(dpi);
    HFONT font = CreateFontIndirectW(&description);
    if (font) {
        fonts_.emplace(dpi, font);
    }
    return font;
}

FontCache& FontCache::instance() {
    static FontCache cache;
    return cache;
}

// DPI values never seen before each add one font object, and it stays until the process ends.
HFONT controlFontFor(HWND window) { return FontCache::instance().get(dpiForWindow(window)); }

}  // namespace vornhalt::toolkit
