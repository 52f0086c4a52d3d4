// The module player's scripted backend: files are read exactly as the libxmp player
// reads them; mixing is a state change that a test can inspect.
#include <new>
#include <vector>

#include "scripted/call_log.h"

#include "modplayer.h"
#include "scripted/modplayer_scripted.h"
#include "shared/song_file.h"

struct ModSong {
    std::vector<uint8_t> bytes;
    ModSong* next = nullptr;  // the list of loaded songs
};

namespace {

modplayerScripted::PlayerState player;
bool outputAvailable = true;
bool songsParse = true;
ModSong* loadedSongs = nullptr;  // every loaded song until modFreeSong

// The entry points call this before they check anything, so refused calls are logged too. A null
// text is logged as an empty string.
void record(const char* call, std::vector<double> args = {}, const char* text = nullptr) {
    callLog::record({call, std::move(args), text ? text : ""});
}

}  // namespace

namespace modplayerScripted {

// Songs still loaded are not freed: they stay in loadedSongs, and the caller must still pass them
// to modFreeSong.
void reset() {
    player = PlayerState{};
    outputAvailable = true;
    songsParse = true;
}

void setOutputAvailable(bool available) { outputAvailable = available; }
void setSongsParse(bool parse) { songsParse = parse; }
const PlayerState& state() { return player; }
// The song must not be null, and the reference lasts only until modFreeSong deletes it.
const std::vector<uint8_t>& songBytes(const ModSong* song) { return song->bytes; }

}  // namespace modplayerScripted

bool modSetFileCallbacks(ModOpenCallback open, ModCloseCallback close, ModReadCallback read,
                         ModSeekCallback seek, ModTellCallback tell) {
    record("modSetFileCallbacks");
    return modplayer::storeFileCallbacks(open, close, read, seek, tell);
}

bool modOpenOutput(int rate, int) {
    record("modOpenOutput", {static_cast<double>(rate)});
    // The old output is dropped before the checks, so a failed reopening leaves none open: after a
    // success at 44100, a call with rate 0 returns false with outputOpen false and outputRate 0.
    player.playing = nullptr;
    player.outputOpen = false;
    player.outputRate = 0;
    if (!modplayer::haveFileCallbacks() || rate <= 0 || !outputAvailable) return false;
    player.outputOpen = true;
    player.outputRate = rate;
    return true;
}

ModSong* modLoadSong(const char* name, ModSampleHook) {
    record("modLoadSong", {}, name);
    std::vector<uint8_t> bytes;
    // The file is read before songsParse is looked at, so a song refused as invalid still goes
    // through the file callbacks like an accepted one.
    if (!modplayer::readSongFile(name, &bytes) || !songsParse) return nullptr;
    ModSong* song = new (std::nothrow) ModSong;
    if (!song) return nullptr;
    song->bytes.swap(bytes);
    // From here the song is on the loaded list, and it stays there until modFreeSong takes it off.
    modplayer::keepLoaded(&loadedSongs, song);
    return song;
}

bool modStartSong(ModSong* song) {
    record("modStartSong");
    if (!song) return false;
    // Cleared before the output check, so a start that fails for want of an output still ends the
    // earlier song. A null song returns above and leaves that song playing.
    player.playing = nullptr;
    if (!player.outputOpen) return false;
    player.playing = song;
    return true;
}

bool modStopSong(ModSong* song) {
    record("modStopSong");
    if (!song) return false;
    // Stopping a song that is not the current one succeeds and leaves the current one playing.
    if (player.playing == song) player.playing = nullptr;
    return true;
}

// Loaded songs survive this and can be started again after the output is reopened.
void modCloseOutput() {
    record("modCloseOutput");
    player.playing = nullptr;
    player.outputOpen = false;
    player.outputRate = 0;
}

void modFreeSong(ModSong* song) {
    record("modFreeSong");
    if (!song) return;
    // Both references to the song, the playing pointer and the list entry, must go before the
    // delete, or state() and the list would point to freed memory.
    if (player.playing == song) player.playing = nullptr;
    modplayer::forgetLoaded(&loadedSongs, song);
    delete song;
}
