#include "Scenes.h"
#include "Shading.h"

#include <cmath>

namespace genpictures {

namespace {

// Panorama coordinates: X from 0 to 2 across the width, Y from 0 (top) to 1 (bottom),
// so that a unit is the same length both ways.
constexpr double kHorizon = 0.60;  // the water line
constexpr double kSunX = 1.26;
constexpr double kSunY = kHorizon - 0.125;
constexpr double kSunRadius = 0.085;

Rgb skyGradient(double Y) {
    const double h = (kHorizon - Y) / kHorizon;  // 0 at the horizon, 1 at the top
    return ramp(h, {{0.00, rgb255(255, 204, 150)},
                    {0.07, rgb255(252, 158, 104)},
                    {0.20, rgb255(232, 98, 100)},
                    {0.40, rgb255(150, 54, 112)},
                    {0.64, rgb255(66, 30, 94)},
                    {1.00, rgb255(14, 12, 46)}});
}

double sunDistance(double X, double Y) { return std::hypot(X - kSunX, Y - kSunY); }

// Light of the sun's halo, strongest near the disc and along the horizon.
Rgb sunGlow(double X, double Y) {
    const double d = sunDistance(X, Y);
    const double halo = 0.50 * std::exp(-d / 0.10) + 0.22 * std::exp(-d / 0.40);
    const double band = 0.18 * std::exp(-std::abs(Y - kHorizon) / 0.05) *
                        std::exp(-std::abs(X - kSunX) / 0.9);
    return rgb255(255, 172, 112) * (halo + band);
}

// The sun's disc with the gaps of its lower half; coverage 0..1 and colour.
double sunDisc(double X, double Y, Rgb* colour) {
    const double d = sunDistance(X, Y);
    if (d >= kSunRadius) return 0;
    const double down = (Y - (kSunY - kSunRadius)) / (2 * kSunRadius);  // 0 top, 1 bottom
    *colour = ramp(down, {{0.0, rgb255(255, 250, 214)}, {0.5, rgb255(255, 206, 120)},
                          {1.0, rgb255(255, 132, 84)}});
    if (down > 0.5) {
        // Gaps that widen towards the bottom, the thinnest still about two pixels.
        const double phase = (down - 0.5) * 7.0;
        const double gap = 0.26 + 0.6 * (down - 0.5);
        if (phase - std::floor(phase) < gap) return 0;
    }
    return 1;
}

// Long, thin evening clouds lit from below; returns coverage and sets the colour.
double clouds(double X, double Y, Rgb* colour) {
    const double h = (kHorizon - Y) / kHorizon;
    const double band = smoothstep(0.10, 0.22, h) * (1 - smoothstep(0.55, 0.75, h));
    if (band <= 0) return 0;
    const double warp = 0.25 * fbm(X * 1.5, Y * 4, 31, 3);
    const double n = fbm(X * 1.6 + warp, Y * 15, 17, 5);
    const double cover = smoothstep(0.56, 0.74, n) * band;
    const double lit = std::exp(-std::abs(X - kSunX) / 0.7) * (1 - 0.6 * h);
    const double underside = smoothstep(0.6, 0.8, fbm(X * 1.6 + warp, Y * 15 + 0.35, 17, 5));
    *colour = mix(rgb255(96, 40, 92), rgb255(255, 150, 112), clamp01(0.25 + 0.9 * lit)) *
              (0.8 + 0.35 * underside);
    return 0.85 * cover;
}

double stars(double X, double Y) {
    const double h = (kHorizon - Y) / kHorizon;
    const double fade = smoothstep(0.62, 0.9, h);
    if (fade <= 0) return 0;
    const double cell = 0.035;
    const int32_t i = int32_t(std::floor(X / cell)), j = int32_t(std::floor(Y / cell));
    double light = 0;
    for (int32_t di = -1; di <= 1; ++di)
        for (int32_t dj = -1; dj <= 1; ++dj) {
            const int32_t ci = i + di;
            if (lattice(ci, j + dj, 5) > 0.16) continue;
            const double sx = (i + di + lattice(ci, j + dj, 6)) * cell;
            const double sy = (j + dj + lattice(ci, j + dj, 7)) * cell;
            const double d2 = (X - sx) * (X - sx) + (Y - sy) * (Y - sy);
            light += (0.35 + 0.65 * lattice(ci, j + dj, 8)) * std::exp(-d2 / (2.2e-6 * 4));
        }
    return fade * light;
}

// Height above the water line of mountain layer `layer` (0 far to 2 near) at X.
double ridge(int layer, double X) {
    struct Layer {
        double base, amplitude, frequency, valley;
        uint32_t seed;
    };
    static constexpr Layer layers[] = {
        {0.105, 0.085, 2.2, 0.09, 101}, {0.060, 0.070, 3.4, 0.07, 202}, {0.022, 0.040, 5.5, 0.03, 303}};
    const Layer& L = layers[layer];
    double n = 0, amplitude = 1, total = 0, x = X * L.frequency;
    for (int o = 0; o < 6; ++o) {
        const double v = valueNoise(x, 0.5 + layer, L.seed + o);
        n += amplitude * (1 - std::abs(2 * v - 1));  // ridged: sharp crests
        total += amplitude;
        amplitude *= 0.5;
        x *= 2.03;
    }
    n /= total;
    const double valley = L.valley * std::exp(-std::pow((X - kSunX) / 0.32, 2));
    const double massif = 0.05 * std::exp(-std::pow((X - 0.45) / 0.35, 2)) * (layer == 0);
    return std::max(0.004, L.base + L.amplitude * (n - 0.55) * 2 - valley + massif);
}

Rgb mountainColour(int layer, double X, double Y, double top) {
    static const Rgb colours[] = {rgb255(156, 74, 122), rgb255(88, 38, 90), rgb255(34, 16, 46)};
    const double depth = (Y - top) / 0.05;  // below the crest
    Rgb c = colours[layer];
    const Rgb haze = skyGradient(kHorizon - 0.02);
    c = mix(c, haze, (layer == 0 ? 0.35 : layer == 1 ? 0.14 : 0.03) * (1 - clamp01(depth)));
    const double shade = 0.9 + 0.2 * fbm(X * 9, Y * 30, 400 + layer, 4);
    c = c * shade;
    // Rim light on the crests facing the sun.
    const double facing = std::exp(-std::abs(X - kSunX) / (0.25 + 0.25 * layer));
    c = c + rgb255(255, 160, 104) * (0.55 * facing * std::exp(-(Y - top) / 0.0035));
    return c;
}

// Sky, sun, clouds and mountains above the water line. *sunLight receives the sun
// disc's colour times its visible coverage (what the water mirrors brighter than
// the rest, since the sun outshines everything else).
Rgb land(double X, double Y, Rgb* sunLight = nullptr) {
    Rgb c = skyGradient(Y) + sunGlow(X, Y);
    Rgb sun;
    double disc = sunDisc(X, Y, &sun);
    c = mix(c, sun, disc);
    c = c + rgb255(255, 240, 220) * stars(X, Y);
    Rgb cloud;
    const double cover = clouds(X, Y, &cloud);
    c = mix(c, cloud, cover);
    disc *= 1 - cover;
    for (int layer = 0; layer < 3; ++layer) {
        const double top = kHorizon - ridge(layer, X);
        if (Y >= top) {
            c = mountainColour(layer, X, Y, top);
            disc = 0;
        }
    }
    if (sunLight != nullptr) *sunLight = sun * disc;
    return c;
}

Rgb water(double X, double Y) {
    const double w = Y - kHorizon;  // 0 at the water line, 0.4 at the bottom
    const double calm = std::exp(-w / 0.16);
    // Ripples: horizontal streaks that get longer and weaker with distance.
    const double ripple = fbm(X * (3 + 10 * calm), Y * (260 * (0.35 + calm)), 77, 4);
    const double wobble = 0.010 * (ripple - 0.5) * (0.3 + w * 4);
    Rgb sunLight;
    const Rgb reflected = land(X + wobble, kHorizon - w * 1.15 - 0.002, &sunLight);
    const Rgb base = ramp(w / 0.4, {{0.0, rgb255(30, 16, 46)}, {0.35, rgb255(16, 12, 34)},
                                    {1.0, rgb255(8, 8, 22)}});
    // Water mirrors best at grazing angles, near the far shore.
    const double strength = 0.22 + 0.58 * std::exp(-w / 0.16);
    // The mirrored light comes back warmer (the evening water holds the red); the
    // sun's own image keeps its gold.
    const Rgb tint = rgb255(255, 222, 204), gold = rgb255(255, 176, 96);
    Rgb c = base + reflected * tint * (strength * (0.8 + 0.4 * ripple)) +
            sunLight * gold * (0.15 + 0.45 * ripple);
    // The glitter path under the sun, gone before the lower third.
    const double width = 0.03 + 0.35 * w;
    const double path = std::exp(-std::pow((X - kSunX) / width, 2));
    const double dash = smoothstep(0.60, 0.78, fbm(X * 14, Y * 300, 91, 3));
    c = c + rgb255(255, 196, 128) * (0.9 * path * dash * std::exp(-w / 0.07));
    return c;
}

Rgb backgroundAt(double X, double Y) {
    const Rgb c = Y < kHorizon ? land(X, Y) : water(X, Y);
    // A gentle darkening towards the bottom. (None towards the sides: the outer edges
    // must resemble the middle, see backgroundHalf.)
    return c * (1 - 0.12 * smoothstep(0.75, 1.0, Y));
}

}  // namespace

wkoenc::Picture renderBackground(int width, int height, int samples) {
    return renderPicture(width, height, samples,
                         [](double u, double v) { return backgroundAt(2 * u, v); });
}

wkoenc::Picture backgroundHalf(const wkoenc::Picture& panorama, bool right) {
    wkoenc::Picture half;
    half.width = panorama.width / 2;
    half.height = panorama.height;
    half.channels = 3;
    half.samples.resize(size_t(half.width) * half.height * 3);
    const int x0 = right ? half.width : 0;
    for (int y = 0; y < half.height; ++y)
        for (int x = 0; x < half.width; ++x)
            for (int c = 0; c < 3; ++c)
                half.samples[(size_t(y) * half.width + x) * 3 + c] = panorama.at(x0 + x, y, c);
    // The outer edge column becomes the seam column: at 1024 x 768 that shows as two
    // pixels at the border of the view instead of a line down its middle.
    const int seam = right ? 0 : half.width - 1;
    const int edge = right ? half.width - 1 : 0;
    for (int y = 0; y < half.height; ++y)
        for (int c = 0; c < 3; ++c) {
            uint8_t* row = &half.samples[size_t(y) * half.width * 3];
            row[edge * 3 + c] = row[seam * 3 + c];
        }
    return half;
}

}  // namespace genpictures
