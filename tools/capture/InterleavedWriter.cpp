/*
 * Asks the SoundTrack for the sound due at each picture packet and passes both to the MediaFile,
 * sound first; finish() must come last.
 */
#include "InterleavedWriter.h"

#include "MediaFile.h"
#include "SoundTrack.h"

namespace capture {

bool InterleavedWriter::writeSound(std::string* error) {
    for (const EncodedPacket& packet : soundPackets_) {
        if (!file_.writeSound(packet, error)) return false;
    }
    soundPackets_.clear();
    return true;
}

bool InterleavedWriter::writePicture(const EncodedPacket& packet, std::string* error) {
    // Goes by dts, which rises in packet order where pts may not.
    return sound_.take(packet.dts, &soundPackets_, error) && writeSound(error) &&
           file_.writePicture(packet, error);
}

bool InterleavedWriter::finish(std::string* error) {
    return sound_.takeAll(&soundPackets_, error) && writeSound(error) && file_.finish(error);
}

}  // namespace capture
