// PlanFrame: the frame's one look at the whole list before it runs. Every
// decision that depends on what comes later in the list is made here and
// written into the commands; the executor then runs each command alone.

#include <algorithm>

#include "commands/frame_commands.h"
#include "draw2d/layout.h"
#include "post/post_processor.h"

namespace {

// False for a picture wholly beyond an edge of the layout, which draws no pixel.
bool OnScreen(const Picture& p) {
    return std::max(p.x, p.x + p.width) > 0 && std::min(p.x, p.x + p.width) < layoutWidth &&
           std::max(p.y, p.y + p.height) > 0 && std::min(p.y, p.y + p.height) < layoutHeight;
}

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

// The part of the layout the background at `background` may leave undrawn
// (PlanFrame); empty when another command comes first, the effect after it
// ends the frame or bursts.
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

void PlanFrame(CommandList& list, const Capabilities& can) {
    SkipHiddenWork(list, can);
    const size_t fused = FusedEffect(list);
    const Background* lastBackground = nullptr;  // the draw just before, depth switches aside
    for (size_t i = 0; i < list.size(); ++i) {
        if (auto* open = std::get_if<OpenScene>(&list[i])) open->scaled = false;
        if (auto* picture = std::get_if<Picture>(&list[i]))
            picture->loadFirst = picture->slot < pictureSlotCount && can.queued[picture->slot] && OnScreen(*picture);
        if (auto* effect = std::get_if<Effect>(&list[i])) {
            effect->toBackBuffer = i == fused;
            effect->hidden = i == fused ? LayoutBox{} : HiddenBox(list, i);
            effect->undrawn = lastBackground ? lastBackground->hole : LayoutBox{};
        }
        if (auto* background = std::get_if<Background>(&list[i])) {
            background->hole = BackgroundHole(list, i, fused);
            lastBackground = background;
        } else if (!std::holds_alternative<DepthTest>(list[i])) {
            lastBackground = nullptr;
        }
    }
    if (fused == list.size()) return;
    for (size_t i = fused; i-- > 0;) {
        if (auto* open = std::get_if<OpenScene>(&list[i])) {
            open->scaled = true;
            break;
        }
    }
}
