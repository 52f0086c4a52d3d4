// Small deterministic helpers for the procedural pictures: colours, easing, and
// hash-based value noise. Everything is double precision and depends on nothing
// but its arguments, so the pictures come out the same on every run.
#pragma once

#include "PngFile.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <utility>

namespace genpictures {

struct Rgb {
    double r = 0, g = 0, b = 0;  // linear 0..1 display values (no gamma step)
};

inline Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Rgb operator*(Rgb a, double k) { return {a.r * k, a.g * k, a.b * k}; }
inline Rgb operator*(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }

inline Rgb rgb255(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }

inline double clamp01(double x) { return x < 0 ? 0 : x > 1 ? 1 : x; }

inline double smoothstep(double edge0, double edge1, double x) {
    const double t = clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

inline Rgb mix(Rgb a, Rgb b, double t) { return a * (1 - t) + b * t; }

// A colour ramp through (position, colour) stops in increasing position order;
// positions outside the stops take the end colours.
inline Rgb ramp(double x, std::initializer_list<std::pair<double, Rgb>> stops) {
    const std::pair<double, Rgb>* previous = stops.begin();
    if (x <= previous->first) return previous->second;
    for (const auto* s = stops.begin() + 1; s != stops.end(); ++s) {
        if (x <= s->first) {
            const double t = (x - previous->first) / (s->first - previous->first);
            return mix(previous->second, s->second, smoothstep(0, 1, t));
        }
        previous = s;
    }
    return previous->second;
}

inline uint32_t hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// A value in [0, 1) for an integer lattice point and a seed.
inline double lattice(int32_t i, int32_t j, uint32_t seed) {
    return hash(uint32_t(i) * 0x9E3779B1U ^ hash(uint32_t(j) + seed * 0x85EBCA77U)) /
           4294967296.0;
}

// Smooth value noise in [0, 1). With a period p > 0 along x the noise repeats every
// p lattice cells in x.
inline double valueNoise(double x, double y, uint32_t seed, int32_t period = 0) {
    const double fx = std::floor(x), fy = std::floor(y);
    int32_t i = int32_t(fx), j = int32_t(fy);
    const double tx = smoothstep(0, 1, x - fx), ty = smoothstep(0, 1, y - fy);
    auto at = [&](int32_t a, int32_t b) {
        if (period > 0) a = ((a % period) + period) % period;
        return lattice(a, b, seed);
    };
    const int32_t i1 = i + 1;
    const double top = at(i, j) * (1 - tx) + at(i1, j) * tx;
    const double bottom = at(i, j + 1) * (1 - tx) + at(i1, j + 1) * tx;
    return top * (1 - ty) + bottom * ty;
}

// Fractal sum of `octaves` noise layers, each twice as fine and `gain` times as
// strong as the one before; normalised to [0, 1).
inline double fbm(double x, double y, uint32_t seed, int octaves, double gain = 0.5,
                  int32_t period = 0) {
    double sum = 0, amplitude = 1, total = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amplitude * valueNoise(x, y, seed + uint32_t(o) * 7919U, period);
        total += amplitude;
        amplitude *= gain;
        x *= 2;
        y *= 2;
        if (period > 0) period *= 2;
    }
    return sum / total;
}

// Renders a width x height RGB picture with samples x samples supersampling:
// colourAt(u, v) gives the colour at u, v in [0, 1) across and down the picture.
template <class ColourAt>
wkoenc::Picture renderPicture(int width, int height, int samples, ColourAt colourAt) {
    wkoenc::Picture p;
    p.width = width;
    p.height = height;
    p.channels = 3;
    p.samples.resize(size_t(width) * height * 3);
    auto toByte = [](double v) { return uint8_t(std::lround(clamp01(v) * 255)); };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Rgb sum;
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx)
                    sum = sum + colourAt((x + (sx + 0.5) / samples) / width,
                                         (y + (sy + 0.5) / samples) / height);
            sum = sum * (1.0 / (samples * samples));
            uint8_t* out = &p.samples[(size_t(y) * width + x) * 3];
            out[0] = toByte(sum.r);
            out[1] = toByte(sum.g);
            out[2] = toByte(sum.b);
        }
    return p;
}

}  // namespace genpictures
