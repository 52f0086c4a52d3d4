/*
 * Runs both encoders and the muxer on the caller's thread. Pictures and sound share the buffer
 * packets_, so each batch goes to the file and is cleared before the other encoder adds its own.
 */
#include "VideoEncoder.h"

#include "FfmpegSupport.h"

namespace capture {

bool VideoEncoder::open(FILE* file, const std::string& readBack, const VideoSettings& settings,
                        std::string* error) {
    ffmpeg::useToolLogLines();
    // The encoders open first because the file takes its stream parameters from them.
    return picture_.open(settings, error) && sound_.open(settings, error) &&
           file_.open(file, readBack, settings.container, picture_.parameters(), settings.fps,
                      sound_.parameters(), sound_.sampleRate(), error);
}

bool VideoEncoder::writePictures(std::string* error) {
    for (const EncodedPacket& packet : packets_) {
        if (!file_.writePicture(packet, error)) return false;
    }
    packets_.clear();
    return true;
}

bool VideoEncoder::writeSounds(std::string* error) {
    for (const EncodedPacket& packet : packets_) {
        if (!file_.writeSound(packet, error)) return false;
    }
    packets_.clear();
    return true;
}

bool VideoEncoder::addFrame(const uint8_t* rgba, std::string* error) {
    return picture_.encode(rgba, &packets_, error) && writePictures(error);
}

bool VideoEncoder::addAudio(const int16_t* samples, int frames, std::string* error) {
    return sound_.add(samples, frames, &packets_, error) && writeSounds(error);
}

bool VideoEncoder::finish(std::string* error) {
    // The sound's last packets must be written before the picture encoder flushes into the same
    // buffer; the file ends only after both.
    return sound_.finish(&packets_, error) && writeSounds(error) &&
           picture_.flush(&packets_, error) && writePictures(error) && file_.finish(error);
}

}  // namespace capture
