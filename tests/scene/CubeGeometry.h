// The cell's corner offsets and edge endpoints, written out here independently of
// the polygoniser so that the tests check the tables against them.
#pragma once

struct CornerOffset {
    int di, dj, dk;
};

// Corner c has the bit 1 << c in the case index.
constexpr CornerOffset cornerOffsets[8] = {
    {0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {0, 1, 0}, {1, 1, 0}, {1, 1, 1}, {0, 1, 1},
};

// Edge e runs from corner edgeEnds[e][0] (p1) to edgeEnds[e][1] (p2).
constexpr int edgeEnds[12][2] = {
    {0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7},
};
