// The release screenshots: Data/pictures/<releasePictures[i]> for every row
// of the release table, 960 x 480 JPEG, then Data/pictures/.stamp once all
// were written (the build waits for the stamp).
//
// The rows take their scenes from the era lists in table order (1991-1995,
// 1996-2001, 2002-2009, 2010-2017, 2018-2024). Before anything is drawn the
// lists are checked against the table: one scene per row, each in its
// release's era, and no scene type twice within ten years. The rows are
// then drawn on as many threads as the machine has cores, each row from its
// own seed, so the pictures do not depend on the thread count.

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "screens.h"
#include "script/release_table.h"

namespace content {
namespace {

// Checks the list of scenes, draws them in parallel and saves the frames as JPEG files.
// GenerateScreens gets one scene pointer per table row from CheckScenes, then its workers take row
// numbers from a shared counter, call the row's draw function and pass the frame to WriteFrame.
// Frames hold float colours that may run past 1; WriteFrame clamps them when it makes bytes. The
// colour, palette and scaling helpers outside the anonymous namespaces can be called from other
// sources, as periods.cpp does with ScaleToPicture.
constexpr int kWidth = 960, kHeight = 480;

}  // namespace

// The whole part of h * 6 picks the sixth of the colour wheel, and the fraction f moves one
// channel across it. With h = 0.5, s = 1, v = 1: i = 3, f = 0, q = 1, which gives {0, 1, 1}, cyan.
Rgb Hsv(float h, float s, float v) {
    h = Fract(h) * 6;
    const int i = int(h);
    const float f = h - float(i), p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
        case 0: return {v, t, p};
        case 1: return {q, v, p};
        case 2: return {p, v, t};
        case 3: return {p, q, v};
        case 4: return {t, p, v};
        default: return {v, p, q};
    }
}

// The order and number of draws from random are part of the result: a draw added or moved here
// changes this palette and whatever the caller draws afterwards. fire takes precedence over cyclic
// and uses one draw more.
Palette RowPalette(Random& random, bool cyclic, bool fire) {
    const float hue = random.unit(), spread = 0.08f + 0.3f * random.unit();
    if (fire) {
        // The second key's hue lies in -0.05..0.10, around red; in about three cases of ten 0.55
        // is added, which moves it to 0.50..0.65, a blue base under the same hot tip.
        const Rgb keys[] = {{0, 0, 0}, Hsv(hue * 0.15f - 0.05f + (random.unit() < 0.3f ? 0.55f : 0), 1, 0.6f),
                            Hsv(hue * 0.1f + 0.05f, 0.9f, 1), {1, 1, 0.6f}, {1, 1, 1}};
        return GradientPalette(keys, 5, false);
    }
    if (cyclic) {
        const Rgb keys[] = {Hsv(hue, 0.9f, 0.15f), Hsv(hue + spread, 0.85f, 0.9f), Hsv(hue + 2 * spread, 0.5f, 1),
                            Hsv(hue + 3 * spread, 0.9f, 0.6f)};
        return GradientPalette(keys, 4, true);
    }
    const Rgb keys[] = {Hsv(hue, 0.8f, 0.05f), Hsv(hue, 0.85f, 0.45f), Hsv(hue + spread, 0.7f, 0.85f),
                        Hsv(hue + 2 * spread, 0.25f, 1)};
    return GradientPalette(keys, 4, false);
}

Frame ScaleToPicture(const Frame& source, bool nearest) {
    Frame out = MakeFrame(kWidth, kHeight);
    const float sx = float(source.width) / kWidth, sy = float(source.height) / kHeight;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (nearest) {
                // From a 320-wide source sx is 1/3, so columns 0..2 read source column 0 and
                // column 959 reads 319.
                out.at(x, y) = source.at(int(float(x) * sx), int(float(y) * sy));
                continue;
            }
            // Pixel centres are mapped onto pixel centres, hence the two halves. From 320 columns,
            // x = 4 gives 4.5 / 3 - 0.5 = 1, while x = 0 gives -0.33 and is held at 0 so that the
            // edge isn't extrapolated.
            const float fx = std::max((float(x) + 0.5f) * sx - 0.5f, 0.0f), fy = std::max((float(y) + 0.5f) * sy - 0.5f, 0.0f);
            const int x0 = std::min(int(fx), source.width - 1), y0 = std::min(int(fy), source.height - 1);
            const int x1 = std::min(x0 + 1, source.width - 1), y1 = std::min(y0 + 1, source.height - 1);
            const float tx = fx - float(x0), ty = fy - float(y0);
            out.at(x, y) = Mix(Mix(source.at(x0, y0), source.at(x1, y0), tx), Mix(source.at(x0, y1), source.at(x1, y1), tx), ty);
        }
    return out;
}

// Levels must be above 1, or the division is by zero. With 32 levels, 0.5 becomes round(15.5) / 31
// = 16 / 31, about 0.516; both 0 and 1 stay exact.
void Quantise(Frame& f, float redLevels, float greenLevels, float blueLevels) {
    for (Rgb& p : f.pixels) {
        p.r = std::round(Clamp01(p.r) * (redLevels - 1)) / (redLevels - 1);
        p.g = std::round(Clamp01(p.g) * (greenLevels - 1)) / (greenLevels - 1);
        p.b = std::round(Clamp01(p.b) * (blueLevels - 1)) / (blueLevels - 1);
    }
}

namespace {

// The buffer is sized from width and height but filled by pixel count, so the two must agree, as
// they do in a frame from MakeFrame.
bool WriteFrame(const std::string& path, const Frame& f) {
    std::vector<uint8_t> bytes(size_t(f.width) * size_t(f.height) * 3);
    for (size_t i = 0; i < f.pixels.size(); ++i) {
        const Rgb& p = f.pixels[i];
        bytes[i * 3] = uint8_t(std::lround(Clamp01(p.r) * 255));
        bytes[i * 3 + 1] = uint8_t(std::lround(Clamp01(p.g) * 255));
        bytes[i * 3 + 2] = uint8_t(std::lround(Clamp01(p.b) * 255));
    }
    return WriteJpeg(path, f.width, f.height, bytes.data(), 90);
}

// The year that ends a caption.
int Year(int row) {
    // A caption under four characters, or one whose last four don't start with a number, yields 0,
    // which lies outside every era below.
    const char* caption = releaseCaptions[row];
    const size_t n = std::strlen(caption);
    return n >= 4 ? std::atoi(caption + n - 4) : 0;
}

// The era lists joined in table order, checked against the table.
bool CheckScenes(std::vector<const ReleaseScene*>* scenes) {
    struct Era {
        const ReleaseScene* list;
        int count, firstYear, lastYear;
    };
    const Era eras[] = {{kOldschoolScenes, kOldschoolSceneCount, 1991, 1995},
                        {kSoftware3dScenes, kSoftware3dSceneCount, 1996, 2001},
                        {kShaderScenes, kShaderSceneCount, 2002, 2009},
                        {kRaymarchScenes, kRaymarchSceneCount, 2010, 2017},
                        {kModernScenes, kModernSceneCount, 2018, 2024}};
    bool ok = true;
    for (const Era& era : eras)
        for (int i = 0; i < era.count; ++i) {
            // The next row is the number of scenes gathered so far, so the vector must come in
            // empty. The row test below keeps Year inside the table when the lists are too long.
            const int row = int(scenes->size());
            if (row < kReleaseCount && (Year(row) < era.firstYear || Year(row) > era.lastYear)) {
                std::fprintf(stderr, "content: scene %s is for %d-%d but row %d is from %d\n", era.list[i].type,
                             era.firstYear, era.lastYear, row, Year(row));
                ok = false;
            }
            scenes->push_back(&era.list[i]);
        }
    // This must come before the pair check, which indexes scenes by table row.
    if (int(scenes->size()) != kReleaseCount) {
        std::fprintf(stderr, "content: %zu scenes for %d releases\n", scenes->size(), kReleaseCount);
        return false;
    }
    // The inner loop stops at the first row ten or more years later, so it relies on years not
    // falling down the table. A type used in 1996 clashes with 2005 but may return in 2006.
    for (int i = 0; i < kReleaseCount; ++i)
        for (int j = i + 1; j < kReleaseCount && Year(j) - Year(i) < 10; ++j)
            if (std::strcmp((*scenes)[size_t(i)]->type, (*scenes)[size_t(j)]->type) == 0) {
                std::fprintf(stderr, "content: rows %d and %d (%d, %d) share the scene type %s\n", i, j, Year(i),
                             Year(j), (*scenes)[size_t(i)]->type);
                ok = false;
            }
    return ok;
}

}  // namespace

Frame MakeFrame(int width, int height) {
    Frame f;
    f.width = width;
    f.height = height;
    f.pixels.assign(size_t(width) * size_t(height), Rgb{});
    return f;
}

// Without wrap, entry 255 lands exactly on the last key, and count must be at least 2. With wrap,
// the last key blends back into the first: four keys get 64 entries each, and entry 255 is at
// 3.98, just short of key 0, so cycling shows no jump.
Palette GradientPalette(const Rgb* keys, int count, bool wrap) {
    Palette p;
    const int spans = wrap ? count : count - 1;
    for (int i = 0; i < 256; ++i) {
        const float position = float(i) / (wrap ? 256.0f : 255.0f) * float(spans);
        const int k = std::min(int(position), spans - 1);
        p.colours[i] = Mix(keys[k], keys[(k + 1) % count], position - float(k));
    }
    return p;
}

bool GenerateScreens(const std::string& outDir) {
    const std::string dir = outDir + "/pictures";
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) {
        std::fprintf(stderr, "content: cannot create %s\n", dir.c_str());
        return false;
    }
    std::vector<const ReleaseScene*> scenes;
    if (!CheckScenes(&scenes)) return false;

    std::atomic<int> next{0};
    std::atomic<bool> ok{true};
    auto work = [&] {
        // The atomic increment hands a row to exactly one worker, and a slow scene doesn't hold up
        // the others. A failed row clears ok but the remaining rows are still drawn.
        for (int row = next++; row < kReleaseCount; row = next++) {
            std::string name;
            for (wchar_t c : releasePictures[row]) name += c > 0 && c < 128 ? char(c) : '_';
            const Frame picture = scenes[size_t(row)]->draw(0x4D52560000ull + uint64_t(row) * 7919, Year(row));
            if (picture.width != kWidth || picture.height != kHeight || !WriteFrame(dir + "/" + name, picture))
                ok = false;
        }
    };
    std::vector<std::thread> threads;
    // hardware_concurrency may return 0, so at least one worker is assured; the upper limit is 8.
    // The calling thread is one of them, hence the loop from 1.
    const unsigned cores = std::max(1u, std::min(std::thread::hardware_concurrency(), 8u));
    for (unsigned i = 1; i < cores; ++i) threads.emplace_back(work);
    work();
    // The workers use this function's locals by reference, so they must be joined before ok is
    // judged or the function returns.
    for (std::thread& t : threads) t.join();
    if (!ok) return false;
    std::ofstream stamp(dir + "/.stamp", std::ios::trunc);
    stamp << kReleaseCount << " pictures\n";
    return bool(stamp);
}

}  // namespace content
