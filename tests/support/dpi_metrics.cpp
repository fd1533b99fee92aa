/*
 * Looks up the hand-written pixel rows by DPI, checks the control font against a row's base units,
 * and reads the screen's DPI.
 */
#include "tests/support/dpi_metrics.h"

#include <windows.h>

#include <sstream>

#include "tests/support/control_font.h"

namespace vornhalt::testing {
namespace {

template <typename Row, std::size_t count>
std::optional<Row> rowFor(const Row (&table)[count], int dpi) {
    // Linear search; the first row with that DPI wins, and nullopt means the tests have no row for
    // this DPI.
    for (const Row& row : table) {
        if (row.dpi == dpi) {
            return row;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<DpiMetrics> metricsFor(int dpi) { return rowFor(dpiMetrics, dpi); }

std::optional<ControlMetrics> controlMetricsFor(int dpi) { return rowFor(controlMetrics, dpi); }

std::string controlFontMismatch(const ControlMetrics& row) {
    const FontUnits font = measureControlFont(row.dpi);
    // All three must match exactly; any single difference yields the full measured-versus-recorded
    // message.
    if (font.baseX == row.baseX && font.baseY == row.baseY && font.lineHeight == row.lineHeight) {
        return "";
    }
    std::ostringstream out;
    out << "the control font measures " << font << " at dpi " << row.dpi << "; the sizes were measured with base units "
        << row.baseX << " x " << row.baseY << ", line " << row.lineHeight;
    return out.str();
}

int systemDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

}  // namespace vornhalt::testing
