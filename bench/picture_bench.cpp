// Loading the strip's 89 pictures: 89 JPEGs of 960 x 480 written to a
// temporary directory first, then each iteration loads all of them with
// LoadPictureTexture (read, decode, texture, view) and releases them.
// Run from the build directory: cd build && bench/picture_bench

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/offscreen_session.h"
#include "gfx/renderer.h"
#include "gfx/textures.h"
#include "platform/os/os.h"

#include <stb/stb_image_write.h>

namespace {

constexpr int kPictures = 89, kWidth = 960, kHeight = 480;

// Screenshot-like content: gradients with a pattern that changes per picture.
std::vector<std::wstring> WritePictures(const std::filesystem::path& directory) {
    std::filesystem::create_directories(directory);
    std::vector<std::wstring> names;
    std::vector<uint8_t> rgb(size_t(kWidth) * kHeight * 3);
    for (int n = 0; n < kPictures; ++n) {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                uint8_t* p = &rgb[(size_t(y) * kWidth + size_t(x)) * 3];
                p[0] = uint8_t(x * 255 / kWidth);
                p[1] = uint8_t(y * 255 / kHeight);
                p[2] = uint8_t(128 + 127 * std::sin((x + y * n) * 0.05));
            }
        const std::string path = (directory / ("release" + std::to_string(n) + ".jpg")).string();
        stbi_write_jpg(path.c_str(), kWidth, kHeight, 3, rgb.data(), 90);
        names.emplace_back(path.begin(), path.end());
    }
    return names;
}

void Load89Pictures(benchmark::State& state) {
    const std::filesystem::path directory =
        std::filesystem::temp_directory_path() / ("picture_bench_" + std::to_string(::getpid()));
    const std::vector<std::wstring> names = WritePictures(directory);
    std::string error;
    if (!StartSession({}, &error)) {
        state.SkipWithError(error.c_str());
        std::filesystem::remove_all(directory);
        return;
    }
    std::vector<gpu::Ptr<gpu::ShaderResourceView>> views(kPictures);
    for (auto _ : state) {
        for (int n = 0; n < kPictures; ++n)
            if (LoadPictureTexture(names[size_t(n)].c_str(), &views[size_t(n)]) != 0)
                state.SkipWithError("a picture did not load");
        state.PauseTiming();
        for (auto& view : views) view.release();
        state.ResumeTiming();
    }
    EndSession();
    std::filesystem::remove_all(directory);
}

}  // namespace

BENCHMARK(Load89Pictures)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK_MAIN();
