// The intro's music as sample frames: libxmp renders the module from its bytes at
// 44100 Hz, 16-bit signed stereo, with the same player settings as the intro's
// module player (default interpolation and mixing, the song repeating from its
// restart position after its last order).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace capture {

class ModuleAudio {
public:
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 2;

    // Loads the module from `bytes` (copied by libxmp; not kept) and starts the
    // player at its first order. ok() says whether that worked.
    ModuleAudio(const uint8_t* bytes, size_t size);
    ~ModuleAudio();
    ModuleAudio(const ModuleAudio&) = delete;
    ModuleAudio& operator=(const ModuleAudio&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    // Renders and drops `frames` sample frames (to start at a later moment exactly).
    bool skip(int64_t frames);
    // Renders the next `frames` sample frames into *samples (interleaved left,
    // right; resized to frames * 2). False if libxmp fails.
    bool render(int64_t frames, std::vector<int16_t>* samples);

    // The sample frame that is the moment of video frame `frame` at `fps` frames
    // per second: frame * 44100 / fps, rounded down.
    static int64_t sampleOfFrame(int64_t frame, int fps) { return frame * kRate / fps; }

private:
    void* context_ = nullptr;  // xmp_context
    bool started_ = false;
    std::string error_;
};

}  // namespace capture
