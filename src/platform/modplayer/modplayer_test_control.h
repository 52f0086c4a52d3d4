// Control of the module player's test backend (platform_test only).
//
// The test backend reads songs through the file callbacks with the same code as
// the real player (header check, whole file, handle closed) and keeps the bytes;
// it parses nothing and plays nothing. A test chooses whether an output device
// exists and whether a file with the right header counts as a valid module, and
// reads back what the player was asked to do.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "modplayer.h"

namespace modplayer_test {

struct PlayerState {
    bool outputOpen = false;
    int outputRate = 0;          // the rate of the open output, 0 when closed
    ModSong* playing = nullptr;  // the song being "mixed", or none
    // The player's calls in order, by name: "modSetFileCallbacks", "modOpenOutput",
    // "modLoadSong", "modStartSong", "modStopSong", "modCloseOutput", "modFreeSong".
    std::vector<std::string> calls;
};

// Back to the start: no output, nothing playing, no calls recorded, a device
// available and every well-headed file accepted. File callbacks are kept.
void reset();

// Whether modOpenOutput finds a device (default true).
void setOutputAvailable(bool available);

// Whether a file that passed the header check loads (default true).
void setSongsParse(bool parse);

const PlayerState& state();

// The bytes a loaded song was read from (header included).
const std::vector<uint8_t>& songBytes(const ModSong* song);

}  // namespace modplayer_test
