// The quad every draw is made of (QuadVertex: clip-space position and
// texture coordinate, (0, 0) at the top left) and the vertex entry that
// passes it on. Included by every shader source; VS is the vertex entry of
// every shader set. A source whose pixel stages read values of the whole
// frame (where the show is on its timeline) defines QUAD_OWN_VERTEX_STAGE
// first and declares PSInput and VS itself: its VS works those values out
// once per vertex and hands them on as flat outputs, where a software
// rasterizer would otherwise work them out again for every pixel.

struct VSInput
{
    float3 position : POSITION;
    float2 uv : TEXCOORD0;
};

#ifndef QUAD_OWN_VERTEX_STAGE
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
#endif
