// A range of the scene's frames rendered on the calling thread while a worker
// thread converts and encodes the one before: the renderer and the encoder
// overlap instead of waiting for each other. Frames before the range are played
// through (the scene's state moves frame by frame) but not drawn in full.
//
// The frames cross over in a few RGBA buffers of the pipeline's own, so memory
// stays fixed: slots x width x height x 4 bytes.
#pragma once

#include <functional>
#include <string>

#include "EncodedPacket.h"

namespace capture {

class OffscreenScene;
class PictureEncoder;

class FramePipeline {
public:
    // Receives each packet on the worker thread, in the encoder's order; false,
    // with *error, stops the export.
    using PacketSink = std::function<bool(const EncodedPacket&, std::string* error)>;
    // Called on the rendering thread after each frame of the range is handed on,
    // with the number of frames done.
    using Progress = std::function<void(long done)>;

    FramePipeline(OffscreenScene& scene, PictureEncoder& encoder, PacketSink sink);

    // Plays frames 0 .. end - 1 at `fps` (frame n at n / fps; the first frame with
    // time step 0), encodes frames first .. end - 1 and drains the encoder. Returns
    // 0 when all is done, the signal after a stop request (asked after each frame),
    // or -1 with *error on a failure.
    int run(long first, long end, int fps, const Progress& progress, std::string* error);

private:
    OffscreenScene& scene_;
    PictureEncoder& encoder_;
    PacketSink sink_;
};

}  // namespace capture
