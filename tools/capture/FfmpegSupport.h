// What the capture tool's FFmpeg parts share: error texts, the muxer of each
// container, and FFmpeg's log lines in the tools' form. Included only by the .cpp
// files of the encoders and the muxer.
#pragma once

#include <string>
#include <vector>

#include "CaptureOptions.h"
#include "EncodedPacket.h"

struct AVCodecContext;
struct AVCodecParameters;
struct AVDictionary;
struct AVFrame;
struct AVPacket;

namespace capture::ffmpeg {

// FFmpeg's text for an error code.
std::string describe(int code);
// The muxer's name for a container ("mp4", "webm").
const char* muxerName(VideoContainer container);
// Whether the container keeps the codecs' set-up in its header (both do), so
// that the encoders must give it apart from the packets.
bool wantsGlobalHeader(VideoContainer container);
// FFmpeg's own error lines as "capture: <component>: <text>"; its notes and
// warnings are left out. Called once before the first encoder is opened.
void useToolLogLines();
// A context for the encoder called `name` (for the caller to set up and then
// open with openEncoder); nullptr, with *error, when FFmpeg has none.
AVCodecContext* allocateEncoder(const char* name, VideoContainer container, std::string* error);
// Opens the set-up context with `options` (may be nullptr) and describes its
// stream for a muxer in *parameters. False, with *error.
bool openEncoder(AVCodecContext* codec, AVDictionary** options, AVCodecParameters** parameters,
                 std::string* error);
// Sends `frame` to `codec` (nullptr: the end, drain what it holds) and appends
// copies of the packets it gives back to *out; `packet` is scratch space.
bool encodeFrame(AVCodecContext* codec, const AVFrame* frame, AVPacket* packet,
                 std::vector<EncodedPacket>* out, std::string* error);

}  // namespace capture::ffmpeg
