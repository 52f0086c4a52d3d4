/*
 * Turns a coded stream into a top-down picture and scores two pictures by their mean squared error
 * in decibels. Both measures check the shapes first and give NaN on a mismatch, then share one
 * conversion from error to decibels.
 */
#include "PictureCompare.h"

#include "WkoDecoder.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace wkoenc {

namespace {

// Peak is 255, so an error of 1 gives about 48.13 dB; zero is caught first because it would be a
// divisor.
double psnrOfMse(double mse) {
    if (mse == 0) return std::numeric_limits<double>::infinity();
    return 10.0 * std::log10(255.0 * 255.0 / mse);
}

// Refusing empty samples keeps the mean in psnr from dividing by zero.
bool sameShape(const Picture& a, const Picture& b) {
    return a.width == b.width && a.height == b.height && a.channels == b.channels &&
           a.samples.size() == b.samples.size() && !a.samples.empty();
}

}  // namespace

bool decodeToPicture(const std::vector<uint8_t>& stream, Picture* picture) {
    if (stream.empty()) return false;
    // The unique_ptr owns the decoded image, so its pixels must be copied out before returning.
    std::unique_ptr<Image> image(decodeWko(stream.data(), int32_t(stream.size()), false));
    if (!image) return false;
    const int32_t channels = image->bitsPerPixel / 8;
    const size_t rowBytes = size_t(image->width) * channels;
    picture->width = image->width;
    picture->height = image->height;
    picture->channels = channels;
    picture->samples.resize(rowBytes * image->height);
    // Flips the rows: with height 3, row 0 comes from stored row 2.
    for (int32_t y = 0; y < image->height; ++y)
        std::memcpy(&picture->samples[y * rowBytes],
                    image->pixels + size_t(image->height - 1 - y) * rowBytes, rowBytes);
    return true;
}

double psnr(const Picture& a, const Picture& b) {
    if (!sameShape(a, b)) return std::numeric_limits<double>::quiet_NaN();
    double sum = 0;
    for (size_t i = 0; i < a.samples.size(); ++i) {
        const double d = double(a.samples[i]) - b.samples[i];
        sum += d * d;
    }
    return psnrOfMse(sum / double(a.samples.size()));
}

double psnrLuma(const Picture& a, const Picture& b) {
    if (!sameShape(a, b) || (a.channels != 1 && a.channels != 3))
        return std::numeric_limits<double>::quiet_NaN();
    if (a.channels == 1) return psnr(a, b);
    double sum = 0;
    const size_t pixels = a.samples.size() / 3;
    for (size_t i = 0; i < pixels; ++i) {
        auto luma = [i](const Picture& p) {
            const uint8_t* s = &p.samples[3 * i];
            return 0.299 * s[0] + 0.587 * s[1] + 0.114 * s[2];
        };
        // Blue alone off by 10 gives 1.14 here, about 47 dB if every pixel has it.
        const double d = luma(a) - luma(b);
        sum += d * d;
    }
    return psnrOfMse(sum / double(pixels));
}

}  // namespace wkoenc
