// The intro's music, "Chrome Tide": the whole module, composed in code.
#pragma once

#include "XmWriter.h"

namespace genmusic {

// The module: XM 1.04, 4 channels, 9 patterns (7 in the order list of 7
// entries, restart 0), 10 instruments, linear frequencies, speed 3, tempo 125.
Module buildSong();

}  // namespace genmusic
