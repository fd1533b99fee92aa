/*
 * Builds the control font from its written-out description, selects it into the screen DC and
 * reads its metrics, its average letter width and the face GDI actually chose, then returns them
 * as FontUnits that tests can compare against hand-measured rows.
 */
#include "tests/support/control_font.h"

#include <windows.h>

#include <cwchar>

#include "core/utf.h"

namespace vornhalt::testing {

std::ostream& operator<<(std::ostream& out, const FontUnits& units) {
    return out << units.face << ": base units " << units.baseX << " x " << units.baseY << ", line "
               << units.lineHeight;
}

FontUnits measureControlFont(int dpi) {
    LOGFONTW description{};
    // A negative height asks for the character height rather than the cell height: 8 points at 96
    // dpi is -MulDiv(8, 96, 72) = -11 (10.67 rounded).
    description.lfHeight = -MulDiv(8, dpi, 72);
    description.lfWeight = FW_NORMAL;
    description.lfCharSet = DEFAULT_CHARSET;
    description.lfOutPrecision = OUT_TT_PRECIS;
    description.lfQuality = CLEARTYPE_QUALITY;
    description.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    wcscpy(description.lfFaceName, L"MS Shell Dlg 2");
    HFONT font = CreateFontIndirectW(&description);
    HDC screen = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(screen, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(screen, &metrics);
    SIZE letters{};
    GetTextExtentPoint32W(screen, L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &letters);
    wchar_t face[LF_FACESIZE] = L"";
    GetTextFaceW(screen, LF_FACESIZE, face);
    // The previous object goes back into the DC before it is released and the font deleted, since
    // GDI keeps a font selected into a DC alive.
    SelectObject(screen, previous);
    ReleaseDC(nullptr, screen);
    DeleteObject(font);
    const std::u16string face16(face, face + std::wcslen(face));
    // baseX rounds the average of the 52 letters half up: cx / 26 is twice the average, and (x +
    // 1) / 2 halves it, e.g. cx = 312 gives 12, then 6.
    return {core::utf8FromUtf16(face16), (letters.cx / 26 + 1) / 2, metrics.tmHeight, metrics.tmHeight};
}

}  // namespace vornhalt::testing
