#pragma once

// The control font measured with plain GDI, on a font object made here from its written-out
// description ("MS Shell Dlg 2", 8 points at the DPI), so that the toolkit's own font code
// and measuring take no part in it.

#include <ostream>
#include <string>

namespace vornhalt::testing {

struct FontUnits {
    std::string face;  // the face the system renders for it
    int baseX = 0;     // dialog base units: the average width of A-Z a-z, to the nearest pixel
    int baseY = 0;     // the font's height
    int lineHeight = 0;
};
std::ostream& operator<<(std::ostream& out, const FontUnits& units);

FontUnits measureControlFont(int dpi);

}  // namespace vornhalt::testing
