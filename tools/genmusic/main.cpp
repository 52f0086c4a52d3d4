// genmusic: writes the intro's XM module. Usage: genmusic OUTPUT.xm
// The output is the same, byte for byte, on every run.
#include <cstdio>

#include "Song.h"
#include "XmWriter.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: genmusic OUTPUT.xm\n");
        return 2;
    }
    const std::vector<uint8_t> bytes = xm::write(song::build());
    FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (std::fclose(out) != 0 || !written) {
        std::fprintf(stderr, "genmusic: could not write %s\n", argv[1]);
        return 1;
    }
    std::printf("%s: %zu bytes\n", argv[1], bytes.size());
    return 0;
}
