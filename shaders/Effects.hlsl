// The show's background: a slow, dark flowing field of deep blue, purple and
// teal over a faint drifting grid, for white text to sit on.
//
//   TimelineVS  the quad's vertex entry: the frame's section, look, kick and
//               flash, once per vertex
//   Effect3PS   the background; params.x is the demo time in ms / 5000
//
// It follows the show's section map (Timeline.hlsli): the intro builds its
// light toward the downbeat at 8 s and answers each chord change with a
// sweep of light, the variation turns its palette and its grid, the
// breakdown falls dark, cold and soft and over its last bar climbs into the
// climax with streaks rushing outward, the climax burns brighter and warmer,
// and each section opens with a short flash. Each kick of the map lights it
// with an envelope that rises at once and dies within 400 ms, as strong as
// the bass of the frame and weighted by its place in the phrase (a bar's
// first beat harder, a four-bar phrase's harder still); the drop's empty
// beats leave it still.
// The hats and cymbals lift the top bands above the upper mids and light
// the glints. Kept cheap for software rasterizers: a few sines per pixel,
// no loops but the short ones over the section table.

cbuffer EffectConstants : register(b0)
{
    float4 params;
};

cbuffer FrameConstants : register(b2)
{
    int4 frameFlags;
    float4 bands[32];
};

#include "Quad.hlsli"
#include "Timeline.hlsli"

// The bass of this frame, 0..1: the mean of bands 1 to 6, which a kick
// fills to the top and the bass line keeps near half between the kicks.
float Low()
{
    float mean = (bands[1].x + bands[2].x + bands[3].x + bands[4].x + bands[5].x + bands[6].x) / 6.0;
    return saturate(mean * 1.5);
}

// The highs: how far the top bands rise above the upper mids; 0..1.
float Highs()
{
    float top = (bands[22].x + bands[24].x + bands[26].x + bands[28].x) * 0.25;
    float mids = (bands[14].x + bands[16].x + bands[18].x) / 3.0;
    return saturate((top - 0.35 * mids) * 3.0);
}

// How the field looks in one section: its light, its palette, how much of
// the grid and the glints shows and how soft it is.
struct Look
{
    float gain;       // light of the whole field
    float3 purple;    // the field's two colours over the deep base
    float3 teal;
    float3 tint;      // multiplies the result: warm or cool
    float grid;       // grid strength
    float glints;     // glint strength
    float softness;   // 0 crisp .. 1 pulled towards its own mean
};

Look SectionLook(int section, int ms)
{
    Look look;
    look.gain = 1.0;
    look.purple = float3(0.14, 0.05, 0.2);
    look.teal = float3(0.02, 0.15, 0.18);
    look.tint = float3(1.0, 1.0, 1.0);
    look.grid = 1.0;
    look.glints = 1.0;
    look.softness = 0.0;
    float into = float(ms - SectionStartMs(section)) / float(SectionEndMs(section) - SectionStartMs(section));
    if (section == kSectionIntro)
    {
        // builds toward the downbeat at 8 s: light and grid grow, faster at the end
        float build = saturate(into);
        look.gain = 0.55 + 0.5 * build * build;
        look.grid = 0.3 + 1.7 * build * build * build;
    }
    else if (section == kSectionVariation)
    {
        look.purple = float3(0.2, 0.04, 0.13);
        look.teal = float3(0.03, 0.17, 0.13);
        look.gain = 1.05;
        look.grid = 1.3;
    }
    else if (section == kSectionBreakdown)
    {
        // the drop: dark, cold and soft, slowly lifting toward the climax
        look.gain = 0.48 + 0.25 * into * into;
        look.tint = float3(0.65, 0.85, 1.3);
        look.grid = 0.0;
        look.glints = 0.3;
        look.softness = 0.6;
    }
    else if (section == kSectionClimax || section == kSectionFill)
    {
        look.purple = float3(0.26, 0.07, 0.3);
        look.teal = float3(0.03, 0.25, 0.27);
        look.tint = float3(1.12, 1.0, 0.95);
        look.gain = section == kSectionClimax ? 1.3 : 1.2;
        look.grid = 1.8;
        look.glints = 1.6;
    }
    else if (section == kSectionClosing)
    {
        look.gain = 0.9;
        look.grid = 0.6;
    }
    return look;
}

// The flash that opens a section: full at its first millisecond, gone after
// 300 ms; its strength by the section it opens (none at the show's start).
float EntryFlash(int ms, int section)
{
    int since = ms - SectionStartMs(section);
    if (section == kSectionIntro || since >= 300)
        return 0.0;
    float k = 1.0 - float(since) / 300.0;
    float strength = section == kSectionTheme ? 0.14
                   : section == kSectionClimax ? 0.9
                   : section == kSectionBreakdown ? 0.0   // the drop glitches instead (ChromaticAberrationPS)
                   : 0.4;
    return strength * k * k;
}

// What the field takes from the frame's place on the show's timeline, the
// same at every pixel: worked out by TimelineVS and handed on unchanged.
struct TimelineInput
{
    float4 position : SV_Position;
    float2 uv : TEXCOORD0;
    nointerpolation int ms : TEXCOORD1;        // the demo clock, whole ms
    nointerpolation int section : TEXCOORD2;   // SectionAt(ms)
    nointerpolation float4 look : TEXCOORD3;   // the section's Look: gain, grid, glints, softness
    nointerpolation float3 purple : TEXCOORD4;
    nointerpolation float3 teal : TEXCOORD5;
    nointerpolation float3 tint : TEXCOORD6;
    nointerpolation float4 beat : TEXCOORD7;   // KickEnvelope by KickWeight, EntryFlash, the flow's centre
    nointerpolation float4 drive : TEXCOORD8;  // Rise; the intro's Sweep: where, how bright; the flow's clock
};

// The break's last bar, 0 to 1 into the climax's downbeat (0 elsewhere): the
// roll and the riser, which the field follows with a climbing light and
// streaks rushing toward the viewer.
float Rise(int ms, int section)
{
    int end = SectionEndMs(kSectionBreakdown);
    int bar = 4 * kBeatMs;
    return section == kSectionBreakdown ? saturate(float(ms - (end - bar)) / float(bar)) : 0.0;
}

// The light that sweeps the intro's field from left to right at each chord
// change (the bars from beat 0 on): where its front is, in the field's x
// (-1.2 to 1.6 over 1.6 s), and how bright it is, 0 to 1, rising over 150 ms
// and dying away over the bar.
float2 Sweep(int ms, int section)
{
    int beat = BeatAt(ms);
    int barBeat = beat - beat % 4;
    if (section != kSectionIntro || beat < 0)
        return float2(0.0, 0.0);
    float since = float(ms - BeatStartMs(barBeat));
    float bar = float(4 * kBeatMs);
    float fade = 1.0 - since / bar;
    return float2(-1.2 + 2.8 * since / 1600.0, saturate(since / 150.0) * fade * fade);
}

// The demo clock of this frame, whole ms, from the constants.
int FrameMs() { return int(floor(params.x * 5000.0 + 0.5)); }

TimelineInput TimelineVS(VSInput input)
{
    TimelineInput output;
    output.position = float4(input.position, 1.0);
    output.uv = input.uv;
    int ms = FrameMs();
    float t = ms * 0.001;  // seconds
    int section = SectionAt(ms);
    Look look = SectionLook(section, ms);
    output.ms = ms;
    output.section = section;
    output.look = float4(look.gain, look.grid, look.glints, look.softness);
    output.purple = look.purple;
    output.teal = look.teal;
    output.tint = look.tint;
    output.beat = float4(KickEnvelope(ms) * KickWeight(ms), EntryFlash(ms, section),
                         float2(sin(t * 0.13), cos(t * 0.11)) * 0.6);
    // the flow runs faster through the intro, so that the field moves under
    // the held logo, and at its own pace after it
    float flow = t + 3.0 * min(t, float(SectionEndMs(kSectionIntro)) * 0.001);
    output.drive = float4(Rise(ms, section), Sweep(ms, section), flow);
    return output;
}

float4 Effect3PS(TimelineInput input) : SV_Target
{
    int ms = input.ms;
    float t = ms * 0.001;  // seconds
    int section = input.section;
    Look look;
    look.gain = input.look.x;
    look.grid = input.look.y;
    look.glints = input.look.z;
    look.softness = input.look.w;
    look.purple = input.purple;
    look.teal = input.teal;
    look.tint = input.tint;
    float2 p = (input.uv - 0.5) * float2(1.7778, 1.0);
    float highs = Highs();
    float rise = input.drive.x;
    float ft = input.drive.w;  // the flow's clock, seconds
    // the beat: the kick's envelope from the map, as loud as the bass
    float pulse = input.beat.x * (0.4 + 0.6 * Low());

    // the flow: four slow sine layers
    float2 q = p * (section == kSectionBreakdown ? 1.7 : 2.4);
    float2 centre = input.beat.zw;
    float v = sin(q.x * 3.1 + ft * 0.35) + sin(q.y * 4.3 - ft * 0.27)
            + sin((q.x + q.y) * 2.6 + ft * 0.22) + sin(length(q - centre) * 5.0 - ft * 0.5);
    v *= 0.25;

    float3 deep = float3(0.015, 0.02, 0.07);
    float3 colour = lerp(deep, look.purple, saturate(v * 0.6 + 0.45));
    colour = lerp(colour, look.teal, saturate(sin(v * 3.0 + ft * 0.2) * 0.5 + 0.2) * 0.7);

    // a faint grid drifting upwards; the variation's runs on the diagonal
    float2 gp = section == kSectionVariation ? float2(p.x + p.y, p.x - p.y) * 0.7071 : p;
    float2 g = abs(frac(gp * 7.0 + float2(0.0, t * 0.04)) - 0.5);
    colour += saturate(1.0 - min(g.x, g.y) * 25.0) * float3(0.02, 0.04, 0.07) * look.grid * (1.0 + 2.0 * min(pulse, 1.2));

    colour = lerp(colour, dot(colour, float3(0.333, 0.333, 0.334)) * 0.6 + float3(0.02, 0.025, 0.05), look.softness);
    colour *= 0.95 * look.gain;
    // the breath of the kick, a wash of light that also reaches the dark corners
    colour = colour * (1.0 + 0.7 * pulse) + pulse * float3(0.03, 0.025, 0.06) * look.gain;

    // glints on a sparse set of cells, lit by the highs
    float2 cell = floor(p * 90.0);
    float h = frac(sin(dot(cell, float2(12.9898, 78.233))) * 43758.5453);
    float glint = step(0.985, h) * saturate(sin(t * 2.0 + h * 60.0)) * (0.1 + 0.9 * highs);
    colour += glint * float3(0.35, 0.45, 0.6) * look.glints;

    colour *= look.tint;

    // The intro's chord changes and the break's last bar, in one branch on
    // the constants, which a software rasterizer takes for the whole draw
    // (one on the vertex stage's flat outputs would run both ways for every
    // pixel); outside them sweep and rise are 0 and add nothing.
    int frameMs = FrameMs();
    int breakEnd = SectionEndMs(kSectionBreakdown);
    [branch] if (frameMs < SectionEndMs(kSectionIntro) || (frameMs >= breakEnd - 4 * kBeatMs && frameMs < breakEnd))
    {
        // the chord changes: a soft band of light leaning with the logo's
        // triangle sweeps the field, and the field swells with it
        float2 sweep = input.drive.yz;
        float front = p.x - 0.35 * p.y - sweep.x;
        float crest = saturate(1.0 - front * front * 5.0);
        float band = crest * crest + 0.35 * saturate(-front * 1.5) * saturate(1.5 + front);
        colour = colour * (1.0 + 0.35 * sweep.y) + band * sweep.y * float3(0.11, 0.15, 0.27);

        // the break: the light climbs into the climax, and streaks on sparse
        // rays from the centre rush outward, faster as the riser climbs
        float near = rsqrt(dot(p, p) + 1e-6);  // 1 / the distance from the centre
        float2 dir = p * near;
        float turn = (dir.y >= 0.0 ? 1.0 - dir.x : 3.0 + dir.x) * 40.0;  // 0..160 around the centre, no atan2
        float ray = floor(turn);
        float hr = frac(ray * 0.7548777 + frac(ray * 0.5698403) * 3.7);  // the ray's own number, 0..1
        float across = abs(turn - ray - 0.5);
        float along = frac(0.25 * near - rise * (2.0 + 6.0 * rise) + hr * 5.0);
        float streak = step(0.8, hr) * saturate(1.0 - across * 5.0) * saturate(1.0 - along * 4.0) *
                       saturate(2.0 / near - 0.1);
        float climb = 0.9 * rise + 0.1 * rise * rise;
        colour = colour * (1.0 + 1.6 * climb) + climb * float3(0.08, 0.095, 0.17)
               + streak * rise * float3(0.3, 0.35, 0.55);
    }

    // the section's opening flash, a wash of light over the whole field
    float flash = input.beat.y;
    colour = colour * (1.0 + 1.5 * flash) + flash * float3(0.08, 0.07, 0.12);

    colour *= 1.0 - 0.4 * dot(p, p);
    // (dithered where the picture chain ends in the aberration, the pass that
    // would otherwise average a dither here away)
    return float4(colour, 1.0);
}
