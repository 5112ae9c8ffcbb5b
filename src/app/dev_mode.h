// The development mode: keys, a free camera, a test-mode frame and an
// overlay with timing values and the music readout, for the people who make
// the show. Three switches fixed when the program is built turn the pieces
// on, each from its own build option (BREVANTIS_DEV_KEYS, BREVANTIS_SHOW_HUD,
// BREVANTIS_TEST_MODE); the delivered program is built with all three off.
// Program thread only.
#pragma once

#include "commands/frame_commands.h"
#include "gfx/frame.h"

#ifndef BREVANTIS_DEV_KEYS
#define BREVANTIS_DEV_KEYS 0
#endif
#ifndef BREVANTIS_SHOW_HUD
#define BREVANTIS_SHOW_HUD 0
#endif
#ifndef BREVANTIS_TEST_MODE
#define BREVANTIS_TEST_MODE 0
#endif

constexpr bool enableDevKeys = BREVANTIS_DEV_KEYS != 0;  // PollDevKeys reads the keys
constexpr bool showHud = BREVANTIS_SHOW_HUD != 0;        // the overlay after the composite
constexpr bool testMode = BREVANTIS_TEST_MODE != 0;      // AddTestModeSwitches; the volume left alone

struct Float4Vector {
    float x, y, z, w;
};

// The free camera: all zero at start; only the Home key resets it. Speeds are
// distances per drawn frame. Written by StepFreeCamera, read by the overlay.
struct FreeCamera {
    Float4Vector position;
    Float4Vector forward, right, up;
    float yaw, pitch;            // radians, from the turn inputs each step
    float yawInput, pitchInput;  // nothing feeds them but the Home reset (to 0)
    float speedForward, speedBack, speedLeft, speedRight, speedUp, speedDown;
    float boost;                 // extra allowance on the speed limit, 0 .. ~0.01
};

// Key flags, true while the key is down; set by PollDevKeys.
struct DevKeys {
    bool forward, back, left, right, up, down, pageUp, pageDown, boost;
    bool homeLatch;  // Home is held and has already reset the camera
    bool fullQuality;      // F toggles it: the live player's scene at full size, whatever it costs
    bool fullQualityLatch; // F is held and has already toggled it
};

extern FreeCamera freeCamera;
extern DevKeys devKeys;
extern float debugFloat;  // a spare value shown by the overlay; nothing sets it

void PollDevKeys();
void StepFreeCamera();
// The test-mode frame: the show's draws with the depth test off, from the
// scene's opening to the composite.
void AddTestModeSwitches(CommandList& list);
void DrawDevOverlay(const DemoFrame& frame);
// The overlay's text lines, set by the overlay font's own ink: the baseline
// of line n (0 at the top) and the step between two lines, which never
// touch. The top-right lines take 0..2; the workbench's state lines and its
// reload problems go on from overlayFirstWorkbenchLine.
constexpr int overlayFirstWorkbenchLine = 3;
float OverlayLineStep();
float OverlayBaseline(int line);
void DrawMusicOverlay(const DemoFrame& frame);
