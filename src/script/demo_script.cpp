/*
 * Turns one moment of the show into an ordered list of draw commands. ShowFrame writes the parts
 * that every frame has and hands the middle to AddIntro or AddStrip, depending on the time. The
 * fade and eased-picture helpers append nothing outside their own time window, so their callers
 * need not test for it. Position in the list matters: a later command draws over earlier ones, and
 * an effect changes only what was drawn before it.
 */
#include "script/demo_script.h"

#include <algorithm>
#include <cmath>

#include "draw2d/fade.h"
#include "post/effect_table.h"
#include "script/release_table.h"
#include "script/sections.h"
#include "script/timeline_times.h"

namespace {

using namespace timeline;

// Both are black and differ only in alpha, so a fade between them changes how much is covered,
// never the tint.
constexpr float kBlack[4] = {0, 0, 0, 1};
constexpr float kClear[4] = {0, 0, 0, 0};

constexpr uint32_t kChromaticAberration = uint32_t(PostEffect::ChromaticAberration);
constexpr uint32_t kVHS = uint32_t(PostEffect::VHS);

float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

// The 300 ms that open each section after the intro, where the chromatic
// aberration bursts and the tape tears. The shaders find the section from
// seconds rounded to whole milliseconds: a few more cover that rounding.
bool SectionOpening(uint32_t ms) {
    // The subtraction is unsigned and relies on SectionAt returning a section that starts no later
    // than ms. For one starting at 10000, 10319 is still in the opening and 10320 is not.
    const SectionSpan& span = SectionAt(ms);
    return span.section != Section::Intro && ms - span.startMs < 320;
}

void AddFade(CommandList& list, const DemoFrame& frame, uint32_t fromMs, uint32_t toMs,
             const float colourFrom[4], const float colourTo[4]) {
    Fade fade{};
    if (FadeColour(frame.elapsedMs, fromMs, toMs, colourFrom, colourTo, fade.colour)) list.push_back(fade);
}

void AddText(CommandList& list, uint8_t slot, const char* text, float x, float baseline, float alpha,
             TextAlign align) {
    list.push_back(Text{slot, text, x, baseline, alpha, align});
}

void AddIntro(CommandList& list, const DemoFrame& frame) {
    const uint32_t now = frame.elapsedMs;
    AddFade(list, frame, 0, kOutOfBlackMs, kBlack, kClear);
    const Float2 at{0, -100};
    // The held and fading windows start at their first moment, so that a
    // frame at exactly 2 or 6 s still shows the logo.
    const float in = Seconds(kTitlesInMs), held = Seconds(kOutOfBlackMs), out = Seconds(kIntroOutMs);
    AddEasedPicture(list, frame, in, held, logoPicture, {1, 1, 1, 0}, {1, 1, 1, 1}, at, at, 2, 1);
    AddEasedPicture(list, frame, held, out, logoPicture, {1, 1, 1, 1}, {1, 1, 1, 1}, at, at, 1, 1, true);
    AddEasedPicture(list, frame, out, Seconds(kStripMs), logoPicture, {1, 1, 1, 1}, {1, 1, 1, 0}, at, at, 1, 1,
                    true);
    // Leaving here also keeps now - kTitlesInMs below from wrapping round.
    if (now <= kTitlesInMs) return;
    // The rising branch runs past 1 once the titles are fully in, and the clamp holds it there.
    // With the fade running from 6 to 8 s, a frame at 7 s gets 1 - 1000 / 2000 = 0.5.
    const float a = now <= kIntroOutMs ? float(now - kTitlesInMs) / float(kOutOfBlackMs - kTitlesInMs)
                                       : 1 - float(now - kIntroOutMs) / float(kStripMs - kIntroOutMs);
    const float alpha = Clamp01(a);
    // Both titles centred on the logo's axis.
    AddText(list, 4, "M O R V A N E", 640, 400, alpha, TextAlign::centre);
    AddText(list, 4, "BREVANTIS", 640, 450, alpha, TextAlign::centre);
}

void AddStrip(CommandList& list, const DemoFrame& frame) {
    const float s = frame.elapsedSeconds;
    const float offset = ScrollOffset(s);
    for (int i = 0; i < kReleaseCount; ++i)
        list.push_back(Picture{uint16_t(ReleasePicture(i)), 84, 240.0f * float(i) - offset, 480, 240, {1, 1, 1, 1}});
    // A second loop, because each film frame is 480 high and reaches 120 units above and below its
    // 240-high row. In a single loop the next row's picture would be drawn over the lower part of
    // this frame.
    for (int i = 0; i < kReleaseCount; ++i) {
        Picture film{filmStripPicture, 0, 240.0f * float(i) - 120 - offset, 640, 480, {1, 1, 1, 1}};
        film.alphaBlend = true;
        list.push_back(film);
    }
    // Placed between the film and the captions, so the tape effect leaves the captions untouched.
    list.push_back(Effect{kVHS, SectionOpening(frame.elapsedMs)});
    for (int i = 0; i < kReleaseCount; ++i)
        AddText(list, 8, releaseCaptions[i], 600, 240.0f * float(i) - offset + 120, 1, TextAlign::left);

    if (s > Seconds(kClosingMs)) {
        const float a = Clamp01((s - Seconds(kClosingMs)) * 0.25f);  // in over 4 s
        // Both ends of the easing are equal, so only a moves the opacity, up to one half.
        AddEasedPicture(list, frame, Seconds(kClosingMs), Seconds(kClosingLogoEndMs), logoPicture, {1, 1, 1, a / 2}, {1, 1, 1, a / 2}, {0, -200},
                        {0, -200}, 1, 1);
        const struct {
            const char* text;
            float baseline;
        } closing[] = {{"MORVANE", 340}, {"BREVANTIS", 400}, {"ON DEMOSCENE", 460}, {"23 WINS", 540}, {"53 PODIUMS", 600}};
        for (const auto& line : closing) AddText(list, 4, line.text, 640, line.baseline, a, TextAlign::centre);
    }
    AddFade(list, frame, kFadeOutMs, kBlackMs, kClear, kBlack);
    AddFade(list, frame, kBlackMs, kClosingLogoEndMs, kBlack, kBlack);
}

}  // namespace

// Any slot but the first two is taken as a release picture, so it must lie below showPictureCount;
// slot 5 reads releasePictures[3].
std::wstring ShowPicturePath(int slot) {
    if (slot == logoPicture) return L"Data/MRV_triangle_small.png";
    if (slot == filmStripPicture) return L"Data/filmstrip1.png";
    return L"Data/pictures/" + releasePictures[slot - ReleasePicture(0)];
}

// At 8 s the offset is -720, which puts row 0 just below the 720-high screen. At 9.8 s it is 0 and
// row 0 is at the top; each further row takes 0.6 s.
float ScrollOffset(float s) { return std::max(0.0f, (s - timeline::Seconds(timeline::kStripMs)) * 400) - 720; }

void AddEasedPicture(CommandList& list, const DemoFrame& frame, float start, float end, int slot,
                     Float4 colourFrom, Float4 colourTo, Float2 positionFrom, Float2 positionTo,
                     float zoomFrom, float zoomTo, bool fromStart) {
    const float s = frame.elapsedSeconds;
    // The end is excluded, so a following window with fromStart does not draw the same moment
    // twice. An empty window also returns here, before the division.
    if (s < start || (s == start && !fromStart) || s >= end) return;
    // A quarter sine wave: half-way through the window k is already about 0.71, so the motion
    // slows towards its end.
    const float k = float(std::sin(double((s - start) / (end - start)) * 3.141592 * 0.5));
    Picture picture{uint16_t(slot), 0, 0, 1280, 720,
                    {colourFrom.r + (colourTo.r - colourFrom.r) * k, colourFrom.g + (colourTo.g - colourFrom.g) * k,
                     colourFrom.b + (colourTo.b - colourFrom.b) * k, colourFrom.a + (colourTo.a - colourFrom.a) * k}};
    picture.x = positionFrom.x + (positionTo.x - positionFrom.x) * k;
    picture.y = positionFrom.y + (positionTo.y - positionFrom.y) * k;
    const float zoom = zoomFrom * (1 - k) + zoomTo * k;
    const float half = zoom / 2;
    // Zoom is the share of the texture spread over the layout, centred on 0.5. Zoom 2 reads from
    // -0.5 to 1.5 and shows the picture at half size.
    picture.uLeft = picture.vTop = 0.5f - half;
    picture.uRight = picture.vBottom = 0.5f + half;
    picture.alphaBlend = true;
    list.push_back(picture);
}

void ShowFrame(const DemoFrame& frame, CommandList& list) {
    list.clear();
    // A strip frame needs three commands a row, for picture, film and caption, plus at most 16
    // others from this file.
    list.reserve(4 * kReleaseCount + 32);  // the longest frame, the test mode's switches included
    list.push_back(ClearBackBuffer{});
    list.push_back(OpenScene{});
    list.push_back(Background{float(frame.elapsedMs) / 5000});
    // Follows the background directly, so the logo, the strip and the texts get no colour fringes.
    list.push_back(Effect{kChromaticAberration, SectionOpening(frame.elapsedMs)});
    // The closing's black: the second fade is opaque over the whole scene.
    AddFade(list, frame, kClosingMs, kBackgroundBlackMs, kClear, kBlack);
    // Drawn before the strip, so the background goes dark while the strip and closing texts stay
    // visible.
    AddFade(list, frame, kBackgroundBlackMs, kBackgroundBlackEndMs, kBlack, kBlack);

    const float s = frame.elapsedSeconds;
    if (s < Seconds(kStripMs)) AddIntro(list, frame);
    else if (s < Seconds(kEndMs)) AddStrip(list, frame);
    list.push_back(Composite{});
}
