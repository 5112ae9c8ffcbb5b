// The show's background: a slow, dark flowing field of deep blue, purple and
// teal over a faint drifting grid, for white text to sit on.
//
//   VS          the quad's vertex entry (Quad.hlsli)
//   Effect3PS   the background; params.x is the demo time in ms / 5000
//
// The music moves it by the shape of the spectrum rather than its loudness:
// a kick fills bands 4 to 6 (about 85 to 150 Hz) to their top all at once
// for a few hundredths of a second and fades out of bands 3 to 7 over the
// next quarter second, so the least of bands 4 to 6 flashes the whole field
// on every beat and the mean of 3 to 7 lets it breathe out;
// the hats and cymbals lift the top bands above the upper mids and light
// the glints. Kept cheap for software rasterizers: a few sines per pixel,
// no loops.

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

// The kick: 1 while bands 4 to 6 are all near their top, which only the
// kick's body does; the bass between the kicks leaves them near half.
float Kick()
{
    float least = min(bands[4].x, min(bands[5].x, bands[6].x));
    return smoothstep(0.7, 0.92, least);
}

// The low body: the mean of bands 3 to 7, which falls from its top after a
// kick to about a fifth by the half beat; 0..1.
float Body()
{
    float mean = (bands[3].x + bands[4].x + bands[5].x + bands[6].x + bands[7].x) * 0.2;
    return saturate((mean - 0.2) / 0.8);
}

// The highs: how far the top bands rise above the upper mids; 0..1.
float Highs()
{
    float top = (bands[22].x + bands[24].x + bands[26].x + bands[28].x) * 0.25;
    float mids = (bands[14].x + bands[16].x + bands[18].x) / 3.0;
    return saturate((top - 0.35 * mids) * 3.0);
}

float4 Effect3PS(PSInput input) : SV_Target
{
    float t = params.x * 5.0;  // seconds
    float2 p = (input.uv - 0.5) * float2(1.7778, 1.0);
    float kick = Kick();
    float body = Body();
    float highs = Highs();

    // the flow: four slow sine layers, drawn in a little on each kick
    float2 q = p * (2.4 - 0.25 * body);
    float2 centre = float2(sin(t * 0.13), cos(t * 0.11)) * 0.6;
    float v = sin(q.x * 3.1 + t * 0.35) + sin(q.y * 4.3 - t * 0.27)
            + sin((q.x + q.y) * 2.6 + t * 0.22) + sin(length(q - centre) * 5.0 - t * 0.5);
    v *= 0.25;

    float3 deep = float3(0.015, 0.02, 0.07);
    float3 purple = float3(0.14, 0.05, 0.2);
    float3 teal = float3(0.02, 0.15, 0.18);
    float3 colour = lerp(deep, purple, saturate(v * 0.6 + 0.45));
    colour = lerp(colour, teal, saturate(sin(v * 3.0 + t * 0.2) * 0.5 + 0.2) * 0.7);

    // a faint grid drifting upwards, brighter on the kick
    float2 g = abs(frac(p * 7.0 + float2(0.0, t * 0.04)) - 0.5);
    colour += saturate(1.0 - min(g.x, g.y) * 25.0) * float3(0.02, 0.04, 0.07) * (1.0 + 2.0 * kick);

    // the breath: the field brightens with the low body and flashes on the
    // kick, as a wash of light that also reaches the dark corners
    colour *= 0.8 + 0.35 * body + 0.45 * kick;
    colour += (0.35 * body + kick) * float3(0.025, 0.02, 0.05);

    // glints on a sparse set of cells, lit by the highs
    float2 cell = floor(p * 90.0);
    float h = frac(sin(dot(cell, float2(12.9898, 78.233))) * 43758.5453);
    float glint = step(0.985, h) * saturate(sin(t * 2.0 + h * 60.0)) * (0.1 + 0.9 * highs);
    colour += glint * float3(0.35, 0.45, 0.6);

    colour *= 1.0 - 0.4 * dot(p, p);
    return float4(colour, 1.0);
}
