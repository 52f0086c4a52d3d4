// Which cells of a column the iso-surface crosses, 64 at a time, from bit masks of
// the points that are below the iso-level.
#pragma once

#include <cstdint>

// A column of cells along k is bounded by four columns of points; cell k has its
// corners at points k and k + 1 of each. columns[c][w] holds, in bit b, whether point
// 64 * w + b of column c is below the iso-level (bits past the last point clear).
// Returns word w of the crossed cells: bit b set when cell 64 * w + b (< cellCount)
// has corners both below and not below. words is the number of words per column.
inline uint64_t crossedCells(const uint64_t* const columns[4], int words, int w, int cellCount) {
    const uint64_t* a = columns[0];
    const uint64_t* b = columns[1];
    const uint64_t* c = columns[2];
    const uint64_t* d = columns[3];
    // Bit k: point k of any / of all four columns is below.
    const uint64_t any = a[w] | b[w] | c[w] | d[w];
    const uint64_t all = a[w] & b[w] & c[w] & d[w];
    // The same for point 64 * (w + 1): the upper corners of the word's last cell.
    uint64_t anyNext = 0, allNext = 0;
    if (w + 1 < words) {
        anyNext = (a[w + 1] | b[w + 1] | c[w + 1] | d[w + 1]) & 1;
        allNext = (a[w + 1] & b[w + 1] & c[w + 1] & d[w + 1]) & 1;
    }
    const uint64_t someCornerBelow = any | (any >> 1) | (anyNext << 63);
    const uint64_t allCornersBelow = all & ((all >> 1) | (allNext << 63));
    const int cellsInWord = cellCount - 64 * w;
    const uint64_t cellBits = cellsInWord >= 64 ? ~uint64_t{0}
                              : cellsInWord <= 0 ? 0
                                                 : (uint64_t{1} << cellsInWord) - 1;
    return someCornerBelow & ~allCornersBelow & cellBits;
}
