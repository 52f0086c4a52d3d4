// The two text lines: they fade in and out in turn, walking through a fixed table of
// rows (the first line the even rows, the second the odd rows, 3 s behind), drift
// left while a row is up, and are drawn as three echo layers at growing depths.
// All state is process-wide; main thread only, inside the frame loop.
#pragma once

#include <cstdint>

constexpr int32_t kTextRowLength = 128;  // bytes per row, NUL-terminated, zero-filled

extern const int32_t textRowCount;  // 18
extern const char textRows[][kTextRowLength];

// The state of one line.
struct TextSlot {
    float x;        // horizontal start of the text; set when a row is taken
    float y;        // height of the line; constant
    float z;        // depth offset of the line; constant
    float time;     // seconds since the current row was taken
    float alpha;    // fade level, passed as the colour's alpha (may leave 0..1)
    int8_t direction;  // +1 while fading in, -1 while fading out
    int32_t nextRow;   // index into textRows of the row to take next
    char text[kTextRowLength];  // copy of the row being shown
};

// The first line [0] and the second line [1], and the values they start with.
extern TextSlot textSlots[2];
extern const TextSlot initialTextSlots[2];

// Turns each line's fade when it is due (taking the next row after a fade-out),
// advances both by timer->delta and draws them with gfx->drawText. Expects the
// modelview of drawBackground (identity, then (0, 0, -2.5)) and leaves it so; leaves
// the colour at white with the second line's layer-3 alpha.
void drawTextLines();
