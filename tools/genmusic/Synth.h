// The module's instruments, synthesised. Every function is deterministic: the
// same program writes the same bytes on every run (noise comes from a fixed-seed
// generator, all arithmetic is double precision rounded once to 8 bits).
#pragma once

#include <cstdint>
#include <vector>

namespace genmusic {

// Sample rate at which a note of C-4 plays a sample with relative note `relativeNote`.
double playbackRate(int relativeNote);

// One period of a band-limited wave of `length` samples: harmonic h has amplitude
// `amplitudes[h - 1]`, sine phase. Scaled so that the peak is `peak` (of 127).
std::vector<int8_t> singleCycle(int length, const std::vector<double>& amplitudes, double peak);

// Several tones in one periodic loop: tone k repeats `cycles[k]` times in `length`
// samples, each with the harmonic amplitudes given (a chord whose tones are in
// exact whole-number ratios loops without a seam). Peak `peak` (of 127).
std::vector<int8_t> chordCycle(int length, const std::vector<int>& cycles,
                               const std::vector<double>& amplitudes, double peak);

// A kick drum at `rate` Hz: a sine whose pitch falls from `startHz` to `endHz`, followed
// by exactly one cycle at the final pitch, which is the loop (its start is `loopStart`).
std::vector<int8_t> kick(double rate, double startHz, int endCycleLength, double sweepSeconds, int* loopStart);

// Noise at `rate` Hz: `attackSamples` of a snare-like burst (noise and a falling tone
// at `toneHz`, zero for none), then `loopSamples` of steady noise for the loop.
// `brightness` 0..1 moves the noise from dull (low-passed) to bright (high-passed).
std::vector<int8_t> noiseBurst(double rate, int attackSamples, int loopSamples, double toneHz,
                               double brightness, uint32_t seed);

}  // namespace genmusic
