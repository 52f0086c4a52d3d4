// The resource table of the driver tests: the options dialog (101), three small
// raw pictures as 186 (16 x 8), 187 (8 x 16) and 190 (12 x 12), and the fixture font
// as 189, all of type "images" (each at least 64 bytes, or it would not be
// recognised as raw). No music: the driver then runs silently.
#pragma once

namespace drawingTest {

// Makes picture `id` (186, 187, 190 or 189) missing from the table, or present
// again.
void setPictureMissing(int id, bool missing);

}  // namespace drawingTest
