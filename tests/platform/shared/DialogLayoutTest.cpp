// Dialog units to pixels: Win32's conversion, the common growth
// factor that makes every control fit, and the edge rounding that keeps
// neighbours apart.
#include <gtest/gtest.h>

#include <vector>

#include "shared/dialog_layout.h"

namespace {

using dialogBox::BaseUnits;
using dialogBox::DialogLayout;
using dialogBox::PixelSize;
using dialogBox::UnitRect;

TEST(DialogLayout, AverageWidthRoundsHalvesUp) {
    struct Case {
        int width52;
        int average;
    };
    // 312 / 52 = 6 exactly; 286 / 52 = 5.5 -> 6; 285 / 52 = 5.48 -> 5.
    for (Case c : {Case{312, 6}, Case{286, 6}, Case{285, 5}, Case{0, 0}, Case{51, 1}}) {
        EXPECT_EQ(dialogBox::averageCharWidth(c.width52), c.average) << c.width52;
    }
}

TEST(DialogLayout, WithRoomToSpareUsesTheBaseUnitsAsTheyAre) {
    // MS Sans Serif 8 at 96 dpi: 6 x 13 pixels. 192 x 175 units: 288 x 284 pixels.
    std::vector<UnitRect> units = {{77, 155, 50, 14}, {7, 20, 43, 10}};
    DialogLayout layout =
        dialogBox::layoutDialog({0, 0, 192, 175}, units, {{10, 10}, {0, 0}}, BaseUnits{6, 13});
    EXPECT_DOUBLE_EQ(layout.scale, 1.0);
    EXPECT_EQ(layout.client.width, 288);
    EXPECT_EQ(layout.client.height, 284);
    // x 77 -> 115.5 -> 116, right 127 -> 190.5 -> 191; y 155 -> 251.875 -> 252,
    // bottom 169 -> 274.625 -> 275.
    EXPECT_EQ(layout.controls[0].x, 116);
    EXPECT_EQ(layout.controls[0].width, 75);
    EXPECT_EQ(layout.controls[0].y, 252);
    EXPECT_EQ(layout.controls[0].height, 23);
}

TEST(DialogLayout, GrowsEverythingByOneFactorUntilTheLargestControlFits) {
    std::vector<UnitRect> units = {{0, 0, 40, 10}, {40, 0, 40, 10}, {0, 10, 80, 10}};
    std::vector<PixelSize> natural = {{0, 0}, {75, 10}, {0, 19}};  // 60 x 16 each at scale 1
    DialogLayout layout = dialogBox::layoutDialog({0, 0, 80, 20}, units, natural, BaseUnits{6, 13});
    EXPECT_GT(layout.scale, 1.0);
    EXPECT_LE(layout.scale, 75.0 / 60.0 + 1.0 / 64.0);
    for (size_t i = 0; i < units.size(); ++i) {
        EXPECT_GE(layout.controls[i].width, natural[i].width) << i;
        EXPECT_GE(layout.controls[i].height, natural[i].height) << i;
    }
    // Neighbours share their edge, never overlap; proportions are kept.
    EXPECT_EQ(layout.controls[0].x + layout.controls[0].width, layout.controls[1].x);
    EXPECT_EQ(layout.controls[0].y + layout.controls[0].height, layout.controls[2].y);
    EXPECT_EQ(layout.client.width, layout.controls[2].width);
}

TEST(DialogLayout, AControlThatCanNeverFitStopsTheGrowthAtFourTimes) {
    DialogLayout layout = dialogBox::layoutDialog({0, 0, 10, 10}, {{0, 0, 10, 10}},
                                                  {{100000, 1}}, BaseUnits{4, 8});
    EXPECT_LE(layout.scale, 4.0);
    EXPECT_GE(layout.scale, 4.0 - 1.0 / 64.0);
    // Nonsense base units are taken as one pixel, not divided by.
    DialogLayout tiny = dialogBox::layoutDialog({0, 0, 8, 8}, {}, {}, BaseUnits{0, -3});
    EXPECT_EQ(tiny.client.width, 2);
    EXPECT_EQ(tiny.client.height, 1);
}

}  // namespace
