// RunCommands and the assets the commands name.
//
// Each command maps onto the drawing layers below: clears and the
// composite on the renderer's back buffer, the scene's draws on the 2D
// primitives and text, effects on the post-processor. The blend state is a
// property of each draw here: the executor binds opaque or alpha blending
// before a draw that needs it, and only when the bound one differs.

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

// False for a picture wholly beyond an edge of the layout, which draws no pixel.
bool OnScreen(const Picture& p) {
    return std::max(p.x, p.x + p.width) > 0 && std::min(p.x, p.x + p.width) < layoutWidth &&
           std::max(p.y, p.y + p.height) > 0 && std::min(p.y, p.y + p.height) < layoutHeight;
}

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

enum class Blend { unknown, opaque, alpha };

// The part of the layout that opaque pictures drawn after the effect at
// `effect`, before anything reads the scene again (the next effect or the
// composite), cover: pictures of the first one's x and width, the longest
// unbroken run of them on the layout (the strip's column, whole, rising into
// the screen or leaving it). What the effect would write there is
// overwritten unread. Empty when there are none.
LayoutBox HiddenBox(const CommandList& list, size_t effect) {
    const Picture* first = nullptr;
    float top = 0, bottom = 0;  // the run followed
    LayoutBox longest;
    const auto keep = [&] {
        const float shownTop = std::max(0.0f, top), shownBottom = std::min(float(layoutHeight), bottom);
        if (shownBottom - shownTop > longest.bottom - longest.top) {
            longest.top = shownTop;
            longest.bottom = shownBottom;
        }
    };
    for (size_t i = effect + 1; i < list.size(); ++i) {
        if (std::holds_alternative<Effect>(list[i]) || std::holds_alternative<Composite>(list[i]) ||
            std::holds_alternative<OpenScene>(list[i]))
            break;
        const Picture* picture = std::get_if<Picture>(&list[i]);
        if (!picture || picture->alphaBlend || picture->width <= 0 || picture->height <= 0) continue;
        if (!first) {
            first = picture;
            top = picture->y;
            bottom = picture->y + picture->height;
            continue;
        }
        if (picture->x != first->x || picture->width != first->width) continue;
        if (picture->y <= bottom && picture->y + picture->height >= top) {
            top = std::min(top, picture->y);
            bottom = std::max(bottom, picture->y + picture->height);
        } else {
            keep();
            top = picture->y;
            bottom = picture->y + picture->height;
        }
    }
    if (!first) return {};
    keep();
    if (longest.bottom <= longest.top) return {};
    longest.columns = {first->x, first->x + first->width};
    return longest;
}

// The part of the layout the background may leave undrawn: the middle of
// the box that opaque pictures cover after the chromatic aberration drawn
// next, farther in from its edges than the aberration reads beside, above
// or below it (no pixel under the box shows, and the aberration skips it);
// at the layout's top and bottom edges it reaches the edge. Empty when
// another command comes first, that effect ends the frame or it bursts.
LayoutBox BackgroundHole(const CommandList& list, size_t background, size_t fused) {
    size_t next = background + 1;
    while (next < list.size() && std::holds_alternative<DepthTest>(list[next])) ++next;
    const Effect* effect = next < list.size() ? std::get_if<Effect>(&list[next]) : nullptr;
    if (!effect || effect->number != uint32_t(PostEffect::ChromaticAberration) || effect->opening ||
        next == fused)
        return {};
    const LayoutBox box = HiddenBox(list, next);
    LayoutBox hole;
    hole.columns = {box.columns.left + aberrationReach, box.columns.right - aberrationReach};
    hole.top = box.top > 0 ? box.top + aberrationReach : 0;
    hole.bottom = box.bottom < layoutHeight ? box.bottom - aberrationReach : layoutHeight;
    return hole.columns.left < hole.columns.right && hole.top < hole.bottom ? hole : LayoutBox{};
}

// The run of one list: the frame it draws and the blend state bound.
struct Run {
    const CommandList& list;
    const DemoFrame& frame;
    size_t fused;      // the effect that writes the back buffer; the list's size for none
    float sceneScale;  // the scene's scale this frame
    size_t at = 0;     // the command running
    Blend blend = Blend::unknown;
    LayoutBox undrawn;  // the background's hole, for the effect after it

    void Bind(bool alpha) {
        const Blend wanted = alpha ? Blend::alpha : Blend::opaque;
        if (blend == wanted) return;
        SetAlphaBlend(alpha);
        blend = wanted;
    }

    void operator()(const ClearBackBuffer& c) {
        gpu::DeviceContext* context = renderer.context.get();
        const float black[4] = {0, 0, 0, 0};
        if (c.clear) gpu::ClearRenderTargetView(context, renderer.backBufferView.get(), black);
        gpu::ClearDepthStencilView(context, renderer.depthView.get(), gpu::CLEAR_DEPTH, 1.0f, 0);
    }
    void operator()(const OpenScene& c) { BindSceneTarget(c.clear, sceneScale); }
    void operator()(const Background& c) {
        Bind(false);
        const float constants[4] = {c.parameter, 0, 0, 0};
        WriteConstants(backgroundSet.get(), constants);
        undrawn = BackgroundHole(list, at, fused);
        const PixelSpan columns = postProcessor.scenePixels(undrawn.columns);
        const PixelSpan rows = postProcessor.scenePixelRows(undrawn.top, undrawn.bottom);
        if (columns.left >= columns.right || rows.left >= rows.right) {
            undrawn = {};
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
        Bind(c.alphaBlend);
        gpu::ShaderResourceView* texture = c.slot < pictureSlotCount ? pictureSlots[c.slot].get() : nullptr;
        static const PictureInk whole{};
        DrawInked(texture, c, c.alphaBlend && c.slot < pictureSlotCount ? pictureInk[c.slot] : whole);
    }
    void operator()(const Text& c) {
        DrawText(c.fontSlot, c.text, c.x, c.baseline, c.alpha,
                 c.align == TextAlign::centre ? textAlignCentre : textAlignLeft);
        if (draw2d.textSet) blend = Blend::opaque;  // text leaves opaque blending bound
    }
    void operator()(const Fade& c) {
        DrawFadeColour(c.colour);
        if (draw2d.colorSet) blend = Blend::opaque;  // so does the fade
    }
    void operator()(const Effect& c) {
        Bind(false);
        postProcessor.apply(c.number, frame, at == fused, at == fused ? LayoutBox{} : HiddenBox(list, at),
                            undrawn, c.opening);
        undrawn = {};
    }
    void operator()(const Composite&) {
        Bind(false);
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

// The last effect of the list's last scene when a composite closes that
// scene and every effect in it reads a scaled scene; list.size() otherwise.
size_t FusedEffect(const CommandList& list) {
    size_t composite = list.size();
    for (size_t i = list.size(); i-- > 0;) {
        if (std::holds_alternative<Composite>(list[i])) {
            composite = i;
            break;
        }
    }
    size_t fused = list.size();
    for (size_t i = composite; i-- > 0;) {
        if (std::holds_alternative<OpenScene>(list[i])) break;
        const Effect* effect = std::get_if<Effect>(&list[i]);
        if (!effect) continue;
        if (!ReadsScaledScene(effect->number)) return list.size();
        if (fused == list.size()) fused = i;
    }
    return composite == list.size() ? list.size() : fused;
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
    return {backgroundSet && backgroundSet->pixelShader, bool(draw2d.colorSet),
            postProcessor.compositeFillsBackBuffer()};
}

float RunCommands(CommandList& list, const DemoFrame& frame, std::vector<CommandCost>* costs) {
    SkipHiddenWork(list, CurrentCapabilities());
    for (const Command& command : list) {
        const Picture* picture = std::get_if<Picture>(&command);
        if (picture && picture->slot < pictureSlotCount && !queuedPaths[picture->slot].empty() &&
            OnScreen(*picture))
            LoadQueued(picture->slot);
    }
    UploadFrameConstants(frame.bands);
    const size_t fused = FusedEffect(list);
    const float scale = fused < list.size() ? std::min(1.0f, std::max(0.5f, renderScale)) : 1.0f;
    Run run{list, frame, fused, scale, 0, Blend::unknown, {}};
    for (size_t i = 0; i < list.size(); ++i) {
        run.at = i;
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
    if (run.blend == Blend::alpha) SetAlphaBlend(false);
    return scale;
}
