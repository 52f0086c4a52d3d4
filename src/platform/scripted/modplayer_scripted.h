// Control of the module player's scripted backend (intro::platform_scripted only).
//
// The scripted backend reads songs through the file callbacks with the same code as
// the libxmp player (header check, whole file, handle closed) and keeps the bytes;
// it parses nothing and plays nothing. A test chooses whether an output device
// exists and whether a file that passes the checks counts as a valid module, and
// reads back the player's state. Every call is also recorded in the tests' call
// log (src/platform/scripted/call_log.h) by its name: "modSetFileCallbacks",
// "modOpenOutput" (args: the rate), "modLoadSong" (text: the name),
// "modStartSong", "modStopSong", "modCloseOutput", "modFreeSong".
#pragma once

#include <cstdint>
#include <vector>

#include "modplayer.h"

namespace modplayerScripted {

struct PlayerState {
    bool outputOpen = false;
    int outputRate = 0;          // the rate of the open output, 0 when closed
    ModSong* playing = nullptr;  // the song being "mixed", or none
};

// Back to the start: no output, nothing playing, a device available and every
// file that passes the checks accepted. File callbacks are kept; the call log is
// the test's to clear.
void reset();

// Whether modOpenOutput finds a device (default true).
void setOutputAvailable(bool available);

// Whether a file that passed the signature and layout checks loads (default true).
void setSongsParse(bool parse);

const PlayerState& state();

// The bytes a loaded song was read from (header included).
const std::vector<uint8_t>& songBytes(const ModSong* song);

}  // namespace modplayerScripted
