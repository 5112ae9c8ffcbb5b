// RunCommands and the assets the commands name.
//
// Each command maps onto the drawing layers below: clears and the
// composite on the renderer's back buffer, the scene's draws on the 2D
// primitives and text, effects on the post-processor. The blend state is a
// property of each draw here: the executor binds opaque or alpha blending
// before each draw that needs it (the gpu layer drops a bind of the state
// already bound), and leaves opaque blending bound after the list.

#include "commands/executor.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "draw2d/draw2d.h"
#include "draw2d/layout.h"
#include "draw2d/primitives.h"
#include "draw2d/text.h"
#include "gfx/frame_constants.h"
#include "gfx/program_shaders.h"
#include "gfx/renderer.h"
#include "gfx/textures.h"
#include "post/post_processor.h"

ShaderSetPtr backgroundSet;
gpu::Ptr<gpu::ShaderResourceView> pictureSlots[pictureSlotCount];
PictureInk pictureInk[pictureSlotCount];
float renderScale = 1;

namespace {

// The paths of the pictures queued and not loaded yet; empty for the others.
std::wstring queuedPaths[pictureSlotCount];

void LoadQueued(int slot) {
    const std::wstring path = std::move(queuedPaths[slot]);
    queuedPaths[slot].clear();
    LoadPictureTexture(path.c_str(), &pictureSlots[slot], &pictureInk[slot]);
}

// A picture drawn as the parts of it that hold ink, when it is blended:
// pixels beyond them would blend texels of alpha 0, which leave the colour
// under them as it is (they would only clear the target's alpha, which
// nothing reads after the film frames and logos). An opaque picture, one of
// unknown ink and a mirrored texture rectangle are drawn whole.
void DrawInked(gpu::ShaderResourceView* texture, const Picture& c, const PictureInk& ink) {
    const float du = c.uRight - c.uLeft, dv = c.vBottom - c.vTop;
    if (ink.whole || !(du > 0) || !(dv > 0)) {
        DrawPicture(texture, {c.x, c.y, c.width, c.height}, c.colour, {c.uLeft, c.vTop, c.uRight, c.vBottom});
        return;
    }
    for (int i = 0; i < ink.count; ++i) {
        const PictureInk::Rect& r = ink.rects[i];
        const float uLeft = std::max(r.uLeft, c.uLeft), uRight = std::min(r.uRight, c.uRight);
        const float vTop = std::max(r.vTop, c.vTop), vBottom = std::min(r.vBottom, c.vBottom);
        if (!(uLeft < uRight) || !(vTop < vBottom)) continue;
        const float left = c.x + (uLeft - c.uLeft) / du * c.width;
        const float right = c.x + (uRight - c.uLeft) / du * c.width;
        const float top = c.y + (vTop - c.vTop) / dv * c.height;
        const float bottom = c.y + (vBottom - c.vTop) / dv * c.height;
        DrawPicture(texture, {left, top, right - left, bottom - top}, c.colour, {uLeft, vTop, uRight, vBottom});
    }
}

// The run of one planned list: the frame it draws and the scale of its scene.
struct Run {
    const DemoFrame& frame;
    float renderScale;     // a scaled scene's scale this frame
    float sceneScale = 1;  // the scale the last scene opened at

    void operator()(const ClearBackBuffer& c) {
        gpu::DeviceContext* context = renderer.context.get();
        const float black[4] = {0, 0, 0, 0};
        if (c.clear) gpu::ClearRenderTargetView(context, renderer.backBufferView.get(), black);
        gpu::ClearDepthStencilView(context, renderer.depthView.get(), gpu::CLEAR_DEPTH, 1.0f, 0);
    }
    void operator()(const OpenScene& c) {
        sceneScale = c.scaled ? renderScale : 1;
        BindSceneTarget(c.clear, sceneScale);
    }
    void operator()(const Background& c) {
        SetAlphaBlend(false);
        const float constants[4] = {c.parameter, 0, 0, 0};
        WriteConstants(backgroundSet.get(), constants);
        const PixelSpan columns = postProcessor.scenePixels(c.hole.columns);
        const PixelSpan rows = postProcessor.scenePixelRows(c.hole.top, c.hole.bottom);
        if (columns.left >= columns.right || rows.left >= rows.right) {
            DrawFullScreenQuad(backgroundSet.get());
            return;
        }
        gpu::DeviceContext* context = renderer.context.get();
        gpu::Rect around[4];
        const int parts = PartsAround(columns, rows, postProcessor.sceneWidth, postProcessor.sceneHeight, around);
        for (int i = 0; i < parts; ++i) {
            gpu::RSSetScissorRects(context, 1, &around[i]);
            DrawFullScreenQuad(backgroundSet.get());
        }
        gpu::RSSetScissorRects(context, 0, nullptr);
    }
    void operator()(const Picture& c) {
        SetAlphaBlend(c.alphaBlend);
        gpu::ShaderResourceView* texture = c.slot < pictureSlotCount ? pictureSlots[c.slot].get() : nullptr;
        static const PictureInk whole{};
        DrawInked(texture, c, c.alphaBlend && c.slot < pictureSlotCount ? pictureInk[c.slot] : whole);
    }
    void operator()(const Text& c) {
        DrawText(c.fontSlot, c.text, c.x, c.baseline, c.alpha,
                 c.align == TextAlign::centre ? textAlignCentre : textAlignLeft);
    }
    void operator()(const Fade& c) {
        DrawFadeColour(c.colour);
    }
    void operator()(const Effect& c) {
        SetAlphaBlend(false);
        postProcessor.apply(c.number, frame, EffectPass{c.opening, c.toBackBuffer, c.hidden, c.undrawn});
    }
    void operator()(const Composite&) {
        SetAlphaBlend(false);
        postProcessor.composite();
    }
    void operator()(const DepthTest& c) { SetDepthTest(c.on); }
};

struct Stamp {
    double wallMs, cpuMs;
};

Stamp Now() {
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    const double wall =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
    return {wall, double(cpu.tv_sec) * 1e3 + double(cpu.tv_nsec) / 1e6};
}

}  // namespace

void LoadBackground() {
    backgroundSet = LoadShaderSet(programShaders::kBackground.source,
                                  programShaders::kBackground.pixelEntry,
                                  programShaders::kBackground.vertexEntry, quadLayout, 2, 16);
}

void LoadPicture(int slot, const wchar_t* path) {
    if (slot < 0 || slot >= pictureSlotCount) return;
    queuedPaths[slot].clear();
    LoadPictureTexture(path, &pictureSlots[slot], &pictureInk[slot]);
}

void QueuePicture(int slot, const wchar_t* path) {
    if (slot < 0 || slot >= pictureSlotCount) return;
    pictureSlots[slot].release();
    pictureInk[slot] = PictureInk{};
    queuedPaths[slot] = path;
}

bool LoadNextQueuedPicture() {
    for (int slot = 0; slot < pictureSlotCount; ++slot) {
        if (queuedPaths[slot].empty()) continue;
        LoadQueued(slot);
        return true;
    }
    return false;
}

void ReleaseShowAssets() {
    backgroundSet.reset();
    for (auto& picture : pictureSlots) picture.release();
    for (auto& ink : pictureInk) ink = PictureInk{};
    for (auto& path : queuedPaths) path.clear();
}

Capabilities CurrentCapabilities() {
    Capabilities can{backgroundSet && backgroundSet->pixelShader, bool(draw2d.colorSet),
                     postProcessor.compositeFillsBackBuffer()};
    for (int slot = 0; slot < pictureSlotCount; ++slot) can.queued[size_t(slot)] = !queuedPaths[slot].empty();
    return can;
}

float RunCommands(CommandList& list, const DemoFrame& frame, std::vector<CommandCost>* costs) {
    PlanFrame(list, CurrentCapabilities());
    for (const Command& command : list) {
        const Picture* picture = std::get_if<Picture>(&command);
        if (picture && picture->loadFirst && !queuedPaths[picture->slot].empty()) LoadQueued(picture->slot);
    }
    UploadFrameConstants(frame.bands);
    Run run{frame, std::min(1.0f, std::max(0.5f, renderScale))};
    for (size_t i = 0; i < list.size(); ++i) {
        if (!costs) {
            std::visit(run, list[i]);
            continue;
        }
        gpu::Finish(renderer.context.get());
        const Stamp start = Now();
        std::visit(run, list[i]);
        gpu::Finish(renderer.context.get());
        const Stamp end = Now();
        costs->push_back({list[i], end.wallMs - start.wallMs, end.cpuMs - start.cpuMs});
    }
    // What follows the list (the overlay) finds opaque blending bound, as after every frame.
    SetAlphaBlend(false);
    return run.sceneScale;
}
