// Rate-distortion table of the wko encoder beside baseline JPEG and JPEG 2000.
//
//   codec_rd [--quick] [--codec NAME] [DIRECTORY]
//
// For every PNG in DIRECTORY (default: the folder the build's INTRO_CODEC_RD_IMAGES
// names; when that is empty or missing, the picture cases are skipped with a message
// and the exit status is 0), at full size
// and as a 256 x 256 version (halved by 2 x 2 averages, then the centre cut out),
// and for 0.25, 0.5 and 1.0 bits per pixel, each codec makes the best stream that
// fits the byte budget; the table gives its bytes, bits per pixel and PSNR over R,
// G and B and over Y. The means close the table, then the median encode and decode
// times of wko at 0.5 bits per pixel. --quick takes only the 256 x 256 versions;
// --codec wko (or jpeg, jpeg2000) runs that codec alone.
#include "PeerCodecs.h"
#include "PictureCompare.h"
#include "PngFile.h"
#include "WkoEncoder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <map>
#include <string>
#include <vector>

#ifndef CODEC_RD_IMAGES
#define CODEC_RD_IMAGES ""
#endif

namespace {

using wkoenc::Picture;

// Each output sample is the mean of a 2 x 2 block, so an odd last column or row is dropped: a
// width of 1025 halves to 512. Nothing is scaled up, so a side shorter than 512 ends below 256,
// and later code reads the real size from the picture instead of assuming 256.
Picture smallVersion(const Picture& p) {
    Picture half;
    half.width = p.width / 2;
    half.height = p.height / 2;
    half.channels = p.channels;
    half.samples.resize(size_t(half.width) * half.height * p.channels);
    for (int32_t y = 0; y < half.height; ++y)
        for (int32_t x = 0; x < half.width; ++x)
            for (int32_t c = 0; c < p.channels; ++c) {
                const int sum = p.at(2 * x, 2 * y, c) + p.at(2 * x + 1, 2 * y, c) +
                                p.at(2 * x, 2 * y + 1, c) + p.at(2 * x + 1, 2 * y + 1, c);
                // Adding 2 before the division rounds to nearest: a sum of 7 gives 9 / 4 = 2. The
                // largest sum, 4 x 255 = 1020, gives 255, so the cast loses nothing.
                half.samples[(size_t(y) * half.width + x) * p.channels + c] = uint8_t((sum + 2) / 4);
            }
    Picture cut;
    cut.width = std::min(256, half.width);
    cut.height = std::min(256, half.height);
    cut.channels = p.channels;
    // Half of the surplus is cut on each side: a halved width of 384 starts the cut at column 64.
    // The offset is 0 where the side was not longer than 256.
    const int32_t x0 = (half.width - cut.width) / 2, y0 = (half.height - cut.height) / 2;
    for (int32_t y = 0; y < cut.height; ++y)
        for (int32_t x = 0; x < cut.width; ++x)
            for (int32_t c = 0; c < p.channels; ++c) cut.samples.push_back(half.at(x0 + x, y0 + y, c));
    return cut;
}

// One codec's result for one picture and rate. The figures are filled in only when ok is true.
struct Row {
    double bytes = 0, bpp = 0, psnr = 0, psnrY = 0;
    bool ok = false;
};

// Holds running sums, not means, until the closing table divides by count. Attempts that did not
// fit go into failed alone and leave the sums untouched.
struct Mean {
    double bytes = 0, bpp = 0, psnr = 0, psnrY = 0;
    int count = 0, failed = 0;
};

// The steady clock cannot jump when the system time is set, so differences are never negative.
double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Takes a copy so that sorting leaves the caller's order alone. With an even number of values it
// returns the upper of the two middle ones, so 1, 2, 3, 4 gives 3; an empty list gives 0.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    std::string directory;
    bool quick = false;
    std::vector<const char*> codecs = {"wko", "jpeg", "jpeg2000"};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0) {
            quick = true;
        } else if (std::strcmp(argv[i], "--codec") == 0 && i + 1 < argc) {
            const char* name = argv[++i];
            // Searching the list itself keeps the accepted names and the codecs that can run in
            // one place.
            const auto known = std::find_if(codecs.begin(), codecs.end(), [&](const char* c) {
                return std::strcmp(c, name) == 0;
            });
            if (known == codecs.end()) {
                std::fprintf(stderr, "codec_rd: --codec takes wko, jpeg or jpeg2000, not '%s'\n",
                             name);
                return 2;
            }
            // The element is a pointer to a string literal, so it stays valid after the vector it
            // was found in is replaced.
            codecs = {*known};
        } else {
            // An argument that is not a recognised option is taken as the folder; the last one
            // given wins.
            directory = argv[i];
        }
    }
    // Only the configured folder may be absent without an error. A folder named on the command
    // line skips this block, and if it cannot be opened the run ends below with "no PNG files" and
    // status 1.
    if (directory.empty()) {
        // The configured folder: its absence skips the picture cases, it is no failure.
        directory = CODEC_RD_IMAGES;
        DIR* dir = directory.empty() ? nullptr : opendir(directory.c_str());
        if (dir == nullptr) {
            // The joined message is a temporary string that lives until the end of the full
            // expression, so its c_str() is still valid while printf reads it.
            std::printf("codec_rd: picture cases skipped: %s; configure with "
                        "-DINTRO_CODEC_RD_IMAGES=FOLDER or pass a folder of PNG photographs\n",
                        directory.empty() ? "INTRO_CODEC_RD_IMAGES is empty"
                                          : ("no folder " + directory).c_str());
            return 0;
        }
        closedir(dir);
    }
    std::vector<std::string> files;
    if (DIR* dir = opendir(directory.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            // The length test comes first so that substr never starts before the name does; it
            // also leaves out a file called just ".png". The comparison is case-sensitive.
            if (name.size() > 4 && name.substr(name.size() - 4) == ".png") files.push_back(name);
        }
        closedir(dir);
    }
    // readdir promises no order; sorting keeps the table's rows the same from run to run.
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::fprintf(stderr, "codec_rd: no PNG files in %s\n", directory.c_str());
        return 1;
    }

    const double rates[] = {0.25, 0.5, 1.0};
    // The rate enters the key through std::to_string, as in "256x256|0.500000|wko". The closing
    // table must build its keys in exactly the same way to find the entries.
    std::map<std::string, Mean> means;  // key: size|rate|codec
    std::vector<double> encodeTimes, decodeTimes;

    std::printf("%-12s %-9s %5s %-9s %8s %6s %7s %7s\n", "image", "size", "bpp", "codec",
                "bytes", "bpp", "PSNR", "PSNR-Y");
    for (const std::string& file : files) {
        Picture full;
        std::string error;
        // One unreadable picture ends the run, so the means never cover a silently reduced set.
        if (!wkoenc::readPng(directory + "/" + file, &full, &error)) {
            std::fprintf(stderr, "codec_rd: %s %s\n", file.c_str(), error.c_str());
            return 1;
        }
        std::vector<std::pair<std::string, Picture>> versions = {{"256x256", smallVersion(full)}};
        if (!quick) versions.push_back({"full", full});
        for (const auto& [sizeName, picture] : versions) {
            const double pixels = double(picture.width) * picture.height;
            for (double rate : rates) {
                // Bits become whole bytes, rounded down so that the budget never exceeds the rate:
                // 65536 pixels at 0.25 bits per pixel give 2048 bytes.
                const int64_t budget = int64_t(rate * pixels / 8);
                for (const char* codec : codecs) {
                    std::vector<uint8_t> stream;
                    Picture decoded;
                    Row row;
                    if (std::strcmp(codec, "wko") == 0) {
                        wkoenc::EncoderSettings settings;
                        settings.maxBytes = budget;
                        const auto start = std::chrono::steady_clock::now();
                        row.ok = wkoenc::encodePicture(picture, settings, &stream, &error);
                        // Comparing for equality is exact here: 0.5 has an exact binary form and
                        // rate is an unchanged copy of the array's element.
                        if (rate == 0.5) encodeTimes.push_back(secondsSince(start));
                        const auto decodeStart = std::chrono::steady_clock::now();
                        // A failed encode skips the decoder, so it is never handed a stream that
                        // the encoder did not finish.
                        row.ok = row.ok && wkoenc::decodeToPicture(stream, &decoded);
                        if (rate == 0.5) decodeTimes.push_back(secondsSince(decodeStart));
                    } else if (std::strcmp(codec, "jpeg") == 0) {
                        row.ok = codecRd::jpegWithin(picture, budget, &stream, &decoded);
                    } else {
                        row.ok = codecRd::jpeg2000Within(picture, budget, &stream, &decoded);
                    }
                    // The lookup creates the entry on first use, before success is known, so a
                    // codec that never fits still gets a line in the closing table.
                    Mean& mean = means[sizeName + "|" + std::to_string(rate) + "|" + codec];
                    if (!row.ok) {
                        ++mean.failed;
                        std::printf("%-12s %-9s %5.2f %-9s %8s\n", file.c_str(), sizeName.c_str(),
                                    rate, codec, "does not fit");
                        continue;
                    }
                    row.bytes = double(stream.size());
                    // This is the rate actually reached, not the one asked for: 2000 bytes for
                    // 65536 pixels is 0.244, against a requested 0.25.
                    row.bpp = row.bytes * 8 / pixels;
                    row.psnr = wkoenc::psnr(picture, decoded);
                    row.psnrY = wkoenc::psnrLuma(picture, decoded);
                    std::printf("%-12s %-9s %5.2f %-9s %8.0f %6.3f %7.2f %7.2f\n", file.c_str(),
                                sizeName.c_str(), rate, codec, row.bytes, row.bpp, row.psnr,
                                row.psnrY);
                    mean.bytes += row.bytes;
                    mean.bpp += row.bpp;
                    mean.psnr += row.psnr;
                    mean.psnrY += row.psnrY;
                    ++mean.count;
                }
            }
        }
        // Shows each picture's rows as soon as they are done, even when the output goes to a file
        // or pipe and is buffered.
        std::fflush(stdout);
    }

    std::printf("\nmeans over %zu images\n%-9s %5s %-9s %8s %6s %7s %7s\n", files.size(), "size",
                "bpp", "codec", "bytes", "bpp", "PSNR", "PSNR-Y");
    for (const char* sizeName : {"256x256", "full"})
        for (double rate : rates)
            for (const char* codec : codecs) {
                auto it = means.find(std::string(sizeName) + "|" + std::to_string(rate) + "|" + codec);
                // With --quick no "full" entry was ever made. Using find instead of the index
                // operator keeps such combinations from being created and printed as zeros.
                if (it == means.end()) continue;
                const Mean& m = it->second;
                // When nothing fitted, dividing by 1 prints zeros with the note beside them, where
                // 0 / 0 would print NaN.
                const double n = m.count ? m.count : 1;
                std::printf("%-9s %5.2f %-9s %8.0f %6.3f %7.2f %7.2f%s\n", sizeName, rate, codec,
                            m.bytes / n, m.bpp / n, m.psnr / n, m.psnrY / n,
                            m.failed ? "  (some did not fit)" : "");
            }
    // The count is of timed versions, not files: ten files without --quick give twenty. If --codec
    // left wko out, both lists are empty and the medians print as 0.
    std::printf("\nwko at 0.5 bpp, median over %zu pictures: encode %.3f s, decode %.4f s\n",
                encodeTimes.size(), median(encodeTimes), median(decodeTimes));
    return 0;
}
