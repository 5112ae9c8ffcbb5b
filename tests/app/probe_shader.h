// A shader set built by hand from HLSL source, for tests that probe what a
// shader sees: entries "VS" (vs_4_0) and "PS" (ps_5_0), the quad's input
// layout, made on the running program's device. A source that does not
// compile is a test failure, and the set then stays empty.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "gfx/renderer.h"
#include "gfx/shader_set.h"
#include "platform/hlsl/hlsl.h"

inline ShaderSetPtr ProbeShaderSet(const std::string& source) {
    hlsl::BlobPtr vs, ps;
    EXPECT_EQ(hlsl::Compile(source.data(), source.size(), "probe", "VS", "vs_4_0", 0, 0, &vs, nullptr), 0);
    EXPECT_EQ(hlsl::Compile(source.data(), source.size(), "probe", "PS", "ps_5_0", 0, 0, &ps, nullptr), 0);
    ShaderSetPtr set(new ShaderSet);
    if (!vs || !ps) return set;
    gpu::Device* device = renderer.device.get();
    EXPECT_FALSE(gpu::Failed(gpu::CreateVertexShader(device, vs->data(), vs->size(), nullptr, &set->vertexShader)));
    EXPECT_FALSE(gpu::Failed(gpu::CreatePixelShader(device, ps->data(), ps->size(), nullptr, &set->pixelShader)));
    EXPECT_FALSE(gpu::Failed(
        gpu::CreateInputLayout(device, quadLayout, 2, vs->data(), vs->size(), &set->inputLayout)));
    return set;
}
