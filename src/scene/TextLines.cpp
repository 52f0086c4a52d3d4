#include "TextLines.h"

#include <GL/gl.h>

#include <cstring>

#include "Globals.h"
#include "Server.h"
#include "Timer.h"

const int32_t textRowCount = 18;

// Even rows are the first line's, odd rows the second's. Rows 5, 9 and 13 are empty:
// the second line shows nothing for those turns.
const char textRows[][kTextRowLength] = {
    "Pelm is proud",          //  0
    "to present",             //  1
    "Tolvane",                //  2
    "cracked by: TEAM PELM",  //  3
    "supplied by:TEAM PELM",  //  4
    "",                       //  5
    "code: yelvin^qelts",     //  6
    "gfx: dravik^tez^qlt",    //  7
    "music: ruv^qelts",       //  8
    "",                       //  9
    "We greet",               // 10
    "Wendrel",                // 11
    "and Kalmoor",            // 12
    "",                       // 13
    "and remember",           // 14
    "We are",                 // 15
    "always ahead",           // 16
    "of the FEXIL",           // 17
};
static_assert(sizeof(textRows) / sizeof(textRows[0]) == 18, "textRows holds textRowCount rows");

// The first line fades in from 0 and the second from -1, so the second takes its
// first row 3 s after the first. Both start empty.
const TextSlot initialTextSlots[2] = {
    {0.0f, -0.5f, -5.0f, 0.0f, 0.0f, +1, 0, {}},
    {0.0f, -1.5f, -5.0f, 0.0f, -1.0f, +1, 1, {}},
};

TextSlot textSlots[2] = {initialTextSlots[0], initialTextSlots[1]};

namespace {

constexpr float kFadeInLimit = 1.0f;
constexpr float kFadeOutLimit = -0.5f;
constexpr float kFadePerSecond = 0.33333334f;  // 1/3 in single precision
constexpr float kDriftPerSecond = 0.25f;
constexpr float kCharacterWidth = 0.2962963f;  // 8/27 in single precision
// The echo layers' alpha factors (double precision; 1.4285714285714286 is 1/0.7).
constexpr double kLayer2Alpha = 1.25;
constexpr double kLayer3Alpha = 1.4285714285714286;
constexpr float kLayer3Scale = 0.2f;

// line: 0 for the first line, 1 for the second; it is also the row the line wraps
// back to and how much further left (3 - line) its text starts.
void turnFade(TextSlot& slot, int line) {
    if (slot.alpha <= kFadeOutLimit && slot.direction < 0) {
        slot.direction = +1;
        slot.time = 0.0f;
        // Whole rows are copied, so the text is always NUL-terminated.
        std::memcpy(slot.text, textRows[slot.nextRow], kTextRowLength);
        const int length = static_cast<int>(std::strlen(slot.text));
        slot.nextRow += 2;
        if (slot.nextRow >= textRowCount) slot.nextRow = line;
        // Single-precision constants, the products and the difference in double,
        // the result stored as float (x is -0.9259259 for "Pelm is proud" on the first
        // line; all in float it would come out a unit in the last place lower).
        const float left = line == 0 ? 3.0f : 2.0f;
        slot.x = static_cast<float>(static_cast<double>(27 - length) * double{0.5f} *
                                        double{kCharacterWidth} -
                                    double{left});
    } else if (slot.alpha >= kFadeInLimit && slot.direction > 0) {
        slot.direction = -1;
    }
}

// The three translations add up inside one push/pop: relative to the frame on
// entry the layers start at (x - 0.25 time, y, z), (2x - 0.25 time, 2y, 2z) and
// (2.2x - 0.25 time, 2.2y, 3z).
void drawLine(TextSlot& slot, float dt) {
    glPushMatrix();

    // As everywhere in the scene, the product is evaluated in double and the sum
    // stored back as float.
    slot.time += dt;
    slot.alpha = static_cast<float>(double{slot.alpha} +
                                    double{dt} * double{kFadePerSecond} * slot.direction);

    glColor4f(1.0f, 1.0f, 1.0f, slot.alpha);
    glTranslatef(slot.x - kDriftPerSecond * slot.time, slot.y, slot.z);
    gfx->drawText(slot.text);

    glColor4f(1.0f, 1.0f, 1.0f, static_cast<float>(slot.alpha * kLayer2Alpha));
    glTranslatef(slot.x, slot.y, slot.z);
    gfx->drawText(slot.text);

    glColor4f(1.0f, 1.0f, 1.0f, static_cast<float>(slot.alpha * kLayer3Alpha));
    glTranslatef(kLayer3Scale * slot.x, kLayer3Scale * slot.y, slot.z);
    gfx->drawText(slot.text);

    glPopMatrix();
}

}  // namespace

void drawTextLines() {
    // Each turn looks at the values the previous frame left, so a turn happens on the
    // frame after the crossing and the next fade starts from the overshoot.
    turnFade(textSlots[0], 0);
    turnFade(textSlots[1], 1);

    const float dt = timer->delta;
    drawLine(textSlots[0], dt);
    drawLine(textSlots[1], dt);
}
