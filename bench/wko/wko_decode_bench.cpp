// Decoding speed of wko against JPEG 2000 (OpenJPEG) on the same picture at about
// the same number of bytes, plus what one decodeWko allocates.
//
//   wko_decode_bench [PICTURE.wko SOURCE.png] [--runs N]
//
// Without files it takes the first assets/pictures/*.wko that has its PNG beside
// it, or else encodes a synthetic 256 x 256 colour picture with the wko encoder.
// Times are medians of N runs (default 300), the two decoders taking turns, each
// from the stream's bytes to interleaved 8-bit pixels.
#include "MallocCounter.h"
#include "OpenJpegCodec.h"
#include "PictureCompare.h"
#include "PngFile.h"
#include "WkoDecoder.h"
#include "WkoEncoder.h"
#include "WkoTransform.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The compressed stream paired with the uncompressed picture it came from. loadPair or synthesise
// fills it; main then uses the size of wko as the byte target for the JPEG 2000 encode, times
// decodeWko on those bytes, and uses source both as OpenJPEG's input and as the PSNR reference for
// both decoders.
struct Input {
    std::string name;
    std::vector<uint8_t> wko;
    wkoenc::Picture source;
};

// Replaces whatever the vector held. An empty file counts as read and yields no bytes; only a
// failed open returns false.
bool readBytes(const std::string& path, std::vector<uint8_t>* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// The stream is read before the PNG, so a failure on the PNG leaves input->wko already replaced.
// The name is set only when both halves loaded.
bool loadPair(const std::string& wkoPath, const std::string& pngPath, Input* input, std::string* error) {
    if (!readBytes(wkoPath, &input->wko)) {
        *error = wkoPath + ": cannot be read";
        return false;
    }
    if (!wkoenc::readPng(pngPath, &input->source, error)) {
        *error = pngPath + " " + *error;
        return false;
    }
    input->name = wkoPath;
    return true;
}

// A false return, for a missing folder as well as for no usable pair, sends main on to synthesise.
// The error text of a rejected pair is dropped, since a missing PNG is an ordinary reason to try
// the next name.
bool findAsset(Input* input) {
    const std::string dir = WKO_ASSETS_DIR;
    DIR* d = opendir(dir.c_str());
    if (!d) return false;
    std::vector<std::string> names;
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n.size() > 4 && n.compare(n.size() - 4, 4, ".wko") == 0) names.push_back(n);
    }
    closedir(d);
    // readdir gives no useful order; sorting makes repeated runs pick the same picture.
    std::sort(names.begin(), names.end());
    std::string error;
    for (const std::string& n : names) {
        const std::string base = dir + "/" + n.substr(0, n.size() - 4);
        if (loadPair(base + ".wko", base + ".png", input, &error)) return true;
    }
    return false;
}

// Smooth shading, hard edges and grain, encoded at the encoder's default quality.
bool synthesise(Input* input, std::string* error) {
    wkoenc::Picture& p = input->source;
    p.width = p.height = 256;
    p.channels = 3;
    p.samples.resize(256 * 256 * 3);
    // The fixed seed gives the same grain, and so the same picture, on every run.
    uint32_t seed = 1;
    for (int32_t y = 0; y < 256; ++y)
        for (int32_t x = 0; x < 256; ++x)
            for (int32_t c = 0; c < 3; ++c) {
                const double u = x / 256.0, v = y / 256.0;
                double value = 128 + 80 * std::sin(7 * u + 2 * c) * std::cos(5 * v - c);
                // A disc of radius 0.2 (0.04 is its square), about 51 pixels, with flat channel
                // values 220, 150 and 80 before the grain.
                if ((u - 0.5) * (u - 0.5) + (v - 0.4) * (v - 0.4) < 0.04) value = 220 - 70 * c;
                seed = seed * 1664525u + 1013904223u;
                // The top four bits give 0 to 15, so the grain runs from -7.5 to 7.5 around zero.
                // The high bits are used because the low bits of a generator modulo a power of two
                // repeat after short periods.
                value += double(seed >> 28) - 7.5;
                p.samples[(size_t(y) * 256 + x) * 3 + c] = uint8_t(std::clamp(value, 0.0, 255.0));
            }
    input->name = "synthetic 256 x 256 picture";
    return wkoenc::encodePicture(p, wkoenc::EncoderSettings(), &input->wko, error);
}

bool decodeWkoPixels(const std::vector<uint8_t>& stream, wkoenc::Picture* out) {
    return wkoenc::decodeToPicture(stream, out);
}

// Takes its vector by value, so sorting leaves the caller's order alone. It needs at least one
// element; an even count averages the middle two, so 1, 2, 4, 9 gives 3.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// Milliseconds on a monotonic clock. Whatever f creates and destroys inside its own body is part
// of the time.
template <typename F>
double timeOnce(F&& f) {
    const auto start = Clock::now();
    f();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 300;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            // atoi returns 0 for text that is not a number, which becomes 1 here; at least one run
            // keeps the medians from being taken over an empty vector.
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--help") == 0) {
            std::puts("usage: wko_decode_bench [PICTURE.wko SOURCE.png] [--runs N]");
            return 0;
        } else {
            files.push_back(argv[i]);
        }
    }

    Input input;
    std::string error;
    if (files.size() == 2) {
        if (!loadPair(files[0], files[1], &input, &error)) {
            std::fprintf(stderr, "wko_decode_bench: %s\n", error.c_str());
            return 1;
        }
    } else if (!files.empty()) {
        std::fprintf(stderr, "usage: wko_decode_bench [PICTURE.wko SOURCE.png] [--runs N]\n");
        // The synthetic picture is made only when findAsset found no pair.
        return 1;
    } else if (!findAsset(&input) && !synthesise(&input, &error)) {
        std::fprintf(stderr, "wko_decode_bench: cannot make a test picture: %s\n", error.c_str());
        return 1;
    }

    wkoenc::Picture wkoDecoded;
    // This untimed decode proves that the stream is accepted before the timed loop, which does not
    // check its results, and supplies the pixels for the PSNR.
    if (!decodeWkoPixels(input.wko, &wkoDecoded)) {
        std::fprintf(stderr, "wko_decode_bench: %s: the decoder refuses it\n", input.name.c_str());
        return 1;
    }
    if (wkoDecoded.width != input.source.width || wkoDecoded.height != input.source.height ||
        wkoDecoded.channels != input.source.channels) {
        std::fprintf(stderr, "wko_decode_bench: the PNG does not match the wko picture's size\n");
        return 1;
    }

    wkoBench::Pixels source;
    source.width = input.source.width;
    source.height = input.source.height;
    source.channels = input.source.channels;
    source.samples = input.source.samples;
    // Matching the byte count makes the PSNR and time columns comparable.
    const std::vector<uint8_t> j2k = wkoBench::encodeJ2kNear(source, input.wko.size());
    wkoBench::Pixels j2kDecoded;
    if (j2k.empty() || !wkoBench::decodeJ2k(j2k, &j2kDecoded)) {
        std::fprintf(stderr, "wko_decode_bench: OpenJPEG failed on the picture\n");
        return 1;
    }
    wkoenc::Picture j2kPicture;
    j2kPicture.width = j2kDecoded.width;
    j2kPicture.height = j2kDecoded.height;
    j2kPicture.channels = j2kDecoded.channels;
    j2kPicture.samples = j2kDecoded.samples;

    // Warm up, then alternate so that both see the same machine noise.
    std::vector<double> wkoTimes, j2kTimes;
    const int32_t size = static_cast<int32_t>(input.wko.size());
    // The first five rounds are discarded: 300 runs means 305 rounds with 300 kept.
    for (int i = 0; i < runs + 5; ++i) {
        // The delete sits inside the timed call, just as Pixels is destroyed inside the other one,
        // so both times include freeing the result.
        const double tw = timeOnce([&] { delete decodeWko(input.wko.data(), size, false); });
        const double tj = timeOnce([&] {
            wkoBench::Pixels p;
            wkoBench::decodeJ2k(j2k, &p);
        });
        if (i >= 5) {
            wkoTimes.push_back(tw);
            j2kTimes.push_back(tj);
        }
    }
    const double wkoMs = median(wkoTimes);
    const double j2kMs = median(j2kTimes);

    std::printf("picture: %s, %d x %d, %d channels; medians of %d runs\n", input.name.c_str(), source.width,
                source.height, source.channels, runs);
    std::printf("  %-22s %9s %9s %11s\n", "decoder", "bytes", "PSNR dB", "decode ms");
    std::printf("  %-22s %9zu %9.2f %11.3f\n", "wko (decodeWko)", input.wko.size(),
                wkoenc::psnr(wkoDecoded, input.source), wkoMs);
    std::printf("  %-22s %9zu %9.2f %11.3f\n", "JPEG 2000 (OpenJPEG)", j2k.size(),
                wkoenc::psnr(j2kPicture, input.source), j2kMs);
    // Above 1 means wko is faster: 6 ms against 2 ms prints 3.00x.
    std::printf("  OpenJPEG time / wko time: %.2fx\n", j2kMs / wkoMs);

    if (mallocCounter::allocationCountingAvailable()) {
        mallocCounter::startCountingAllocations();
        Image* image = decodeWko(input.wko.data(), size, false);
        // Counting stops before the image is deleted and before anything is printed, so the count
        // covers just the decode.
        const mallocCounter::AllocationCount count = mallocCounter::stopCountingAllocations();
        delete image;
        // What the decoder is allowed: the planes, one scratch plane, the band lists
        // and the Image's pixels, plus the small records.
        const size_t W = size_t(1) << bitLength(source.width - 1), H = size_t(1) << bitLength(source.height - 1);
        // Two bytes per sample on sides rounded up to a power of two: 256 x 256 in colour gives
        // 256 * 256 * 2 * 3 = 393216.
        const size_t planes = W * H * 2 * size_t(source.channels);
        const size_t scratch = W * H * 2;
        // The max keeps very small planes, where the subtraction goes negative, at zero levels.
        const int32_t levels = std::max(0, bitLength(int32_t(std::min(W, H))) - 2);
        size_t lists = 0;
        // Four bytes per position, with both sides halved at each step. For 256 x 256, levels is 7
        // and the eight terms from 128 x 128 down to 1 x 1 add up to 21845 positions, or 87380
        // bytes.
        for (int32_t i = 1; i <= levels + 1; ++i) lists += (W >> i) * (H >> i) * 4;
        const size_t pixels = size_t(source.width) * source.height * source.channels;
        // The last figure is what the estimate does not explain. The min stops the unsigned
        // subtraction from wrapping when fewer bytes were counted than estimated; it then prints
        // 0.
        std::printf("  one decodeWko allocates %zu blocks, %zu bytes: planes %zu + scratch %zu + band lists %zu"
                    " + pixels %zu + %zu in records\n",
                    count.calls, count.bytes, planes, scratch, lists, pixels,
                    count.bytes - std::min(count.bytes, planes + scratch + lists + pixels));
    }
    return 0;
}
