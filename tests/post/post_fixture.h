// The real program started offscreen with its post-processor, a test
// picture drawn into the scene target, and read-back of chain targets.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "app/frame_at_time.h"
#include "draw2d/primitives.h"
#include "effect_pictures/test_picture.h"
#include "gfx/frame_constants.h"
#include "gfx/renderer.h"
#include "gfx/shader_set.h"
#include "post/post_processor.h"

class PostTest : public FrameAtTime {
protected:
    void SetUp() override {
        FrameAtTime::SetUp();
        if (HasFatalFailure()) return;
        if (!postProcessor.compositeSet) postProcessor.create();
        ASSERT_TRUE(postProcessor.chainResourceViews[13]);
        frame = {12345, 12.345f, {}, 0};
        UploadFrameConstants(frame.bands);  // as the executor does once per frame
    }

    void TearDown() override {
        postProcessor.release();
        FrameAtTime::TearDown();
    }

    DemoFrame frame{};  // the frame the effects are applied at

    static void Rect(float x, float y, float w, float h, float r, float g, float b) {
        const float colour[4] = {r, g, b, 1};
        DrawRect(x, y, w, h, colour);
    }

    // A picture with flat areas, edges, colours, a gradient of stripes and
    // one bright spot: the one docs/effects shows.
    static void DrawTestPicture() { DrawEffectTestPicture(); }

    // The chain target's texels, 4 floats each, top row first.
    static std::vector<float> Chain(int index) {
        std::vector<uint8_t> bytes;
        gpu::ReadBack(renderer.context.get(), postProcessor.chainTextures[index].get(), &bytes);
        std::vector<float> texels(bytes.size() / 4);
        std::memcpy(texels.data(), bytes.data(), texels.size() * 4);
        return texels;
    }

    static const float* Texel(const std::vector<float>& t, int x, int y) {
        return &t[(size_t(y) * 1280 + size_t(x)) * 4];
    }

    static void Fill(int index, float value) {
        const float colour[4] = {value, value, value, value};
        gpu::ClearRenderTargetView(renderer.context.get(),
                                   postProcessor.chainTargetViews[index].get(), colour);
    }

    static double Variance(const std::vector<float>& t) {
        double sum = 0, squares = 0;
        const size_t n = t.size() / 4;
        for (size_t i = 0; i < n; ++i) {
            const double l = t[i * 4] + t[i * 4 + 1] + t[i * 4 + 2];
            sum += l;
            squares += l * l;
        }
        return squares / double(n) - (sum / double(n)) * (sum / double(n));
    }
};
