// The development mode: key polling, the free camera's step, the test-mode
// frame and the overlay. With the switches off (the delivered build) the
// keys are never read, so the camera stays at rest at the origin, and the
// frame loop never calls the test frame or the overlay.

#include "app/dev_mode.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/clock.h"
#include "app/settings.h"
#include "app/workbench.h"
#include "audio/analysis.h"
#include "audio/soundtrack.h"
#include "draw2d/draw2d.h"
#include "draw2d/primitives.h"
#include "draw2d/text.h"
#include "gfx/renderer.h"
#include "platform/os/os.h"
#include "script/demo_script.h"

// The axes start at zero too, so the first StepFreeCamera moves nothing unless Home has set them;
// that step then computes real axes for the next one.
FreeCamera freeCamera{};
DevKeys devKeys{};
float debugFloat = 0;

namespace {

// Speed units per drawn frame, not per second, so the camera's pace follows the frame rate. From
// rest, 33 held frames reach 0.00495, still under the limit, and the 34th gives 0.0051: a speed
// can pass its limit by up to one increment.
constexpr float kSpeedLimit = 0.005f;
constexpr float kAcceleration = 0.00015f;
constexpr float kDeceleration = 0.0001f;
constexpr float kTwoPi = 6.2831855f;

bool Down(int key) { return (os::GetAsyncKeyState(key) & 0x8000) != 0; }

// Held at or above the limit, the speed stays as it is; only releasing the key lowers it, and the
// clamp stops it at zero.
void Accelerate(float& speed, bool held, float limit) {
    if (held) {
        if (limit > speed) speed += kAcceleration;
    } else if (speed > 0) {
        speed -= kDeceleration;
        if (speed < 0) speed = 0;
    }
}

// Corrects by one turn at most, so the angle must be within a turn of the range: -0.1 becomes
// about 6.18.
float Wrapped(float angle) {
    if (angle > kTwoPi) return angle - kTwoPi;
    if (angle < 0) return angle + kTwoPi;
    return angle;
}

constexpr uint8_t kOverlaySlot = 3;

void OverlayText(float x, float y, const char* text) { DrawText(kOverlaySlot, text, x, y, 1, textAlignLeft); }

}  // namespace

void PollDevKeys() {
    if (!enableDevKeys) return;
    devKeys.forward = Down('W');
    devKeys.back = Down('S');
    devKeys.left = Down('A');
    devKeys.right = Down('D');
    devKeys.up = Down('Q');
    devKeys.down = Down('Z');
    devKeys.pageUp = Down(os::VK_PRIOR);
    devKeys.pageDown = Down(os::VK_NEXT);
    devKeys.boost = Down(os::VK_LSHIFT);
    // The latch makes one press count once; without it the setting would flip at every poll while
    // F is held.
    if (!Down('F')) {
        devKeys.fullQualityLatch = false;
    } else if (!devKeys.fullQualityLatch) {
        devKeys.fullQuality = !devKeys.fullQuality;
        devKeys.fullQualityLatch = true;
    }
    if (!Down(os::VK_HOME)) {
        devKeys.homeLatch = false;
    } else if (!devKeys.homeLatch) {
        // Speeds and boost are kept, so a camera in motion drifts on from the origin. Yaw and
        // pitch follow at the next step, computed from the zeroed inputs.
        freeCamera.up = {0, 1, 0, 0};
        freeCamera.right = {1, 0, 0, 0};
        freeCamera.forward = {0, 0, 1, 0};
        freeCamera.position = {0, 0, 0, 0};
        freeCamera.yawInput = 0;
        freeCamera.pitchInput = 0;
        devKeys.homeLatch = true;
    }
}

void StepFreeCamera() {
    FreeCamera& c = freeCamera;
    const float limit = kSpeedLimit + c.boost;
    Accelerate(c.speedForward, devKeys.forward, limit);
    Accelerate(c.speedBack, devKeys.back, limit);
    Accelerate(c.speedLeft, devKeys.left, limit);
    Accelerate(c.speedRight, devKeys.right, limit);
    Accelerate(c.speedUp, devKeys.up || devKeys.pageUp, limit);
    Accelerate(c.speedDown, devKeys.down || devKeys.pageDown, limit);
    // Boost takes 67 held frames to pass 0.01, which roughly triples the limit, and about three
    // frames to fall back to zero. The limit above still uses the previous step's boost.
    if (devKeys.boost) {
        if (0.01f > c.boost) c.boost += kAcceleration;
    } else if (c.boost > 0) {
        c.boost -= 0.005f;
        if (c.boost < 0) c.boost = 0;
    }

    // Movement uses the axes left by the previous step; the new ones are computed afterwards.
    // Opposite keys cancel once their speeds are equal.
    const float along = c.speedForward - c.speedBack;
    const float across = c.speedRight - c.speedLeft;
    const float lift = c.speedUp - c.speedDown;
    c.position.x += along * c.forward.x + across * c.right.x + lift * c.up.x;
    c.position.y += along * c.forward.y + across * c.right.y + lift * c.up.y;
    c.position.z += along * c.forward.z + across * c.right.z + lift * c.up.z;

    c.yaw = Wrapped(c.yawInput * 0.005f);
    c.pitch = Wrapped(c.pitchInput * 0.005f);
    // Zero yaw and pitch give forward (0, 0, 1) and right (1, 0, 0). Right has no y part, so the
    // camera never rolls.
    c.forward = {std::cos(c.pitch) * std::sin(c.yaw), -std::sin(c.pitch),
                 std::cos(c.pitch) * std::cos(c.yaw), 0};
    c.right = {std::cos(c.yaw), 0, -std::sin(c.yaw), 0};
    const Float4Vector& f = c.forward;
    const Float4Vector& r = c.right;
    // The cross product forward x right, (0, 1, 0) at rest. The length check avoids dividing by
    // zero.
    Float4Vector up{f.y * r.z - f.z * r.y, f.z * r.x - f.x * r.z, f.x * r.y - f.y * r.x, 0};
    const float length = std::sqrt(up.x * up.x + up.y * up.y + up.z * up.z);
    if (length > 0) up = {up.x / length, up.y / length, up.z / length, 0};
    c.up = up;
}

void AddTestModeSwitches(CommandList& list) {
    const auto open = std::find_if(list.begin(), list.end(),
                                   [](const Command& c) { return std::holds_alternative<OpenScene>(c); });
    if (open == list.end()) return;
    list.insert(open + 1, DepthTest{false});
    // Searched only after the first insertion, which may have moved the elements and made earlier
    // iterators invalid. Without a composite this gives end(), and the depth test is switched back
    // on as the last command.
    const auto composite = std::find_if(list.begin(), list.end(),
                                        [](const Command& c) { return std::holds_alternative<Composite>(c); });
    list.insert(composite, DepthTest{true});
}

float OverlayLineStep() {
    const TextExtent ink = MeasureLineExtent(kOverlaySlot);
    return std::ceil(ink.above) + std::ceil(ink.below) + 2;  // DrawText rounds each glyph's top
}

float OverlayBaseline(int line) {
    const float top = 6;  // above the first line's ink
    return top + std::ceil(MeasureLineExtent(kOverlaySlot).above) + OverlayLineStep() * float(line);
}

void DrawMusicOverlay(const DemoFrame& frame) {
    static const float kBarColours[4][4] = {
        {1, 0.9f, 0.9f, 0}, {0.9f, 1, 0.9f, 0}, {0.9f, 0.9f, 1, 0}, {1, 1, 1, 0}};
    char text[96];
    std::snprintf(text, sizeof text, "music time: %.2f level: %.2f scale: %.3f%s", GetSoundtrackSeconds(),
                  double(frame.musicLevel), double(sceneScale), devKeys.fullQuality ? " (F: full)" : "");
    OverlayText(0, OverlayBaseline(1), text);
    for (int i = 0; i < 32; ++i) {
        const float b = frame.bands[i];
        const float x = 40.0f * float(i);
        // Bars stand on y = 680 and grow upwards: a band of 0.5 has its top at 580 and the label
        // 50. The 32 bars, 40 wide, span 0 to 1280.
        DrawRect(x, 680 - 200 * b, 40, 200 * b, kBarColours[i % 4]);
        std::snprintf(text, sizeof text, "%3d", int(b * 100));
        OverlayText(x, 700, text);
        std::snprintf(text, sizeof text, "%3d", i);
        OverlayText(x, 720, text);
    }
}

void DrawDevOverlay(const DemoFrame& frame) {
    DrawMusicOverlay(frame);
    char text[128];
    std::snprintf(text, sizeof text, "time: %.2f fps: %.2f debugfloat: %.2f",
                  double(frame.elapsedSeconds), double(frameRateCounter.framesPerSecond),
                  double(debugFloat));
    OverlayText(780, OverlayBaseline(0), text);
    if (testMode) {
        std::snprintf(text, sizeof text, "test mode: %d ", 1);
        OverlayText(780, OverlayBaseline(1), text);
        std::snprintf(text, sizeof text, "cam pos: (%.2f, %.2f, %.2f)", double(freeCamera.position.x),
                      double(freeCamera.position.y), double(freeCamera.position.z));
        OverlayText(780, OverlayBaseline(2), text);
    } else {
        OverlayText(780, OverlayBaseline(1), "demo mode");
    }
    DrawWorkbenchOverlay(frame);
}
