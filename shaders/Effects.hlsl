// The show's background: a slow, dark flowing field of deep blue, purple and
// teal over a faint drifting grid, for white text to sit on.
//
//   VS          passes the position (w = 1) and the texture coordinate on
//   Effect3PS   the background; params.x is the demo time in ms / 5000
//
// The music moves it gently: the low bands brighten and widen the flow, the
// high bands light sparse glints. Kept cheap for software rasterizers: a few
// sines per pixel, no loops.

cbuffer EffectConstants : register(b0)
{
    float4 params;
};

cbuffer FrameConstants : register(b2)
{
    int4 frameFlags;
    float4 bands[32];
};

struct VSInput
{
    float3 position : POSITION;
    float2 uv : TEXCOORD0;
};

struct PSInput
{
    float4 position : SV_Position;
    float2 uv : TEXCOORD0;
};

PSInput VS(VSInput input)
{
    PSInput output;
    output.position = float4(input.position, 1.0);
    output.uv = input.uv;
    return output;
}

float4 Effect3PS(PSInput input) : SV_Target
{
    float t = params.x * 5.0;  // seconds
    float2 p = (input.uv - 0.5) * float2(1.7778, 1.0);
    float bass = saturate((bands[1].x + bands[2].x + bands[3].x) * 0.4);
    float treble = saturate((bands[18].x + bands[22].x + bands[26].x + bands[30].x) * 0.5);

    // the flow: four slow sine layers, widened by the bass
    float2 q = p * (2.4 - 0.3 * bass);
    float2 centre = float2(sin(t * 0.13), cos(t * 0.11)) * 0.6;
    float v = sin(q.x * 3.1 + t * 0.35) + sin(q.y * 4.3 - t * 0.27)
            + sin((q.x + q.y) * 2.6 + t * 0.22) + sin(length(q - centre) * 5.0 - t * 0.5);
    v *= 0.25;

    float3 deep = float3(0.015, 0.02, 0.07);
    float3 purple = float3(0.14, 0.05, 0.2);
    float3 teal = float3(0.02, 0.15, 0.18);
    float3 colour = lerp(deep, purple, saturate(v * 0.6 + 0.45));
    colour = lerp(colour, teal, saturate(sin(v * 3.0 + t * 0.2) * 0.5 + 0.2) * 0.7);

    // a faint grid drifting upwards
    float2 g = abs(frac(p * 7.0 + float2(0.0, t * 0.04)) - 0.5);
    colour += saturate(1.0 - min(g.x, g.y) * 25.0) * float3(0.02, 0.04, 0.07);

    colour *= 0.85 + 0.6 * bass;

    // glints on a sparse set of cells, lit by the high bands
    float2 cell = floor(p * 90.0);
    float h = frac(sin(dot(cell, float2(12.9898, 78.233))) * 43758.5453);
    float glint = step(0.985, h) * saturate(sin(t * 2.0 + h * 60.0)) * (0.15 + treble);
    colour += glint * float3(0.35, 0.45, 0.6);

    colour *= 1.0 - 0.5 * dot(p, p);
    return float4(colour, 1.0);
}
