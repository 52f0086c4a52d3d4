#include "SoundTrack.h"

#include <limits>

namespace capture {

namespace {

// Samples a codec's output may lag behind its input: more than AAC's frame and
// priming (2 x 1024) and Opus's frame and look-ahead, with room to spare.
constexpr int64_t kCodecLag = 8192;

}  // namespace

SoundTrack::~SoundTrack() {
    cancel_ = true;
    if (thread_.joinable()) thread_.join();
}

bool SoundTrack::start(const uint8_t* module, size_t size, const VideoSettings& settings, long first,
                       long end, std::string* error) {
    music_ = std::make_unique<ModuleAudio>(module, size);
    if (!music_->ok()) {
        *error = music_->error();
        return false;
    }
    if (!encoder_.open(settings, error)) return false;
    fps_ = settings.fps;
    rate_ = encoder_.sampleRate();
    thread_ = std::thread(&SoundTrack::run, this, first, end);
    return true;
}

void SoundTrack::run(long first, long end) {
    std::string error;
    bool good = music_->skip(ModuleAudio::sampleOfFrame(first, fps_));
    if (!good) error = "the music cannot be rendered";
    std::vector<int16_t> samples;
    std::vector<EncodedPacket> packets;
    const int rate = rate_;
    for (long n = first; good && n < end && !cancel_; ++n) {
        const int64_t span = ModuleAudio::sampleOfFrame(n + 1, fps_) - ModuleAudio::sampleOfFrame(n, fps_);
        if (!music_->render(span, &samples)) {
            good = false;
            error = "the music cannot be rendered";
            break;
        }
        good = encoder_.add(samples.data(), static_cast<int>(span), &packets, &error);
        const bool last = n + 1 == end;
        if (good && last) good = encoder_.finish(&packets, &error);
        // The codec's frames lag behind its input by its own delay, so only the
        // time of the input given so far, less that delay, is known to be complete;
        // at the end, everything is.
        const int64_t given = (ModuleAudio::sampleOfFrame(n + 1, fps_) - ModuleAudio::sampleOfFrame(first, fps_)) *
                              rate / ModuleAudio::kRate;
        std::lock_guard<std::mutex> lock(mutex_);
        for (EncodedPacket& packet : packets) ready_.push_back(std::move(packet));
        packets.clear();
        encodedUntil_ = last ? std::numeric_limits<int64_t>::max() : given - kCodecLag;
        if (last) done_ = true;
        changed_.notify_all();
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (!good) error_ = error;
    done_ = true;
    encodedUntil_ = std::numeric_limits<int64_t>::max();
    changed_.notify_all();
}

bool SoundTrack::take(int64_t frame, std::vector<EncodedPacket>* packets, std::string* error) {
    return takeUntil(false, frame, packets, error);
}

bool SoundTrack::takeAll(std::vector<EncodedPacket>* packets, std::string* error) {
    return takeUntil(true, 0, packets, error);
}

bool SoundTrack::takeUntil(bool all, int64_t frame, std::vector<EncodedPacket>* packets,
                           std::string* error) {
    const int64_t rate = rate_;
    // Sample time t is at or before the frame's when t * fps <= frame * rate.
    auto due = [&](const EncodedPacket& packet) { return all || packet.pts * fps_ <= frame * rate; };
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return done_ || (!all && encodedUntil_ * fps_ > frame * rate); });
    if (!error_.empty()) {
        *error = error_;
        return false;
    }
    while (!ready_.empty() && due(ready_.front())) {
        packets->push_back(std::move(ready_.front()));
        ready_.pop_front();
    }
    return true;
}

}  // namespace capture
