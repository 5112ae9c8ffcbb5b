// The bloom chain: bright parts of the picture glow and throw star streaks.
// Every entry draws one full-screen quad of QuadVertex.
//
//   VS               the quad's vertex entry (Quad.hlsli)
//   DownScale4x4PS   mean of 16 taps (SampleConstants offsets) into quarter size
//   BrightPassPS     keeps only what is brighter than the threshold
//   GaussBlur5x5PS   13 weighted taps (diamond kernel)
//   GaussBlur15x1PS  15 weighted taps along one axis; weights in x
//   StarPS           8 attenuated taps along one ray
//   FinalPassPS      picture + bloom (t1) + stars (t2..t6) + hexagonal glow (t7),
//                    each part switched by one integer of FinalPassConstants
//
// t0/s0 is the source (clamp). The final pass reads t1..t7 with s0 as well:
// through the wrap samplers bound at s1..s7 a bright edge of the reduced
// pictures would light the opposite edge, so the shader declares none.

cbuffer SampleConstants : register(b0)
{
    float4 sampleOffsets[16];
    float4 sampleWeights[16];
};

cbuffer FinalPassConstants : register(b0)
{
    int4 finalSwitches;  // x bloom, y stars, z hexagonal glow
    float4 finalUnused;
};

Texture2D source : register(t0);
SamplerState sourceSampler : register(s0);
Texture2D bloom : register(t1);
Texture2D star0 : register(t2);
Texture2D star1 : register(t3);
Texture2D star2 : register(t4);
Texture2D star3 : register(t5);
Texture2D star4 : register(t6);
Texture2D hexGlow : register(t7);

#include "Quad.hlsli"

float4 Source(float2 uv) { return source.Sample(sourceSampler, uv); }

float4 DownScale4x4PS(PSInput input) : SV_Target
{
    float4 sum = 0;
    [unroll] for (int i = 0; i < 16; ++i)
        sum += Source(input.uv + sampleOffsets[i].xy);
    return sum / 16.0;
}

float4 BrightPassPS(PSInput input) : SV_Target
{
    float4 c = Source(input.uv);
    float luma = dot(c.rgb, float3(0.299, 0.587, 0.114));
    float keep = saturate((luma - 0.62) / 0.38);
    return float4(saturate(c.rgb * keep * 1.4), 1.0);
}

float4 GaussBlur5x5PS(PSInput input) : SV_Target
{
    float4 sum = 0;
    [unroll] for (int i = 0; i < 13; ++i)
        sum += Source(input.uv + sampleOffsets[i].xy) * sampleWeights[i];
    return saturate(sum);
}

float4 GaussBlur15x1PS(PSInput input) : SV_Target
{
    float4 sum = 0;
    [unroll] for (int i = 0; i < 15; ++i)
        sum += Source(input.uv + sampleOffsets[i].xy) * sampleWeights[i].x;
    return saturate(sum);
}

float4 StarPS(PSInput input) : SV_Target
{
    float4 sum = 0;
    [unroll] for (int i = 0; i < 8; ++i)
        sum += Source(input.uv + sampleOffsets[i].xy) * sampleWeights[i];
    return saturate(sum * 0.22);
}

float4 FinalPassPS(PSInput input) : SV_Target
{
    float2 uv = input.uv;
    float4 picture = Source(uv);
    float3 glow = 0;
    if (finalSwitches.x != 0)
        glow += bloom.Sample(sourceSampler, uv).rgb * 0.8;
    if (finalSwitches.y != 0)
    {
        float3 stars = star0.Sample(sourceSampler, uv).rgb + star1.Sample(sourceSampler, uv).rgb +
                       star2.Sample(sourceSampler, uv).rgb + star3.Sample(sourceSampler, uv).rgb +
                       star4.Sample(sourceSampler, uv).rgb;
        glow += stars * 0.35;
    }
    if (finalSwitches.z != 0)
        glow += hexGlow.Sample(sourceSampler, uv).rgb * 0.5;
    return float4(picture.rgb + glow, picture.a);
}
