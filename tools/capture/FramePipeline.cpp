#include "FramePipeline.h"

#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "OffscreenScene.h"
#include "PictureEncoder.h"
#include "StopSignal.h"
#include "Timer.h"

namespace capture {

namespace {

// Two buffers let one frame render while the other is encoded; a third absorbs
// the unevenness of either side from frame to frame.
constexpr int kSlots = 3;

// The buffers between the two threads: free ones for the renderer, filled ones
// (in frame order) for the encoder, and the first failure of either side.
class Handover {
public:
    explicit Handover(size_t frameBytes) : buffers_(kSlots, std::vector<uint8_t>(frameBytes)) {
        for (int i = 0; i < kSlots; ++i) free_.push_back(i);
    }

    // A free buffer for the renderer; -1 once the encoder has failed.
    int takeFree() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return !free_.empty() || failed_; });
        if (failed_) return -1;
        const int slot = free_.front();
        free_.pop_front();
        return slot;
    }
    void fill(int slot) { put(&filled_, slot); }
    // The renderer is done: no more filled buffers will come.
    void close() {
        std::lock_guard<std::mutex> lock(mutex_);
        closed_ = true;
        changed_.notify_all();
    }

    // The next filled buffer for the encoder; -1 when the renderer has closed or
    // either side has failed.
    int takeFilled() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return !filled_.empty() || closed_ || failed_; });
        if (filled_.empty() || failed_) return -1;
        const int slot = filled_.front();
        filled_.pop_front();
        return slot;
    }
    void release(int slot) { put(&free_, slot); }

    void fail(const std::string& error) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!failed_) error_ = error;
        failed_ = true;
        changed_.notify_all();
    }
    bool failed(std::string* error) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (failed_) *error = error_;
        return failed_;
    }

    std::vector<uint8_t>& buffer(int slot) { return buffers_[static_cast<size_t>(slot)]; }

private:
    void put(std::deque<int>* queue, int slot) {
        std::lock_guard<std::mutex> lock(mutex_);
        queue->push_back(slot);
        changed_.notify_all();
    }

    std::vector<std::vector<uint8_t>> buffers_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<int> free_;
    std::deque<int> filled_;
    bool closed_ = false;
    bool failed_ = false;
    std::string error_;
};

}  // namespace

FramePipeline::FramePipeline(OffscreenScene& scene, PictureEncoder& encoder, PacketSink sink)
    : scene_(scene), encoder_(encoder), sink_(std::move(sink)) {}

int FramePipeline::run(long first, long end, int fps, const Progress& progress, std::string* error) {
    const float step = static_cast<float>(1.0 / fps);
    for (long n = 0; n < first; ++n) {
        if (const int signal = tools::stopRequested()) return signal;
        scene_.clock().delta = n == 0 ? 0.0f : step;
        scene_.skipFrame();
    }

    const std::vector<uint8_t>& pixels = scene_.context().pixels();
    Handover handover(pixels.size());
    std::thread worker([&] {
        std::vector<EncodedPacket> packets;
        std::string failure;
        auto handOn = [&] {
            for (const EncodedPacket& packet : packets) {
                if (!sink_(packet, &failure)) return false;
            }
            packets.clear();
            return true;
        };
        for (int slot; (slot = handover.takeFilled()) >= 0;) {
            const bool good = encoder_.encode(handover.buffer(slot).data(), &packets, &failure) && handOn();
            handover.release(slot);
            if (!good) {
                handover.fail(failure);
                return;
            }
        }
        if (!handover.failed(&failure) && !(encoder_.flush(&packets, &failure) && handOn())) {
            handover.fail(failure);
        }
    });

    int result = 0;
    for (long n = first; n < end; ++n) {
        scene_.clock().delta = n == 0 ? 0.0f : step;
        scene_.drawFrame();
        const int slot = handover.takeFree();
        if (slot < 0) break;
        std::memcpy(handover.buffer(slot).data(), pixels.data(), pixels.size());
        handover.fill(slot);
        if (progress) progress(n + 1 - first);
        if (const int signal = tools::stopRequested()) {
            result = signal;
            break;
        }
    }
    if (result != 0) handover.fail("stopped");
    handover.close();
    worker.join();
    if (result != 0) return result;
    return handover.failed(error) ? -1 : 0;
}

}  // namespace capture
