// The 2D shaders: flat rectangles, pictures and text, all drawn as one quad
// of QuadVertex (clip-space position, texture coordinate).
//
//   VS           the quad's vertex entry (Quad.hlsli)
//   ColorPS      the constant colour
//   Texture2DPS  the picture times the constant colour; its alpha fades it
//   TTFPS        the constant colour, its alpha scaled by the font atlas's
//                coverage (one channel, red)

cbuffer DrawConstants : register(b0)
{
    float4 colour;
};

Texture2D picture : register(t0);
SamplerState pictureSampler : register(s0);

#include "Quad.hlsli"

float4 ColorPS(PSInput input) : SV_Target
{
    return colour;
}

float4 Texture2DPS(PSInput input) : SV_Target
{
    return picture.Sample(pictureSampler, input.uv) * colour;
}

float4 TTFPS(PSInput input) : SV_Target
{
    float coverage = picture.Sample(pictureSampler, input.uv).r;
    return float4(colour.rgb, colour.a * coverage);
}
