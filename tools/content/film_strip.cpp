// The film-strip frame: "filmstrip1.png", 640 x 480 RGBA, drawn over each
// picture of the strip with its window at x 84..563, y 120..359 (alpha 0).
// The film ends at x 596: the captions start at x 600, so everything from
// x 596 on is clear and the right border (x 564..595) is a narrow edge with
// its own row of sprocket holes.
//
// Neighbouring frames are drawn 240 rows apart and overlap by half, and all
// of them after all pictures: a frame's top 120 rows lie over the lower half
// of the picture above and its bottom 120 rows over the upper half of the
// picture below. So the window columns stay clear over the whole height but
// for the thin dark gap between two pictures (rows 116..119 and 360..363:
// two copies draw the two halves of each gap). The edges repeat every 240
// rows (sprocket holes every 60), so that overlapping copies agree pixel for
// pixel.

#include <algorithm>
#include <cmath>

#include "picture.h"
#include "screens.h"

namespace content {
namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr int kWindowLeft = 84, kWindowRight = 564, kWindowTop = 120, kWindowBottom = 360;
constexpr int kFilmRight = 596;  // first clear column right of the film
constexpr int kPeriod = 240, kHolePitch = 60;
// The sprocket holes: centres on both edges, half sizes and corner radius.
constexpr float kHoleLeftX = 30, kHoleRightX = 580, kHoleHalfW = 8, kHoleHalfH = 12, kHoleRadius = 3;

// Distance outside a rounded rectangle (negative inside).
float RoundedBox(float x, float y, float cx, float cy, float halfW, float halfH, float radius) {
    const float qx = std::fabs(x - cx) - halfW + radius, qy = std::fabs(y - cy) - halfH + radius;
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

}  // namespace

bool GenerateFilmStrip(const std::string& outDir) {
    // The edge print, one period tall: a frame number and a key mark.
    Frame print = MakeFrame(kWidth, kPeriod);
    const Rgb ink{0.62f, 0.45f, 0.16f};
    DrawBitmapText(print, "MRV", 63, 84, 1, ink);
    DrawBitmapText(print, "24", 66, 96, 1, ink);
    DrawBitmapText(print, "5212", 56, 204, 1, ink);

    Random random{0xF11A57121ull};
    Picture picture = MakePicture(kWidth, kHeight);
    std::vector<float> grain(size_t(kWidth) * kPeriod);
    for (float& g : grain) g = random.unit() - 0.5f;
    for (int y = 0; y < kHeight; ++y) {
        const int row = y % kPeriod;  // everything opaque repeats every period
        for (int x = 0; x < kWidth; ++x) {
            uint8_t* out = picture.at(x, y);
            const bool windowColumn = x >= kWindowLeft && x < kWindowRight;
            if (x >= kFilmRight) {
                out[0] = out[1] = out[2] = out[3] = 0;
                continue;
            }
            const bool gap = (y >= kWindowTop - 4 && y < kWindowTop) || (y >= kWindowBottom && y < kWindowBottom + 4);
            if (windowColumn && !gap) {
                out[0] = out[1] = out[2] = out[3] = 0;
                continue;
            }
            // the film base: near-black brown with faint grain and a worn edge
            const float g = grain[size_t(row) * kWidth + size_t(x)];
            float r = 0.085f + 0.012f * g, gr = 0.07f + 0.01f * g, b = 0.055f + 0.01f * g;
            const float edge = std::min(float(x), float(kFilmRight - 1 - x));
            const float lift = 0.03f * std::exp(-edge / 3);
            r += lift;
            gr += lift;
            b += lift;
            const Rgb printed = print.at(x, row);
            if (printed.r > 0) r = printed.r, gr = printed.g, b = printed.b;
            float alpha = 1;
            // the sprocket holes, clear, every kHolePitch rows on both edges
            const float holeY = float(row % kHolePitch) + 0.5f;
            for (const float cx : {kHoleLeftX, kHoleRightX}) {
                const float d = RoundedBox(float(x) + 0.5f, holeY, cx, kHolePitch * 0.5f, kHoleHalfW, kHoleHalfH,
                                           kHoleRadius);
                alpha = std::min(alpha, std::clamp(d + 0.5f, 0.0f, 1.0f));
                const float rim = std::clamp(1.5f - std::fabs(d - 1.5f), 0.0f, 1.0f);
                r += 0.05f * rim;
                gr += 0.045f * rim;
                b += 0.04f * rim;
            }
            out[0] = uint8_t(std::lround(std::clamp(r, 0.0f, 1.0f) * 255));
            out[1] = uint8_t(std::lround(std::clamp(gr, 0.0f, 1.0f) * 255));
            out[2] = uint8_t(std::lround(std::clamp(b, 0.0f, 1.0f) * 255));
            out[3] = uint8_t(std::lround(alpha * 255));
        }
    }
    return WritePng(outDir + "/filmstrip1.png", picture);
}

}  // namespace content
