// The music of a whole export, rendered (libxmp) and encoded on a thread of its
// own while the pictures are made: one sound stream for the whole length, however
// many ranges the pictures are made in. The muxing thread takes the packets in
// order as far as the picture it writes next, so that the file's interleaving does
// not depend on which thread ran ahead.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "EncodedPacket.h"
#include "ModuleAudio.h"
#include "SoundEncoder.h"
#include "VideoSettings.h"

namespace capture {

class SoundTrack {
public:
    SoundTrack() = default;
    // Asks the thread to end and joins it.
    ~SoundTrack();
    SoundTrack(const SoundTrack&) = delete;
    SoundTrack& operator=(const SoundTrack&) = delete;

    // Loads the module, opens the encoder and starts the thread, which renders the
    // sound of video frames first .. end - 1 (sample sampleOfFrame(n) is the
    // moment of frame n) in spans of one frame, as the serial export always did.
    // False, with *error saying why, when the module or the encoder cannot be had.
    bool start(const uint8_t* module, size_t size, const VideoSettings& settings, long first,
               long end, std::string* error);

    // The codec's rate and the stream's description, valid after start().
    int sampleRate() const { return rate_; }
    const SoundEncoder& encoder() const { return encoder_; }

    // Moves the packets that start at or before `frame` / fps seconds of the
    // export (frame counted from the export's first; negative before it) into
    // *packets, waiting for the thread while it has not got that far. False, with
    // *error, when the thread failed.
    bool take(int64_t frame, std::vector<EncodedPacket>* packets, std::string* error);
    // Waits for the end of the sound and moves every packet left into *packets.
    bool takeAll(std::vector<EncodedPacket>* packets, std::string* error);

private:
    void run(long first, long end);
    bool takeUntil(bool all, int64_t frame, std::vector<EncodedPacket>* packets, std::string* error);

    std::unique_ptr<ModuleAudio> music_;
    SoundEncoder encoder_;
    int fps_ = 0;
    int rate_ = 0;  // the codec's, read once before the thread starts
    std::thread thread_;
    std::atomic<bool> cancel_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<EncodedPacket> ready_;  // encoded, not taken yet
    int64_t encodedUntil_ = 0;         // samples at the codec's rate all of whose packets are in ready_
    bool done_ = false;
    std::string error_;
};

}  // namespace capture
