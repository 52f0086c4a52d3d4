#include "Scenes.h"
#include "Shading.h"

#include <algorithm>
#include <cmath>

namespace genpictures {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Direction {
    double x, y, z;  // eye space: x right, y up, z towards the viewer
};

// The sun stands behind the viewer, up and to the left, so that the metaballs
// catch it on their front.
const Direction kSun = [] {
    const double x = -0.38, y = 0.46, z = 0.80;
    const double n = std::sqrt(x * x + y * y + z * z);
    return Direction{x / n, y / n, z / n};
}();

Rgb sky(double elevation, double azimuth) {
    const double h = elevation / (kPi / 2);
    Rgb c = ramp(h, {{0.00, rgb255(255, 240, 212)},
                     {0.03, rgb255(255, 204, 150)},
                     {0.12, rgb255(240, 136, 118)},
                     {0.32, rgb255(156, 80, 140)},
                     {0.60, rgb255(70, 58, 148)},
                     {1.00, rgb255(24, 30, 92)}});
    // Soft bands of cloud, periodic around the horizon.
    const double n = fbm(azimuth / (2 * kPi) * 8, h * 9, 12, 4, 0.5, 8);
    const double cover = smoothstep(0.55, 0.75, n) * smoothstep(0.05, 0.15, h) *
                         (1 - smoothstep(0.45, 0.65, h));
    return mix(c, rgb255(255, 170, 150), 0.55 * cover);
}

// Elevation of the distant hills on the horizon at an azimuth (radians).
double hills(double azimuth) {
    const double a = azimuth / (2 * kPi) * 10;  // ten lattice cells around
    double n = 0, amplitude = 1, total = 0, x = a;
    int32_t period = 10;
    for (int o = 0; o < 5; ++o) {
        const double v = valueNoise(x, 0.5, 500 + o, period);
        n += amplitude * (1 - std::abs(2 * v - 1));
        total += amplitude;
        amplitude *= 0.5;
        x *= 2;
        period *= 2;
    }
    return 0.015 + 0.07 * std::pow(n / total, 2.0);
}

// The ground: dark, hazy near the horizon, with a faint glowing grid on a plane one
// unit below the eye that fades with distance (it would only alias further out).
Rgb ground(const Direction& d) {
    const double g = -d.y;  // 0 at the horizon, 1 straight down
    Rgb c = ramp(g, {{0.00, rgb255(176, 112, 124)},
                     {0.06, rgb255(112, 72, 98)},
                     {0.30, rgb255(66, 46, 76)},
                     {1.00, rgb255(30, 24, 44)}});
    const double px = d.x / g, pz = d.z / g;
    const double distance = std::sqrt(px * px + pz * pz);
    auto line = [](double v, double width) {
        const double f = std::abs(v - std::round(v));
        return std::exp(-(f * f) / (width * width));
    };
    const double width = 0.04 + 0.015 * distance;
    const double grid = std::max(line(px * 0.4, width), line(pz * 0.4, width));
    c = c + rgb255(255, 110, 190) * (0.42 * grid * std::exp(-distance / 3.0));
    return c;
}

Rgb environmentAt(const Direction& d) {
    const double elevation = std::asin(std::max(-1.0, std::min(1.0, d.y)));
    const double azimuth = std::atan2(d.x, -d.z);
    Rgb c;
    if (d.y < 0) {
        c = ground(d);
    } else if (elevation < hills(azimuth)) {
        const double up = elevation / hills(azimuth);
        c = mix(rgb255(92, 52, 92), rgb255(170, 110, 130), 0.5 * (1 - up));
    } else {
        c = sky(elevation, azimuth);
    }
    const double cosine = d.x * kSun.x + d.y * kSun.y + d.z * kSun.z;
    const double angle = std::acos(std::max(-1.0, std::min(1.0, cosine)));
    const Rgb white = rgb255(255, 250, 236);
    c = mix(c, white, smoothstep(0.075, 0.06, angle));
    c = c + rgb255(255, 214, 160) * (0.7 * std::exp(-angle / 0.06) + 0.25 * std::exp(-angle / 0.35));
    return c;
}

}  // namespace

wkoenc::Picture renderEnvironment(int size, int samples) {
    return renderPicture(size, size, samples, [](double u, double v) {
        // The sphere map's (s, t): s to the right, t up (the picture's top row is
        // t = 1, as the intro's textures are uploaded bottom-up).
        double nx = 2 * u - 1, ny = 1 - 2 * v;
        const double r = std::hypot(nx, ny);
        if (r > 0.9995) {
            nx *= 0.9995 / r;
            ny *= 0.9995 / r;
        }
        const double nz = std::sqrt(std::max(0.0, 1 - nx * nx - ny * ny));
        // The mirror direction of a view ray along -z off that normal.
        return environmentAt(Direction{2 * nz * nx, 2 * nz * ny, 2 * nz * nz - 1});
    });
}

}  // namespace genpictures
