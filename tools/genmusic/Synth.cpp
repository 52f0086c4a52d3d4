#include "Synth.h"

#include <algorithm>
#include <cmath>

namespace genmusic {
namespace {

constexpr double kPi = 3.14159265358979323846;

// xorshift32: small, fixed, the same everywhere.
class Noise {
public:
    explicit Noise(uint32_t seed) : state(seed ? seed : 1u) {}
    double next() {  // -1 .. 1
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state) / 2147483648.0 - 1.0;
    }

private:
    uint32_t state;
};

std::vector<int8_t> quantise(const std::vector<double>& wave, double peak) {
    double largest = 0.0;
    for (double v : wave) largest = std::max(largest, std::fabs(v));
    const double scale = largest > 0.0 ? peak / largest : 0.0;
    std::vector<int8_t> out;
    out.reserve(wave.size());
    for (double v : wave) {
        const long q = std::lround(v * scale);
        out.push_back(static_cast<int8_t>(std::max(-127L, std::min(127L, q))));
    }
    return out;
}

}  // namespace

double playbackRate(int relativeNote) { return 8363.0 * std::pow(2.0, relativeNote / 12.0); }

std::vector<int8_t> singleCycle(int length, const std::vector<double>& amplitudes, double peak) {
    return chordCycle(length, {1}, amplitudes, peak);
}

std::vector<int8_t> chordCycle(int length, const std::vector<int>& cycles, const std::vector<double>& amplitudes,
                               double peak) {
    std::vector<double> wave(static_cast<size_t>(length), 0.0);
    for (size_t k = 0; k < cycles.size(); ++k) {
        for (size_t h = 1; h <= amplitudes.size(); ++h) {
            const int periods = cycles[k] * static_cast<int>(h);
            if (2 * periods >= length) break;  // above the loop's Nyquist limit
            // A fixed phase offset per tone keeps the tones' peaks from lining up.
            const double offset = 0.7 * static_cast<double>(k);
            for (int i = 0; i < length; ++i) {
                wave[static_cast<size_t>(i)] +=
                    amplitudes[h - 1] * std::sin(2.0 * kPi * periods * i / length + offset * static_cast<double>(h));
            }
        }
    }
    return quantise(wave, peak);
}

std::vector<int8_t> kick(double rate, double startHz, int endCycleLength, double sweepSeconds, int* loopStart) {
    const double endHz = rate / endCycleLength;
    std::vector<double> wave;
    double phase = 0.0;  // in cycles
    // Exponential fall of the pitch; stop at a whole cycle once the sweep is over,
    // so that the loop cycle continues in phase.
    for (int i = 0;; ++i) {
        const double t = i / rate;
        const double hz = endHz + (startHz - endHz) * std::exp(-t / (sweepSeconds / 4.0));
        if (t >= sweepSeconds && phase - std::floor(phase) < hz / rate) {
            phase = std::floor(phase);
            break;
        }
        // A short click of overtones at the very start gives the attack.
        const double click = t < 0.004 ? 0.35 * std::sin(2.0 * kPi * phase * 3.0) * (1.0 - t / 0.004) : 0.0;
        wave.push_back(std::sin(2.0 * kPi * phase) + click);
        phase += hz / rate;
    }
    *loopStart = static_cast<int>(wave.size());
    for (int i = 0; i < endCycleLength; ++i) wave.push_back(std::sin(2.0 * kPi * i / endCycleLength));
    return quantise(wave, 120.0);
}

std::vector<int8_t> noiseBurst(double rate, int attackSamples, int loopSamples, double toneHz, double brightness,
                               uint32_t seed) {
    Noise noise(seed);
    std::vector<double> wave;
    double low = 0.0;    // one-pole low-pass state
    double phase = 0.0;  // of the tone, in cycles
    const int total = attackSamples + loopSamples;
    for (int i = 0; i < total; ++i) {
        const double white = noise.next();
        low += 0.35 * (white - low);
        // Bright noise is white minus its low part (a high-pass); dull is the low part.
        double v = brightness * (white - low) + (1.0 - brightness) * low * 1.6;
        if (i < attackSamples && toneHz > 0.0) {
            const double t = i / rate;
            const double hz = toneHz * (1.0 + 0.6 * std::exp(-t / 0.01));
            const double fade = 1.0 - static_cast<double>(i) / attackSamples;
            v = 0.55 * v + 0.9 * fade * std::sin(2.0 * kPi * phase);
            phase += hz / rate;
        }
        wave.push_back(v);
    }
    return quantise(wave, 118.0);
}

}  // namespace genmusic
