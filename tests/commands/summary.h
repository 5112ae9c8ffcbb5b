// A command list written as one line of words, runs of one word joined
// ("picture*89"), so that a test reads what a frame draws at a glance.
#pragma once

#include <string>
#include <variant>

#include "commands/frame_commands.h"

inline std::string Word(const Command& c) {
    if (const auto* clear = std::get_if<ClearBackBuffer>(&c)) return clear->clear ? "clear" : "depth-clear";
    if (const auto* open = std::get_if<OpenScene>(&c)) return open->clear ? "open+clear" : "open";
    if (std::holds_alternative<Background>(c)) return "background";
    if (const auto* picture = std::get_if<Picture>(&c)) return picture->alphaBlend ? "blended" : "picture";
    if (std::holds_alternative<Text>(c)) return "text";
    if (std::holds_alternative<Fade>(c)) return "fade";
    if (const auto* effect = std::get_if<Effect>(&c)) return "effect" + std::to_string(effect->number);
    if (std::holds_alternative<Composite>(c)) return "composite";
    return std::get<DepthTest>(c).on ? "depth-on" : "depth-off";
}

inline std::string Summary(const CommandList& list) {
    std::string out, last;
    int run = 0;
    auto flush = [&] {
        if (run == 0) return;
        if (!out.empty()) out += ' ';
        out += last;
        if (run > 1) out += '*' + std::to_string(run);
    };
    for (const Command& c : list) {
        const std::string word = Word(c);
        if (word == last) {
            ++run;
            continue;
        }
        flush();
        last = word;
        run = 1;
    }
    flush();
    return out;
}
