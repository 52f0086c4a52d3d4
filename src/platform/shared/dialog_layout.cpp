/*
 * Turns rectangles in dialog units into pixels and enlarges the whole dialog until its controls
 * fit. layoutDialog starts at scale 1 and retries at growing scales, each time from the original
 * units so that rounding errors do not add up. The functions keep no state.
 */
#include "shared/dialog_layout.h"

#include <cmath>

namespace dialogBox {
namespace {

// A power of two, so every scale is exact in a double and step 192 gives exactly 4.
constexpr double kScaleStep = 1.0 / 64.0;
constexpr double kMaxScale = 4.0;

// One edge in pixels: units * base / divisor * scale, rounded to nearest.
int edge(int units, int base, int divisor, double scale) {
    return int(std::lround(double(units) * base * scale / divisor));
}

PixelRect toPixels(const UnitRect& r, BaseUnits base, double scale) {
    // With a base width of 6, controls at units 0-1 and 1-2 become pixels 0-2 and 2-3 and share an
    // edge.
    int left = edge(r.x, base.averageWidth, 4, scale);
    int right = edge(r.x + r.width, base.averageWidth, 4, scale);
    int top = edge(r.y, base.height, 8, scale);
    int bottom = edge(r.y + r.height, base.height, 8, scale);
    return {left, top, right - left, bottom - top};
}

DialogLayout layoutAt(const UnitRect& clientUnits, const std::vector<UnitRect>& units,
                      BaseUnits base, double scale) {
    DialogLayout layout;
    layout.scale = scale;
    PixelRect client = toPixels({0, 0, clientUnits.width, clientUnits.height}, base, scale);
    layout.client = {client.width, client.height};
    for (const UnitRect& r : units) layout.controls.push_back(toPixels(r, base, scale));
    return layout;
}

bool fits(const DialogLayout& layout, const std::vector<PixelSize>& natural) {
    for (size_t i = 0; i < layout.controls.size() && i < natural.size(); ++i) {
        if (layout.controls[i].width < natural[i].width ||
            layout.controls[i].height < natural[i].height) {
            return false;
        }
    }
    return true;
}

}  // namespace

// 338 pixels: 338 / 26 = 13, (13 + 1) / 2 = 7, so 6.5 rounds up; 337 gives 6.
int averageCharWidth(int widthOf52Letters) { return (widthOf52Letters / 26 + 1) / 2; }

DialogLayout layoutDialog(const UnitRect& clientUnits, const std::vector<UnitRect>& units,
                          const std::vector<PixelSize>& natural, BaseUnits base) {
    // A base of 0 would keep every rectangle empty at any scale.
    if (base.averageWidth < 1) base.averageWidth = 1;
    if (base.height < 1) base.height = 1;
    DialogLayout layout = layoutAt(clientUnits, units, base, 1.0);
    for (int step = 1; !fits(layout, natural); ++step) {
        double scale = 1.0 + step * kScaleStep;
        if (scale > kMaxScale) break;
        layout = layoutAt(clientUnits, units, base, scale);
    }
    return layout;
}

}  // namespace dialogBox
