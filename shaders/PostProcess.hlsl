// The full-screen effects of the picture chain, drawn as one quad of
// QuadVertex over the whole target (texture coordinate (0, 0) top-left).
//
// Inputs every effect may read:
//   t0/s0  the current chain picture, clamp addressing
//   t1/s1  an extra picture where the effect has one (grain for the MPEG
//          effect, the glitch picture, the half-size blur for DOFPS); wrap.
//          The half-size blur is read with s0 (clamp): wrapped, one edge
//          would bleed into the opposite one.
//   b0     EffectConstants (48 bytes) or SampleConstants (512 bytes)
//   b2     the frame constants: the 32 music bands, x components
//
//   VS                      the quad's vertex entry (Quad.hlsli)
//   TimelineVS              the same, with the frame's place on the show's
//                           timeline for the aberration and the tape
//   PS                      plain copy (the composite to the back buffer)
//   ChromaticAberrationPS   spectral lens fringing, split by the section, with
//                           an RGB burst (a glitch at the drop) opening each
//   BokehPS                 disc blur with blooming highlights
//   RGBPS                   aperture-grille monitor with drifting colour guns
//   GlitchPS                torn slices, block smears and channel swaps
//   PixelatePS              flat 16-pixel blocks (32 on a loud beat)
//   DOFBlurPS               the weighted taps of SampleConstants
//   DOFPS                   tilt-shift focus: sharp band, blurred top and bottom
//   MPEGArtifactPS          macroblocks, chroma subsampling, stale motion blocks
//   LensDistortPS           barrel distortion with colour dispersion
//   KaleidoscopePS          six mirrored wedges turning about the centre
//   HexablurPS              three-axis hexagonal blur (used by the bloom)
//   Dh_Dof_PS               wandering focus point, blur growing with distance
//   VHSPS                   worn tape: wobble, chroma bleed, scanlines, noise,
//                           tracking band (on section changes and now
//                           and then) and head-switching tear; each section
//                           opens with torn slices, split colours and a flash
//   VHSSteadyPS             the same tape outside a section's opening, where
//                           those are nothing: the same picture for less work
//   UpscalePS               a scaled scene's last picture stretched to the
//                           screen: one bilinear tap inside its rectangle
//
// Loops are short on purpose: the picture may be drawn by a software
// rasterizer.

cbuffer EffectConstants : register(b0)
{
    float4 effectTime;   // x band0, y seconds, z cycle (0..500 every 10 s), w 1.0
    float4 effectExtra;  // x 0.5; yz the scene's share of the picture (1, 1: all of it);
                         // w the target's rows per screen row (1: drawn at full size)
    float4 effectHole;   // the part of the scene (texture units) that holds no picture this
                         // frame: x <= u < y, z <= v < w; x and y both 9 for none
};

cbuffer SampleConstants : register(b0)
{
    float4 sampleOffsets[16];
    float4 sampleWeights[16];
};

cbuffer FrameConstants : register(b2)
{
    int4 frameFlags;
    float4 bands[32];
};

Texture2D picture : register(t0);
SamplerState pictureSampler : register(s0);
Texture2D extra : register(t1);
SamplerState extraSampler : register(s1);

#include "Quad.hlsli"
#include "Timeline.hlsli"

// The frame's place on the show's timeline, the same at every pixel: worked
// out by TimelineVS (below) from effectTime and handed on unchanged, where a
// software rasterizer would work it out again for every pixel.
struct TimelineInput
{
    float4 position : SV_Position;
    float2 uv : TEXCOORD0;
    nointerpolation int ms : TEXCOORD1;         // the demo clock, whole ms
    nointerpolation int section : TEXCOORD2;    // SectionAt(ms)
    nointerpolation float accent : TEXCOORD3;   // SectionAccent: a section's opening
    nointerpolation float tracking : TEXCOORD4; // TrackingWindow: the tape's band
    nointerpolation float split : TEXCOORD5;    // SplitOfSection: the lens's split
    nointerpolation float kick : TEXCOORD6;     // KickEnvelope
    nointerpolation float3 lens : TEXCOORD7;    // the aberration's drift (xy) and swing (z)
};

static const float PI = 3.14159265;

// --- helpers ------------------------------------------------------------------

float Band0() { return effectTime.x; }
float Seconds() { return effectTime.y; }
float Cycle() { return effectTime.z; }

float Hash(float2 p)
{
    p = frac(p * float2(123.34, 456.21));
    p += dot(p, p + 45.32);
    return frac(p.x * p.y);
}

float Luma(float3 c) { return dot(c, float3(0.299, 0.587, 0.114)); }

float2 PictureSize()
{
    uint w, h;
    picture.GetDimensions(w, h);
    return float2(max(w, 1u), max(h, 1u));
}

float4 Picture(float2 uv) { return picture.Sample(pictureSampler, uv); }

// Where the last effect's reads of the scene are kept, in texture units:
// when the scene fills only the top-left effectExtra.yz of the picture,
// half a texel inside that rectangle, since the texels beyond it hold an
// older frame; for the whole picture, bounds no read reaches, so that it is
// read as Picture reads it. The choice is a select, not a branch, so that a
// software rasterizer does not fetch the picture down both of its ways.
// The effects clamp once per pixel, not every read: their reads lie on one
// segment (the aberration) or one row (the tape), kept inside the bounds by
// its ends.
float4 SceneBounds()
{
    float2 share = effectExtra.yz;
    float2 inset = 0.5 / PictureSize();
    return all(share >= 1.0) ? float4(-8.0, -8.0, 9.0, 9.0) : float4(inset, share - inset);
}

// uv (0..1 over the frame) in texture units of the scene's rectangle.
float2 SceneUV(float2 uv) { return uv * effectExtra.yz; }

// The low bands (bass) of this frame, 0..1.
float Bass() { return saturate((bands[1].x + bands[2].x + bands[3].x) * 0.4); }

float Vignette(float2 uv, float amount)
{
    float2 c = uv - 0.5;
    return 1.0 - amount * dot(c, c) * 2.0;
}

// --- copy -----------------------------------------------------------------------

float4 PS(PSInput input) : SV_Target
{
    // One picture texel per pixel (the chain into a same-size target): fetch
    // it exactly, free of filtering round-off. Otherwise scale with filtering.
    float2 size = PictureSize();
    float2 footprint = abs(float2(ddx(input.uv.x), ddy(input.uv.y))) * size;
    if (all(abs(footprint - 1.0) < 0.001))
        return picture.Load(int3(floor(input.uv * size), 0));
    return Picture(input.uv);
}

// --- chromatic aberration -------------------------------------------------------

// Red, green and blue response of a sample t in 0..1 along the fringe.
float3 Spectrum(float t)
{
    return saturate(1.0 - abs(t * 2.0 - float3(0.0, 1.0, 2.0)));
}

// How far the colours split in each section: the intro's split grows toward
// the downbeat, the breakdown's is soft, the climax's strongest.
float SplitOfSection(int section, int ms)
{
    if (section == kSectionIntro)
    {
        float build = saturate(float(ms) / float(SectionEndMs(kSectionIntro)));
        return 0.5 + 1.3 * build * build * build;
    }
    return section == kSectionVariation ? 1.2
         : section == kSectionBreakdown ? 0.45
         : section == kSectionClimax ? 2.1
         : section == kSectionFill ? 1.7
         : section == kSectionClosing ? 0.8
         : 1.0;
}

// 1 at a section's first millisecond, 0 from 300 ms on (none at the start).
float SectionAccent(int ms, int section)
{
    int since = ms - SectionStartMs(section);
    if (section == kSectionIntro || since >= 300)
        return 0.0;
    float k = 1.0 - float(since) / 300.0;
    return k * k;
}

// The tracking band's window: its phase 0..1 for the 800 ms after each
// section's start (the strip's first) and for two beats in the middle of
// every 4-bar phrase, -1 otherwise. Some 12 s of the 71.
float TrackingWindow(int ms)
{
    int section = SectionAt(ms);
    int since = ms - SectionStartMs(section);
    if (section != kSectionIntro && since < 800)
        return float(since) / 800.0;
    int beat = BeatAt(ms);
    int inPhrase = beat - (beat / 16) * 16;
    if (beat >= 0 && (inPhrase == 8 || inPhrase == 9))
        return float(ms - BeatStartMs(beat - inPhrase + 8)) / float(2 * kBeatMs);
    return -1.0;
}

TimelineInput TimelineVS(VSInput input)
{
    TimelineInput output;
    output.position = float4(input.position, 1.0);
    output.uv = input.uv;
    int ms = MsFromSeconds(Seconds());
    int section = SectionAt(ms);
    output.ms = ms;
    output.section = section;
    output.accent = SectionAccent(ms, section);
    output.tracking = TrackingWindow(ms);
    output.split = SplitOfSection(section, ms);
    output.kick = KickEnvelope(ms);
    output.lens = float3(0.015 * float2(sin(Cycle() * 0.0126), cos(Cycle() * 0.0163)),
                         0.014 + 0.003 * sin(Seconds() * 1.7));
    return output;
}

float4 ChromaticAberrationPS(TimelineInput input) : SV_Target
{
    int ms = input.ms;
    int section = input.section;
    float accent = input.accent;
    float2 uv = input.uv;
    // The drop opens with a glitch: torn slices of the field, for 300 ms.
    // (a branch on values of the whole frame)
    [branch] if (section == kSectionBreakdown && accent > 0.0)
    {
        float tick = floor(float(ms - SectionStartMs(section)) / 50.0);
        float slice = floor(uv.y * 24.0);
        float tear = Hash(float2(slice, tick + 3.0));
        uv.x += tear > 0.55 ? (Hash(float2(slice, tick + 11.0)) - 0.5) * 0.16 * accent : 0.0;
    }
    float2 c = uv - 0.5;
    // The lens drifts slowly off-axis; every other section opens with an RGB burst.
    float burst = section == kSectionBreakdown ? 0.0 : accent;
    float2 drift = input.lens.xy;
    float2 dir = c - drift;
    float reach = dot(dir, dir) * 4.0 + 0.15;
    float pulse = input.kick * (0.4 + 0.6 * Bass());
    float strength = input.lens.z * input.split *
                     (1.0 + 0.8 * pulse + 5.0 * burst) * reach;

    // The taps run along one segment, from 0.35 of the reach one way to 0.65
    // the other: with both ends inside the scene's bounds, every tap is.
    float4 bounds = SceneBounds();
    float2 along = dir * strength;
    float2 first = clamp(SceneUV(uv + along * 0.35), bounds.xy, bounds.zw);
    float2 last = clamp(SceneUV(uv - along * 0.65), bounds.xy, bounds.zw);
    // Beside, above or below a part left undrawn (effectHole), the reads stay
    // on the pixel's side of it: the side it lies farther out of, in texels.
    // The hole lies farther in than the fringe reaches outside a section's
    // opening burst, across and down, so this only guards.
    float2 at = SceneUV(uv);
    float2 size = PictureSize();
    float across = max(max(effectHole.x - at.x, at.x - effectHole.y), 0.0) * size.x;
    float down = max(max(effectHole.z - at.y, at.y - effectHole.w), 0.0) * size.y;
    bool beside = across >= down;
    bool leftOfHole = at.x < effectHole.x;
    bool aboveHole = at.y < effectHole.z;
    first = beside ? float2(leftOfHole ? min(first.x, effectHole.x) : max(first.x, effectHole.y), first.y)
                   : float2(first.x, aboveHole ? min(first.y, effectHole.z) : max(first.y, effectHole.w));
    last = beside ? float2(leftOfHole ? min(last.x, effectHole.x) : max(last.x, effectHole.y), last.y)
                  : float2(last.x, aboveHole ? min(last.y, effectHole.z) : max(last.y, effectHole.w));
    float3 sum = 0;
    float3 weight = 0;
    float alpha = 0;
    [unroll] for (int i = 0; i < 7; ++i)
    {
        float t = i / 6.0;
        float4 s = Picture(lerp(first, last, t));
        float3 w = Spectrum(t);
        sum += s.rgb * w;
        weight += w;
        alpha += s.a;
    }
    float3 colour = sum / weight;
    // A soft glass edge: slight darkening towards the corners. Dithered, so
    // that the background's dark gradients do not break into bands where
    // the picture is rounded to 8 bits (the chain's targets hold floats).
    colour *= Vignette(uv, 0.4);
    return float4(max(colour + PixelDither(input.position.xy) / 255.0, 0.0), alpha / 7.0);
}

// --- bokeh ------------------------------------------------------------------------

float4 BokehPS(PSInput input) : SV_Target
{
    float2 texel = 1.0 / PictureSize();
    float radius = 7.0 + 5.0 * saturate(Band0());
    float4 sum = 0;
    float weight = 0;
    // Golden-angle spiral: even coverage of the disc with few taps.
    [unroll] for (int i = 0; i < 20; ++i)
    {
        float r = sqrt((i + 0.5) / 20.0) * radius;
        float a = i * 2.39996 + Seconds() * 0.2;
        float4 s = Picture(input.uv + float2(cos(a), sin(a)) * r * texel);
        float l = Luma(s.rgb);
        float w = 1.0 + 10.0 * l * l * l * l;  // highlights open into discs
        sum += s * w;
        weight += w;
    }
    return sum / weight;
}

// --- RGB monitor ------------------------------------------------------------------

float4 RGBPS(PSInput input) : SV_Target
{
    float2 size = PictureSize();
    float2 px = input.uv * size;
    float beat = saturate(Band0());
    // The three guns drift apart along a slow wave down the screen.
    float wave = sin(input.uv.y * 9.0 + Cycle() * 0.0628 * 2.0) * 0.5 + 0.5;
    float shift = (1.5 + 4.0 * beat + 2.0 * wave) / size.x;
    float r = Picture(input.uv + float2(shift, 0)).r;
    float4 g = Picture(input.uv);
    float b = Picture(input.uv - float2(shift, shift * 0.5)).b;
    float3 colour = float3(r, g.g, b);

    // Aperture grille: every third column carries one colour.
    float column = fmod(floor(px.x), 3.0);
    float3 mask = float3(column == 0.0, column == 1.0, column == 2.0) * 0.55 + 0.6;
    float scan = 0.85 + 0.15 * sin(px.y * PI);
    return float4(colour * mask * scan * 1.08, g.a);
}

// --- glitch -----------------------------------------------------------------------

float4 GlitchPS(PSInput input) : SV_Target
{
    float2 uv = input.uv;
    float beat = saturate(Band0());
    float tick = floor(Seconds() * 12.0);

    // Torn horizontal slices of varying height.
    float slice = floor(uv.y * (18.0 + 30.0 * Hash(float2(tick, 3.1))));
    float tear = Hash(float2(slice, tick));
    float shift = tear > 0.72 - 0.25 * beat ? (Hash(float2(slice, tick + 7.0)) - 0.5) * 0.12 : 0.0;

    // Rectangular blocks smeared from elsewhere on the screen.
    float2 block = floor(uv * float2(16.0, 9.0));
    float smear = Hash(block + tick * 0.37);
    float2 at = float2(uv.x + shift, uv.y);
    if (smear > 0.94 - 0.06 * beat)
        at = (block + float2(Hash(block + 1.7), 0.5)) / float2(16.0, 9.0);

    float split = 0.004 + abs(shift) * 0.4;
    float4 g = Picture(at);
    float3 colour = float3(Picture(at + float2(split, 0)).r, g.g, Picture(at - float2(split, 0)).b);
    // Some slices lose their channel order, some fall to a few colour levels.
    if (tear > 0.93)
        colour = colour.brg;
    if (tear < 0.05)
        colour = floor(colour * 4.0) / 4.0;
    colour += extra.Sample(extraSampler, at).rgb * 0.25;
    return float4(colour, g.a);
}

// --- pixelate ---------------------------------------------------------------------

float4 PixelatePS(PSInput input) : SV_Target
{
    float2 size = PictureSize();
    float cell = Band0() > 0.6 ? 32.0 : 16.0;
    float2 centre = (floor(input.uv * size / cell) + 0.5) * cell;
    return Picture(centre / size);
}

// --- depth of field ---------------------------------------------------------------

float4 DOFBlurPS(PSInput input) : SV_Target
{
    float4 sum = 0;
    [unroll] for (int i = 0; i < 13; ++i)
        sum += Picture(input.uv + sampleOffsets[i].xy) * sampleWeights[i];
    return sum;
}

float4 DOFPS(PSInput input) : SV_Target
{
    float4 sharp = Picture(input.uv);
    float4 blurred = extra.Sample(pictureSampler, input.uv);  // clamp
    float away = smoothstep(0.06, 0.32, abs(input.uv.y - 0.5));
    return lerp(sharp, blurred, away);
}

// --- MPEG artefacts ---------------------------------------------------------------

float4 MPEGArtifactPS(PSInput input) : SV_Target
{
    float2 size = PictureSize();
    float2 px = input.uv * size;
    float2 macro = floor(px / 16.0);
    float tick = floor(Seconds() * 6.0);
    float beat = saturate(Band0());

    // Stale macroblocks: their content is fetched from a wrong motion vector.
    float2 motion = 0;
    if (Hash(macro + tick) > 0.86 - 0.2 * beat)
        motion = (float2(Hash(macro + 11.0 + tick), Hash(macro + 29.0 + tick)) - 0.5) * 48.0;
    float2 at = (px + motion) / size;

    float4 here = Picture(at);
    // Chroma comes from the middle of an 8 x 8 block, luma keeps its detail.
    float2 chromaAt = ((floor((px + motion) / 8.0) + 0.5) * 8.0) / size;
    float3 block = Picture(chromaAt).rgb;
    float y = Luma(here.rgb);
    float cb = dot(block, float3(-0.169, -0.331, 0.5));
    float cr = dot(block, float3(0.5, -0.419, -0.081));

    // Coarse quantisation, steps jittered by the grain picture (ringing).
    float grain = extra.Sample(extraSampler, px / 256.0).r - 0.5;
    float steps = 20.0 - 12.0 * beat;
    y = floor(y * steps + 0.5 + grain * 0.6) / steps;
    // Chroma is quantised in strength only, in steps of 0.05 along its own
    // direction: rounding cb and cr apart would turn the hue (navy to violet).
    float2 chroma = float2(cb, cr);
    float strength = length(chroma);
    chroma *= strength > 0.0 ? floor(strength * 20.0 + 0.5) / 20.0 / strength : 0.0;
    cb = chroma.x;
    cr = chroma.y;
    float3 colour = float3(y + 1.402 * cr, y - 0.344 * cb - 0.714 * cr, y + 1.772 * cb);
    // Block edges show faintly.
    float2 edge = step(frac(px / 8.0), 1.0 / 8.0);
    colour *= 1.0 - 0.04 * max(edge.x, edge.y);
    return float4(saturate(colour), here.a);
}

// --- lens distortion --------------------------------------------------------------

float2 Barrel(float2 uv, float k)
{
    float2 c = (uv - 0.5) * float2(16.0 / 9.0, 1.0);
    float r2 = dot(c, c);
    c *= (1.0 + k * r2) / (1.0 + k * 0.6);
    return c * float2(9.0 / 16.0, 1.0) + 0.5;
}

float4 LensDistortPS(PSInput input) : SV_Target
{
    float k = 0.22 + 0.12 * saturate(Band0()) + 0.04 * sin(Seconds() * 0.9);
    float2 uvR = Barrel(input.uv, k * 1.04);
    float2 uvG = Barrel(input.uv, k);
    float2 uvB = Barrel(input.uv, k * 0.96);
    float4 g = Picture(uvG);
    float3 colour = float3(Picture(uvR).r, g.g, Picture(uvB).b);
    // Black outside the glass.
    float2 inside = step(0.0, uvG) * step(uvG, 1.0);
    colour *= inside.x * inside.y * Vignette(input.uv, 0.6);
    return float4(colour, g.a);
}

// --- kaleidoscope -----------------------------------------------------------------

float4 KaleidoscopePS(PSInput input) : SV_Target
{
    const float wedge = PI / 3.0;  // six wedges
    float2 p = (input.uv - 0.5) * float2(16.0 / 9.0, 1.0);
    float r = length(p);
    float a = atan2(p.y, p.x);
    a -= wedge * floor(a / wedge);
    a = min(a, wedge - a);  // mirror inside the wedge: symmetric about the horizontal axis
    a += Seconds() * 0.25;
    float zoom = 0.9 + 0.15 * sin(Cycle() * 0.0126) - 0.1 * saturate(Band0());
    float2 q = r * zoom * float2(cos(a), sin(a)) * float2(9.0 / 16.0, 1.0) + 0.5;
    q = 1.0 - abs(1.0 - 2.0 * frac(q * 0.5)) ;  // mirror-repeat into 0..1
    return Picture(q);
}

// --- hexagonal blur (bloom) -------------------------------------------------------

float4 HexablurPS(PSInput input) : SV_Target
{
    float2 texel = 1.0 / PictureSize();
    float4 sum = 0;
    [unroll] for (int axis = 0; axis < 3; ++axis)
    {
        float a = axis * (PI / 3.0) + PI / 6.0;
        float2 dir = float2(cos(a), sin(a)) * texel * 2.0;
        [unroll] for (int i = -3; i <= 3; ++i)
            sum += Picture(input.uv + dir * i);
    }
    return saturate(sum / 21.0 * 1.6);
}

// --- wandering focus --------------------------------------------------------------

float4 Dh_Dof_PS(PSInput input) : SV_Target
{
    float2 texel = 1.0 / PictureSize();
    float2 focus = float2(0.5 + 0.22 * sin(Seconds() * 0.45), 0.5 + 0.18 * cos(Seconds() * 0.31));
    float2 d = (input.uv - focus) * float2(16.0 / 9.0, 1.0);
    float radius = saturate(length(d) * 1.6 - 0.08) * (9.0 + 4.0 * saturate(Band0()));
    float4 sum = Picture(input.uv);
    float weight = 1.0;
    [unroll] for (int i = 0; i < 12; ++i)
    {
        float r = sqrt((i + 0.5) / 12.0) * radius;
        float a = i * 2.39996;
        float4 s = Picture(input.uv + float2(cos(a), sin(a)) * r * texel);
        float w = 1.0 + 4.0 * Luma(s.rgb) * saturate(radius * 0.25);
        sum += s * w;
        weight += w;
    }
    return sum / weight;
}

// --- VHS --------------------------------------------------------------------------

float3 ToYiq(float3 c)
{
    return float3(dot(c, float3(0.299, 0.587, 0.114)), dot(c, float3(0.596, -0.274, -0.322)),
                  dot(c, float3(0.211, -0.523, 0.312)));
}

float3 FromYiq(float3 c)
{
    return float3(dot(c, float3(1.0, 0.956, 0.621)), dot(c, float3(1.0, -0.272, -0.647)),
                  dot(c, float3(1.0, -1.106, 1.703)));
}

// A well-kept tape, as a patina over the pictures rather than damage: the
// colour keeps its strength (the chroma bleed smears it sideways but hardly
// dilutes it), a slow wobble, faint scanlines and grain, a narrow tracking
// band that rolls up on section changes and now and then, and a small tear
// in the last lines. Its grain and snow are as bright as the picture under
// them, so black stays black.
float4 Tape(TimelineInput input, bool opening)
{
    float2 size = PictureSize();
    float2 uv = input.uv;
    float t = Seconds();
    float beat = saturate(Band0());
    float bass = Bass();
    float frame = floor(t * 30.0);

    // Tape wobble: slow bends down the picture plus a fine per-line jitter.
    float tapeLine = floor(uv.y * 288.0);
    float wobble = (sin(uv.y * 5.0 + t * 1.3) * 0.6 + sin(uv.y * 23.0 + t * 3.7) * 0.3) *
                   (0.0006 + 0.001 * bass);
    wobble += (Hash(float2(tapeLine, frame)) - 0.5) * (0.0004 + 0.0006 * beat);

    // The tracking band: a thin strip of shifted lines that rolls up the
    // screen, only while the tape is out of true (TrackingWindow).
    int ms = input.ms;
    float rolled = input.tracking;
    float track = 1.1 - 1.2 * rolled;
    // (a branch on a value of the whole frame: most frames skip the band's cost)
    float band = 0.0;
    [branch] if (rolled >= 0.0)
        band = exp(-pow((uv.y - track) * 60.0, 2.0)) * sin(rolled * PI);
    wobble += band * sin(uv.y * 700.0 + t * 40.0) * 0.002;

    // Head switching: the last lines lean a little sideways.
    float head = smoothstep(0.975, 0.995, uv.y);
    wobble += head * (0.004 + 0.004 * Hash(float2(frame, 1.0)));

    // Each section opens with 300 ms of damage: torn slices and split colours.
    int section = input.section;
    float accent = opening ? input.accent : 0.0;
    if (accent > 0.0)
    {
        float tick = floor(float(ms - SectionStartMs(section)) / 40.0);
        float slice = floor(uv.y * 18.0);
        float tear = Hash(float2(slice, tick + 5.0));
        wobble += tear > 0.6 ? (Hash(float2(slice, tick + 17.0)) - 0.5) * 0.07 * accent : 0.0;
    }

    // Every read lies on the row of `at`, from 9 texels (or the split) left of
    // it to the split right of it: `at` is kept that far inside the scene's
    // bounds, in texture units, and the reads step from there.
    float split = accent > 0.0 ? 0.012 * accent : 0.0;
    float2 share = effectExtra.yz;
    float texelStep = share.x / size.x;
    float splitStep = split * share.x;
    float4 bounds = SceneBounds();
    float2 at = SceneUV(float2(uv.x + wobble, uv.y));
    at.x = clamp(at.x, bounds.x + max(9.0 * texelStep, splitStep), bounds.z - splitStep);
    at.y = clamp(at.y, bounds.y, bounds.w);
    float4 here = Picture(at);
    if (accent > 0.0)
        here.rgb = float3(Picture(at + float2(splitStep, 0)).r, here.g, Picture(at - float2(splitStep, 0)).b);
    float3 yiq = ToYiq(here.rgb);

    // Chroma bleed: colour is smeared to the right and lags behind the luma;
    // the smear is restored to the strength of the colour it came from.
    float2 chroma = 0;
    [unroll] for (int i = 1; i <= 4; ++i)
        chroma += ToYiq(Picture(at - float2(texelStep * (i * 2.0 + 1.0), 0)).rgb).yz;
    chroma *= 0.25;
    float2 bled = lerp(yiq.yz, chroma, 0.5);
    float strength = max(length(yiq.yz), length(chroma));
    yiq.yz = bled * (strength / max(length(bled), 1e-4)) * (1.03 + 0.03 * beat);

    // A little luma sharpening ring, as worn heads do.
    float left = Luma(Picture(at - float2(texelStep * 2.0, 0)).rgb);
    yiq.x += (yiq.x - left) * 0.2;

    float3 colour = FromYiq(yiq);
    // The tape's light follows the picture's: nothing of it on black.
    float lit = saturate(Luma(here.rgb) * 10.0);
    // Slightly lifted blacks and a faint warm cast.
    colour = colour * float3(0.99, 0.97, 0.94) + float3(0.012, 0.01, 0.012) * lit;

    // Scanlines, grain, and the tracking band's snow.
    // The lines alternate with the screen's rows; a target with fewer rows
    // (a scaled scene's, stretched to the screen afterwards) cannot hold
    // them and draws their mean, as the screen shows it from afar.
    float scan = effectExtra.w < 1.0 ? 0.95 : 0.95 + 0.05 * sin(uv.y * size.y * PI);
    float noise = Hash(uv * size + frac(t * 7.13) * 97.0) - 0.5;
    colour = colour * scan + noise * (0.025 + 0.2 * band + 0.12 * head) * lit;
    colour += band * 0.03 * lit;
    // the strip's first frame and the climax open with a flash
    if (section == kSectionTheme || section == kSectionClimax)
        colour += accent * (section == kSectionTheme ? 0.02 : 0.06) * float3(0.9, 0.95, 1.0);
    colour *= Vignette(uv, 0.3);
    return float4(saturate(colour), here.a);
}

float4 VHSPS(TimelineInput input) : SV_Target { return Tape(input, true); }

// Outside a section's opening the accent is nothing, and the tear, the split
// and the flash add nothing: without them the picture is the same. A software
// rasterizer runs both ways of a branch, so they are left out, not skipped.
float4 VHSSteadyPS(TimelineInput input) : SV_Target { return Tape(input, false); }

// --- upscale ----------------------------------------------------------------------

// The last effect of a scaled scene draws into the top-left effectExtra.yz
// of a chain target; this stretches that rectangle over the letterbox with
// one bilinear tap, kept half a texel inside it (SceneBounds) so that no
// texel beyond it, an older frame's, bleeds into the right and bottom edges.
float4 UpscalePS(PSInput input) : SV_Target
{
    float4 bounds = SceneBounds();
    return Picture(clamp(SceneUV(input.uv), bounds.xy, bounds.zw));
}
