/*
 * Encodes a picture in two stages: it first settles how every group will be coded, then writes the
 * stream. encodePicture checks the picture, turns its channels into coefficient sequences and
 * builds one hull of codings per group and channel. A slope from the quality or the byte budget
 * then picks one entry per hull. Hulls, choices and the written groups share one order, group
 * first and channel within it, so index g * C + c means the same in all of them. The header goes
 * through the same function twice, once to count its bits and once to write them.
 */
#include "WkoEncoder.h"

#include "BitStream.h"
#include "ColourConvert.h"
#include "ForwardTransform.h"
#include "GroupEncoder.h"
#include "Padding.h"
#include "PlaneLayout.h"
#include "RateControl.h"
#include "WkoPicture.h"
#include "WkoTransform.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace wkoenc {

namespace {

// The header stores the channel count less one in 4 bits, so 16 is the most it can express.
constexpr int32_t kMaxChannels = 16;

// Squared error that one unit of error in a Y, Cb or Cr sample adds to R, G and B
// together, from the decoder's conversion R = Y + 1.402 Cr', G = Y - 0.344 Cb' -
// 0.714 Cr', B = Y + 1.772 Cb'.
constexpr double kLumaWeight = 3.0;
// The factors are 0.344 and 1.772 in 1/65536 units; their squares add up to about 3.26, the error
// Cb passes to G and B together.
constexpr double kCbWeight = (22554.0 * 22554.0 + 116130.0 * 116130.0) / (65536.0 * 65536.0);
// Likewise 1.402 and 0.714 for R and G, giving about 2.48.
constexpr double kCrWeight = (91881.0 * 91881.0 + 46802.0 * 46802.0) / (65536.0 * 65536.0);

// Writes into a memory write stream and remembers whether every write succeeded.
class StreamSink : public BitSink {
public:
    explicit StreamSink(BitStream* stream) : stream_(stream) {}
    // A failure is remembered and not reported here, so the group coder can run to its end;
    // encodePicture asks failed() once, after closing the stream. Puts of no bits never reach
    // writeBits.
    void put(uint32_t bits, int count) override {
        if (count > 0 && !writeBits(stream_, bits, count)) failed_ = true;
    }
    bool failed() const { return failed_; }

private:
    BitStream* stream_;
    bool failed_ = false;
};

// The channel planes in coefficient-sequence order, one W x H sequence per channel;
// none once `cancel` is set (checked between the channels).
std::vector<std::vector<int16_t>> transformedSequences(const Picture& picture, bool ycbcr,
                                                       const PlaneLayout& layout,
                                                       CancelFlag cancel) {
    const int32_t W = layout.planeWidth, H = layout.planeHeight;
    const int64_t pixels = int64_t(picture.width) * picture.height;
    const int32_t C = picture.channels;
    std::vector<std::vector<int16_t>> samples(C, std::vector<int16_t>(pixels));
    if (ycbcr) {
        rgbToYcc(picture.samples.data(), int32_t(pixels), samples[0].data(), samples[1].data(),
                 samples[2].data());
    } else {
        for (int64_t i = 0; i < pixels; ++i)
            for (int32_t c = 0; c < C; ++c) samples[c][i] = picture.samples[i * C + c];
    }

    std::vector<std::vector<int16_t>> sequences(C);
    // One buffer serves all channels. The copy below refreshes only the picture's corner, row by
    // row at stride W, so the rest still holds the previous channel's coefficients when smoothPad
    // is called; the padding must therefore come before the transform.
    std::vector<int16_t> plane(layout.sampleCount());
    for (int32_t c = 0; c < C; ++c) {
        // The empty result has no channel to index, so the caller has to test for the stop before
        // using it.
        if (cancelled(cancel)) return {};
        for (int32_t y = 0; y < picture.height; ++y)
            std::copy_n(samples[c].begin() + int64_t(y) * picture.width, picture.width,
                        plane.begin() + int64_t(y) * W);
        smoothPad(plane.data(), layout);
        forwardTransform(plane.data(), W, H, layout.levels);
        sequences[c].resize(layout.sampleCount());
        gatherCoefficients(layout, plane.data(), sequences[c].data());
        // Coefficients that reach only the pad cost least as zeros and change nothing
        // that shows.
        for (int64_t t = 0; t < layout.sampleCount(); ++t)
            if (layout.weight[t] == 0) sequences[c][t] = 0;
    }
    return sequences;
}

// Puts the errors of all channels on the scale of R, G and B samples, so that one lambda can be
// compared across them.
double channelWeight(bool ycbcr, int32_t channel) {
    if (!ycbcr) return 1.0;
    return channel == 0 ? kLumaWeight : channel == 1 ? kCbWeight : kCrWeight;
}

// Counts and sides are stored less one or as exponents to fit their fields: a plane side of 512
// has bit length 10 and is written as 9. The picture's size is written only where it differs from
// the plane's, which makes the header 23 bits without it and 55 with it.
void writeHeader(BitSink& sink, int32_t flag, const PlaneLayout& layout, int32_t channels) {
    const bool sized = layout.width != layout.planeWidth || layout.height != layout.planeHeight;
    sink.put(uint32_t(flag), 1);
    sink.put(sized ? 1u : 0u, 1);
    if (sized) {
        sink.put(uint32_t(layout.width - 1), 16);
        sink.put(uint32_t(layout.height - 1), 16);
    }
    sink.put(uint32_t(channels - 1), 4);
    sink.put(uint32_t(bitLength(layout.planeWidth) - 1), 4);
    sink.put(uint32_t(bitLength(layout.planeHeight) - 1), 4);
    sink.put(uint32_t(layout.groups - 1), 4);
    sink.put(uint32_t(layout.baseExponent), 5);
}

// Has to follow each call that takes the cancel flag, before its result is used, because a stopped
// call returns incomplete data. *error is touched only when there was a stop.
bool stoppedBy(CancelFlag cancel, std::string* error) {
    if (!cancelled(cancel)) return false;
    *error = "was not coded: stopped";
    return true;
}

}  // namespace

// Quality 75, for example, gives 4 x 2^2 = 16. Quality 100 needs its own case, since the formula
// would give about 2.8 there and still drop detail.
double qualitySlope(double quality) {
    quality = std::min(100.0, std::max(0.0, quality));
    if (quality >= 100.0) return 0.0;
    // Quality 95 spends a bit wherever it removes at least 4 units of squared error.
    return 4.0 * std::exp2((95.0 - quality) / 10.0);
}

bool encodePicture(const Picture& picture, const EncoderSettings& settings,
                   std::vector<uint8_t>* stream, std::string* error, EncodeReport* report) {
    const int32_t C = picture.channels;
    if (C < 1 || C > kMaxChannels ||
        picture.samples.size() != size_t(picture.width) * size_t(picture.height) * size_t(C)) {
        *error = "is not a picture of 1 to 16 channels of 8-bit samples";
        return false;
    }
    const int64_t planeWidth = planeSideFor(picture.width);
    const int64_t planeHeight = planeSideFor(picture.height);
    // A picture with a side beyond kMaxPlaneSide skips this test and goes on to makePlaneLayout,
    // which can refuse it with its own message.
    if (picture.width <= kMaxPlaneSide && picture.height <= kMaxPlaneSide &&
        planeWidth * planeHeight * C > wkoMaxSamples) {
        *error = "is too large: its " + std::to_string(planeWidth) + " x " +
                 std::to_string(planeHeight) + " plane in " + std::to_string(C) +
                 " channel(s) holds more than the " + std::to_string(wkoMaxSamples) +
                 " samples the decoder accepts";
        return false;
    }
    PlaneLayout layout;
    if (!makePlaneLayout(picture.width, picture.height, settings.groups, &layout, error))
        return false;
    // The colour conversion needs exactly three channels; with any other count the setting is
    // ignored and the flag is written as 0.
    const bool ycbcr = settings.ycbcr && C == 3;
    const CancelFlag cancel = settings.cancel;
    const auto sequences = transformedSequences(picture, ycbcr, layout, cancel);
    if (stoppedBy(cancel, error)) return false;

    // The squared-error weights of one group's coefficients in channel c.
    std::vector<float> weights;
    // Refills the one shared buffer, so the weights hold only until the next call. Each use below
    // calls it first for its own g and c.
    auto weighGroup = [&](int32_t g, int32_t c) {
        const int64_t start = layout.groupStart(g), count = layout.groupCount(g);
        const double scale = channelWeight(ycbcr, c);
        weights.resize(count);
        for (int64_t i = 0; i < count; ++i) weights[i] = float(layout.weight[start + i] * scale);
    };

    // One hull per coded group, in stream order.
    std::vector<std::vector<GroupCoding>> hulls;
    for (int32_t g = 0; g < layout.groups; ++g) {
        const int64_t start = layout.groupStart(g), count = layout.groupCount(g);
        for (int32_t c = 0; c < C; ++c) {
            weighGroup(g, c);
            hulls.push_back(groupCodings(sequences[c].data() + start, weights.data(),
                                         int32_t(count), cancel));
            if (stoppedBy(cancel, error)) return false;
        }
    }

    BitCounter header;
    writeHeader(header, ycbcr ? 1 : 0, layout, C);
    const int64_t budgetBits = settings.maxBytes * 8;
    int64_t least = header.total;
    // The first entry of a hull is the all-zero coding of 4 bits. With a 55-bit header, 5 groups
    // and 3 channels the least is 55 + 60 = 115 bits, reported as 15 bytes.
    for (const auto& hull : hulls) least += hull[0].bits;
    if (settings.maxBytes > 0 && least > budgetBits) {
        *error = "cannot be coded in " + std::to_string(settings.maxBytes) +
                 " bytes; the smallest stream for it takes " + std::to_string((least + 7) / 8) +
                 " bytes";
        return false;
    }

    // The slope that the quality or the budget sets, and at it the codings with
    // values lowered where that pays.
    double lambda = settings.maxBytes > 0 ? slopeForBudget(hulls, header.total, budgetBits)
                                          : qualitySlope(settings.quality);
    // A slope of 0 means that bits cost nothing, at quality 100 or when the largest codings fit
    // the budget, so lowering could gain nothing.
    if (lambda > 0 && settings.lowerValues) {
        // Under a budget, lowering at half the slope too: the bits it frees let the
        // budget's slope fall.
        const std::vector<double> slopes =
            settings.maxBytes > 0 ? std::vector<double>{lambda, lambda / 2}
                                  : std::vector<double>{lambda};
        for (int32_t g = 0; g < layout.groups; ++g) {
            const int64_t start = layout.groupStart(g), count = layout.groupCount(g);
            for (int32_t c = 0; c < C; ++c) {
                weighGroup(g, c);
                const size_t i = size_t(g) * C + c;
                hulls[i] = withLoweredValues(hulls[i], sequences[c].data() + start,
                                             weights.data(), int32_t(count), slopes, cancel);
                if (stoppedBy(cancel, error)) return false;
            }
        }
    }
    std::vector<int32_t> choice;
    // The result needs no test: budgets too small for the all-zero choice were turned away above.
    if (settings.maxBytes > 0)
        chooseForBudget(hulls, header.total, budgetBits, &choice);
    else
        choice = chooseForSlope(hulls, lambda);

    int64_t totalBits = header.total;
    for (size_t i = 0; i < hulls.size(); ++i) totalBits += hulls[i][choice[i]].bits;
    // closeBitStream returns the length as a 32-bit int, so a longer stream is refused before
    // anything is written.
    if (totalBits > INT32_MAX) {
        *error = "would take " + std::to_string((totalBits + 7) / 8) +
                 " bytes, more than the 2^31 - 1 bits a wko stream can hold; "
                 "choose a lower quality or a byte budget";
        return false;
    }

    // From here on every way out has to close the stream and free the buffer it hands over.
    BitStream* out = openBitStream(nullptr, "wm", 0);
    if (out == nullptr) {
        *error = "cannot be coded: out of memory";
        return false;
    }
    StreamSink sink(out);
    writeHeader(sink, ycbcr ? 1 : 0, layout, C);
    if (report != nullptr) {
        *report = EncodeReport();
        report->planeWidth = layout.planeWidth;
        report->planeHeight = layout.planeHeight;
        report->groups = layout.groups;
        report->baseExponent = layout.baseExponent;
        report->headerBits = header.total;
    }
    std::vector<int16_t> quantised;
    for (int32_t g = 0; g < layout.groups; ++g) {
        const int64_t start = layout.groupStart(g), count = layout.groupCount(g);
        for (int32_t c = 0; c < C; ++c) {
            const GroupCoding& coding = hulls[size_t(g) * C + c][choice[size_t(g) * C + c]];
            quantised.resize(count);
            weighGroup(g, c);
            // The hulls keep only parameters, so the values are made again here. The weights must
            // be those the hull was built with, or lowering could decide differently and no longer
            // match the coding's passes and bits.
            codingValues(sequences[c].data() + start, weights.data(), int32_t(count), coding,
                         quantised.data(), cancel);
            if (stoppedBy(cancel, error)) {
                void* dropped = nullptr;
                closeBitStream(out, &dropped);
                std::free(dropped);
                return false;
            }
            encodeGroup(quantised.data(), int32_t(count), coding.passes, coding.exponent, sink);
            if (report != nullptr)
                report->coded.push_back(
                    {g, c, coding.exponent, coding.passes, coding.zeroBin, coding.bits});
        }
    }
    void* buffer = nullptr;
    const int32_t bits = closeBitStream(out, &buffer);
    // The buffer may be null here, which free accepts.
    if (sink.failed() || buffer == nullptr) {
        std::free(buffer);
        *error = "cannot be coded: the stream could not be written (out of memory)";
        return false;
    }
    const uint8_t* bytes = static_cast<const uint8_t*>(buffer);
    // The last partial byte counts as a whole one, so 115 bits give 15 bytes; the sum is 64-bit
    // because adding 7 near INT32_MAX would overflow. *stream is first changed here, so every
    // failure leaves it as it was.
    stream->assign(bytes, bytes + (int64_t(bits) + 7) / 8);
    std::free(buffer);
    return true;
}

}  // namespace wkoenc
