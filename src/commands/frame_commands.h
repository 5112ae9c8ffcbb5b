// The frame as a value: the list of commands that says what one frame draws
// and into which target, in drawing order. The script builds it from the
// frame record alone; the executor (commands/executor.h) runs it. Plain
// data: no device object, no pointer into drawing state; a picture is named
// by its slot number, a text by a pointer to constant characters.
//
// The script fills in what each command draws; PlanFrame, before the list
// runs, fills in the fields marked "planned": every decision that needs a
// look at the rest of the list.
//
// Targets: ClearBackBuffer and Composite write the back buffer; everything
// between OpenScene and Composite draws into the scene, the picture chain's
// current target (an Effect moves it one target on), except that the
// executor may let the scene's last effect write the back buffer itself, and
// what follows it then draws there (commands/executor.h).
#pragma once

#include <bitset>
#include <cstdint>
#include <variant>
#include <vector>

#include "draw2d/layout.h"

// The back buffer to black and the depth buffer to 1. clear false: the back
// buffer is left as it is (the depth buffer is still cleared).
struct ClearBackBuffer {
    bool clear = true;
};
// Opens the picture chain at its first target, cleared to transparent black
// unless clear is false.
struct OpenScene {
    bool clear = true;
    // Planned: the scene may be drawn at the executor's render scale (its
    // last effect writes the back buffer and every effect of it reads a
    // scaled scene).
    bool scaled = false;
};
// The background shader over the whole scene, opaquely; parameter is its
// one constant (elapsed ms / 5000).
struct Background {
    float parameter;
    // Planned: the part of the layout it may leave undrawn (no pixel under
    // it shows); empty for none.
    LayoutBox hole = {};
};
// A picture slot's texture over a layout rectangle, each texel multiplied by
// colour; the texture rectangle part; alpha-blended or opaque. An empty slot
// draws transparent black.
struct Picture {
    uint16_t slot;
    float x, y, width, height;
    float colour[4];
    float uLeft = 0, vTop = 0, uRight = 1, vBottom = 1;
    bool alphaBlend = false;
    // Planned: the slot's picture is queued and this draw shows it, so it is
    // loaded before the frame runs.
    bool loadFirst = false;
};
enum class TextAlign : uint8_t { left, centre };
// A line (or two, split at "*") of text in a font slot, white at alpha.
struct Text {
    uint8_t fontSlot;
    const char* text;
    float x, baseline;
    float alpha;
    TextAlign align;
};
// A full-screen colour, alpha-blended over the scene.
struct Fade {
    float colour[4];
};
// One post-processing effect (a PostEffect number) over the scene.
// `opening`: the frame lies in the 300 ms that open a section after the
// intro (or a little beyond). The chromatic aberration then bursts and reads
// farther than aberrationReach; the tape tears. Without it the tape draws
// its steady set.
struct Effect {
    uint32_t number;
    bool opening = false;
    // Planned: this effect ends the scene and writes the back buffer itself
    // (PostProcessor::apply's toBackBuffer).
    bool toBackBuffer = false;
    // Planned: the layout box that opaque pictures drawn next cover, left
    // unwritten; and the background's hole, which holds no picture.
    LayoutBox hidden = {}, undrawn = {};
};
// The scene's current picture, letterboxed, over the back buffer; closes
// the chain.
struct Composite {};
// The depth test off or on for what follows (the test-mode frame).
struct DepthTest {
    bool on;
};

using Command =
    std::variant<ClearBackBuffer, OpenScene, Background, Picture, Text, Fade, Effect, Composite, DepthTest>;
using CommandList = std::vector<Command>;

// Picture slots the executor holds; the script numbers its pictures below this.
constexpr int pictureSlotCount = 96;

// What the device can draw this frame, for the passes below.
struct Capabilities {
    bool background;           // the background shader set is complete
    bool fade;                 // the fade's colour shader set is there
    bool compositeFillsBackBuffer;  // the composite covers every back-buffer pixel
    std::bitset<pictureSlotCount> queued = {};  // slots whose picture waits to be loaded
};

// Dropping what changes no pixel, before the list runs: every scene command
// drawn before an opaque fade that can be drawn is dropped (the fade
// overwrites all it drew); the scene's clear is skipped when its first draw
// is a background that can be drawn (which overwrites the whole scene); the
// back buffer's clear is skipped when a composite follows that fills it.
// Only work that changes no pixel is removed; the order stays.
void SkipHiddenWork(CommandList& list, const Capabilities& can);

// The frame's one planning pass, run before anything is drawn: SkipHiddenWork,
// then each planned field of the list. The last effect of the last scene,
// when a composite closes that scene and every effect in it reads a scaled
// scene (ReadsScaledScene), writes the back buffer (toBackBuffer) and its
// scene is marked scaled. Every other effect gets the box that opaque
// pictures drawn after it cover before anything reads the scene again
// (hidden): pictures of the first one's x and width, the longest unbroken
// run of them on the layout. A background followed at once by a chromatic
// aberration that neither bursts nor ends the frame may leave undrawn the
// middle of that effect's hidden box, farther in from its edges than the
// aberration reads (at the layout's top and bottom edges it reaches the
// edge): the background's hole, and the effect's undrawn part. A queued
// picture drawn on screen is marked to be loaded first.
void PlanFrame(CommandList& list, const Capabilities& can);
