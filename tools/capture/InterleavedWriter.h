// The picture packets of an export and the one sound track, written into the file
// in an order fixed by their times alone: before each picture packet, the sound
// packets that start at or before it. So the file's bytes do not depend on which
// thread or process was faster.
#pragma once

#include <string>
#include <vector>

#include "EncodedPacket.h"

namespace capture {

class MediaFile;
class SoundTrack;

class InterleavedWriter {
public:
    InterleavedWriter(MediaFile& file, SoundTrack& sound) : file_(file), sound_(sound) {}

    // A picture packet, its times in frames from the export's first frame.
    bool writePicture(const EncodedPacket& packet, std::string* error);
    // The rest of the sound, then the file's end.
    bool finish(std::string* error);

private:
    bool writeSound(std::string* error);

    MediaFile& file_;
    SoundTrack& sound_;
    std::vector<EncodedPacket> soundPackets_;
};

}  // namespace capture
