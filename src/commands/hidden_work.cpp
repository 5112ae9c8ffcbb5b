// SkipHiddenWork: the first step of the frame's plan (plan.cpp), which
// drops the work nobody sees (the hidden background, the scene clear under
// it, the back-buffer clear under a full composite).

#include <algorithm>

#include "commands/frame_commands.h"

namespace {

// A command that draws into the scene (and so is hidden by an opaque fade
// drawn after it in the same scene).
bool DrawsIntoScene(const Command& c) {
    return std::holds_alternative<Background>(c) || std::holds_alternative<Picture>(c) ||
           std::holds_alternative<Text>(c) || std::holds_alternative<Fade>(c) ||
           std::holds_alternative<Effect>(c);
}

bool OpaqueFade(const Command& c, const Capabilities& can) {
    const Fade* fade = std::get_if<Fade>(&c);
    return fade && can.fade && fade->colour[3] >= 1;
}

}  // namespace

void SkipHiddenWork(CommandList& list, const Capabilities& can) {
    // The last opaque fade of each scene hides every scene draw before it.
    size_t sceneStart = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        if (std::holds_alternative<OpenScene>(list[i])) sceneStart = i + 1;
        if (!OpaqueFade(list[i], can)) continue;
        const auto first = list.begin() + std::ptrdiff_t(sceneStart);
        const auto fade = list.begin() + std::ptrdiff_t(i);
        const auto kept = std::remove_if(first, fade, DrawsIntoScene);
        i -= size_t(fade - kept);
        list.erase(kept, fade);
    }

    bool composite = false;
    for (size_t i = list.size(); i-- > 0;) {
        if (std::holds_alternative<Composite>(list[i])) composite = true;
        if (auto* clear = std::get_if<ClearBackBuffer>(&list[i]))
            clear->clear = clear->clear && !(composite && can.compositeFillsBackBuffer);
        auto* open = std::get_if<OpenScene>(&list[i]);
        if (!open) continue;
        for (size_t j = i + 1; j < list.size(); ++j) {
            if (std::holds_alternative<DepthTest>(list[j])) continue;
            if (std::holds_alternative<Background>(list[j]) && can.background) open->clear = false;
            break;
        }
    }
}
