// The game's icon for the desktop menus, drawn from nothing but arithmetic as the page's icon is
// (web/tools/make-icon.mjs, the same picture pixel for pixel): a ball over a column of platforms
// on the evening sky. Each size is drawn at its own resolution, so the small ones stay sharp.
//
//   make_icon SIZE OUT.png
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stb_image_write.h>
#include <string>
#include <vector>

namespace
{

using Rgb = std::array<double, 3>;

double Mix(double a, double b, double t) { return a + (b - a) * t; }

Rgb Mix(const Rgb& a, const Rgb& b, double t) { return {Mix(a[0], b[0], t), Mix(a[1], b[1], t), Mix(a[2], b[2], t)}; }

// Coverage of an edge at signed distance `d`, softened over `edge`.
double Smooth(double edge, double d) { return std::min(1.0, std::max(0.0, 0.5 - d / edge)); }

struct Disc
{
    double x, y, r;
    Rgb color;
};

std::vector<unsigned char> DrawIcon(int size)
{
    std::vector<unsigned char> rgba(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    const Rgb top = {0x3b, 0x3f, 0x8c};
    const Rgb bottom = {0xf2, 0x8c, 0x7a};
    const Disc platforms[] = {
        {0.5, 0.78, 0.2, {0x2e, 0xc4, 0xb6}},
        {0.38, 0.6, 0.16, {0xff, 0xd1, 0x66}},
        {0.6, 0.44, 0.13, {0xef, 0x47, 0x6f}},
    };
    const double ballX = 0.42, ballY = 0.27, ballR = 0.1;
    const double edge = 1.5 / size;
    for (int py = 0; py < size; ++py)
    {
        for (int px = 0; px < size; ++px)
        {
            // Written as the page's drawing is, whose maskable icon squeezes the picture into a
            // safe zone; the desktop's keeps it whole (a safe share of 1).
            const double safe = 1.0;
            const double u = 0.5 + ((px + 0.5) / size - 0.5) / safe;
            const double v = 0.5 + ((py + 0.5) / size - 0.5) / safe;
            Rgb c = Mix(top, bottom, std::clamp(v, 0.0, 1.0));
            for (const Disc& p : platforms)
            {
                // A flat disc seen from the side: an ellipse with a darker rim below.
                const double dx = (u - p.x) / p.r;
                const double dy = (v - p.y) / (p.r * 0.32);
                const double d = (std::sqrt(dx * dx + dy * dy) - 1) * p.r * 0.32;
                const double rimY = (v - p.y - p.r * 0.08) / (p.r * 0.32);
                const double rim = Smooth(edge, (std::sqrt(dx * dx + rimY * rimY) - 1) * p.r * 0.32);
                const Rgb body = {p.color[0] * 0.7, p.color[1] * 0.7, p.color[2] * 0.7};
                c = Mix(c, body, rim);
                c = Mix(c, p.color, Smooth(edge, d));
            }
            const double bx = u - ballX;
            const double by = v - ballY;
            const double bd = std::sqrt(bx * bx + by * by) - ballR;
            const double light = std::max(0.0, 1 - std::hypot(bx + ballR * 0.35, by + ballR * 0.35) / (ballR * 1.6));
            const Rgb ball = Mix({0xe8, 0xea, 0xf6}, {255, 255, 255}, light);
            c = Mix(c, ball, Smooth(edge, bd));
            unsigned char* o =
                &rgba[(static_cast<std::size_t>(py) * static_cast<std::size_t>(size) + static_cast<std::size_t>(px)) *
                      4];
            for (int i = 0; i < 3; ++i)
            {
                o[i] = static_cast<unsigned char>(std::lround(c[static_cast<std::size_t>(i)]));
            }
            o[3] = 255;
        }
    }
    return rgba;
}

} // namespace

int main(int argc, char** argv)
{
    const int size = argc == 3 ? std::atoi(argv[1]) : 0;
    if (size < 1 || size > 4096)
    {
        std::fprintf(stderr, "usage: make_icon SIZE OUT.png (SIZE from 1 to 4096)\n");
        return 2;
    }
    const std::vector<unsigned char> rgba = DrawIcon(size);
    if (stbi_write_png(argv[2], size, size, 4, rgba.data(), size * 4) == 0)
    {
        std::fprintf(stderr, "make_icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
