// brevantis-effect-pictures: one picture per effect, all from the same test
// picture, for docs/effects/. Runs the program offscreen, draws the test
// picture into the scene target, applies each effect alone (the frame's
// bands[0] at 0.3, the uploaded bands silent) and writes the chain target at half size (640 x 360, 2 x 2 box
// filter, clamped to 0..1) as OUT/NN-name.png. Run from the build folder
// (it reads Shaders/ and Data/ there):
//   cd build && ./brevantis-effect-pictures ../docs/effects

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <stb/stb_image_write.h>

#include "app/offscreen_session.h"
#include "effect_pictures/test_picture.h"
#include "gfx/frame_constants.h"
#include "gfx/renderer.h"
#include "post/post_processor.h"

namespace {

// OUT/NN-name.png: 00-original, then each effect's number and name.
std::string PicturePath(const std::string& out, uint32_t effect) {
    const postEffects::Row* row = postEffects::Find(effect);
    char number[16];
    std::snprintf(number, sizeof number, "%02u-", unsigned(effect));
    return out + "/" + number + (row ? row->name : "original") + ".png";
}

bool WriteHalfSize(const std::string& path, int chainIndex) {
    std::vector<uint8_t> bytes;
    gpu::ReadBack(renderer.context.get(), postProcessor.chainTextures[chainIndex].get(), &bytes);
    std::vector<float> t(bytes.size() / 4);
    std::memcpy(t.data(), bytes.data(), t.size() * 4);
    if (t.size() < size_t(1280) * 720 * 4) return false;
    std::vector<uint8_t> out(640 * 360 * 3);
    for (int y = 0; y < 360; ++y)
        for (int x = 0; x < 640; ++x)
            for (int c = 0; c < 3; ++c) {
                float sum = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                        sum += t[((size_t(2 * y + dy) * 1280) + size_t(2 * x + dx)) * 4 + c];
                const float v = std::fmin(1.0f, std::fmax(0.0f, sum / 4));
                out[(size_t(y) * 640 + size_t(x)) * 3 + c] = uint8_t(std::lround(v * 255));
            }
    return stbi_write_png(path.c_str(), 640, 360, 3, out.data(), 640 * 3) != 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string out = argc > 1 ? argv[1] : ".";
    std::string error;
    if (!StartSession({0, 0, 1000, false, false}, &error)) {
        std::fprintf(stderr, "brevantis-effect-pictures: %s\n", error.c_str());
        return 1;
    }
    if (!postProcessor.compositeSet) postProcessor.create();
    DemoFrame frame{12345, 12.345f, {}, 0};
    UploadFrameConstants(frame.bands);  // silent bands in the frame constants
    frame.bands[0] = 0.3f;              // the frame the effects are applied at
    int status = 0;
    for (uint32_t effect = 0; effect <= postEffects::count && status == 0; ++effect) {
        BindSceneTarget();
        DrawEffectTestPicture();
        if (effect) postProcessor.apply(effect, frame);
        const std::string path = PicturePath(out, effect);
        if (!WriteHalfSize(path, postProcessor.chainPosition)) {
            std::fprintf(stderr, "brevantis-effect-pictures: cannot write %s\n", path.c_str());
            status = 1;
        }
    }
    postProcessor.release();
    EndSession();
    return status;
}
