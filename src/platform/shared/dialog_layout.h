// Dialog units to pixels, for the backends that draw their own dialogs; free of any toolkit so that the
// rules can be tested on their own.
//
// Win32's rule: an x unit is a quarter of the dialog font's
// average character width, a y unit an eighth of its character height (both in
// pixels). A toolkit's controls can need more room than that gives them (wider
// check marks, padding, a substituted font), so the layout grows all base units
// by one common factor until every control's natural size fits its rectangle:
// the dialog keeps the template's proportions, and no caption is cut. Edges are
// rounded (not positions and sizes apart), so controls that do not overlap in
// the template do not overlap in pixels.
#pragma once

#include <vector>

namespace dialogBox {

struct PixelSize {
    int width;
    int height;
};

struct PixelRect {
    int x;
    int y;
    int width;
    int height;
};

// The font's base units in pixels: averageWidth is Win32's
// average character width (the width of the 52 letters A-Z a-z divided by 52,
// rounded), height its character height.
struct BaseUnits {
    int averageWidth;
    int height;
};

// A template rectangle in dialog units.
struct UnitRect {
    int x;
    int y;
    int width;
    int height;
};

struct DialogLayout {
    PixelSize client;                // the dialog's client area
    std::vector<PixelRect> controls; // in the order of the input rectangles
    double scale;                    // the common factor applied to the base units, >= 1
};

// Average character width from the pixel width of "A...Za...z": rounded to the
// nearest whole pixel, halves up, as Win32 does.
int averageCharWidth(int widthOf52Letters);

// Lays out a dialog of clientUnits (only its width and height count) with the
// controls' rectangles in dialog units; natural[i] is the least pixel size that
// control i needs to show whole (0 where it needs nothing). Both lists have the
// same length. The factor grows in steps of 1/64 up to 4; a control that does not
// fit even then gets the largest layout.
DialogLayout layoutDialog(const UnitRect& clientUnits, const std::vector<UnitRect>& units,
                          const std::vector<PixelSize>& natural, BaseUnits base);

}  // namespace dialogBox
