// The quad every draw is made of (QuadVertex: clip-space position and
// texture coordinate, (0, 0) at the top left) and the vertex entry that
// passes it on. Included by every shader source; VS is the vertex entry of
// every shader set.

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
