// Depth-stencil, blend and sampler states of platform/gpu. Depth-stencil and
// blend states are descriptions applied by the context when bound; samplers
// are GL sampler objects.

#include <cmath>

#include "platform/gpu/objects.h"

namespace gpu {
namespace {

bool ValidComparison(ComparisonFunc f) {
    return uint32_t(f) >= uint32_t(ComparisonFunc::NEVER) &&
           uint32_t(f) <= uint32_t(ComparisonFunc::ALWAYS);
}
bool ValidStencilOp(StencilOp op) {
    return uint32_t(op) >= uint32_t(StencilOp::KEEP) && uint32_t(op) <= uint32_t(StencilOp::DECR);
}
bool ValidFace(const DepthStencilOpDesc& face) {
    return ValidStencilOp(face.stencilFailOp) && ValidStencilOp(face.stencilDepthFailOp) &&
           ValidStencilOp(face.stencilPassOp) && ValidComparison(face.stencilFunc);
}
bool ValidBlend(Blend b) {
    return (uint32_t(b) >= 1 && uint32_t(b) <= 11) || b == Blend::BLEND_FACTOR ||
           b == Blend::INV_BLEND_FACTOR;
}
bool ValidBlendOp(BlendOp op) { return uint32_t(op) >= 1 && uint32_t(op) <= 5; }

GLenum WrapOf(TextureAddressMode mode) {
    switch (mode) {
        case TextureAddressMode::WRAP: return GL_REPEAT;
        case TextureAddressMode::MIRROR: return GL_MIRRORED_REPEAT;
        case TextureAddressMode::CLAMP: return GL_CLAMP_TO_EDGE;
        case TextureAddressMode::BORDER: return GL_CLAMP_TO_BORDER;
    }
    return 0;
}

}  // namespace

HRESULT CreateDepthStencilState(Device* device, const DepthStencilDesc* desc,
                                Ptr<DepthStencilState>* state) {
    if (!device || !desc || !state) return E_INVALIDARG;
    if (!ValidComparison(desc->depthFunc) || uint32_t(desc->depthWriteMask) > 1 ||
        !ValidFace(desc->frontFace) || !ValidFace(desc->backFace))
        return E_INVALIDARG;
    CountLive(Kind::depthStencilState, +1);
    auto* object = new DepthStencilState;
    object->desc = *desc;
    *state->put() = object;
    return S_OK;
}

HRESULT CreateBlendState(Device* device, const BlendDesc* desc, Ptr<BlendState>* state) {
    if (!device || !desc || !state) return E_INVALIDARG;
    const RenderTargetBlendDesc& rt = desc->renderTarget[0];
    if (rt.blendEnable &&
        (!ValidBlend(rt.srcBlend) || !ValidBlend(rt.destBlend) || !ValidBlend(rt.srcBlendAlpha) ||
         !ValidBlend(rt.destBlendAlpha) || !ValidBlendOp(rt.blendOp) ||
         !ValidBlendOp(rt.blendOpAlpha)))
        return E_INVALIDARG;
    CountLive(Kind::blendState, +1);
    auto* object = new BlendState;
    object->desc = *desc;
    *state->put() = object;
    return S_OK;
}

HRESULT CreateSamplerState(Device* device, const SamplerDesc* desc, Ptr<SamplerState>* state) {
    if (!device || !desc || !state) return E_INVALIDARG;
    const GLenum wrapU = WrapOf(desc->addressU), wrapV = WrapOf(desc->addressV),
                 wrapW = WrapOf(desc->addressW);
    if (!wrapU || !wrapV || !wrapW || std::isnan(desc->minLOD) || std::isnan(desc->maxLOD))
        return E_INVALIDARG;
    GLenum minFilter, magFilter;
    switch (desc->filter) {
        case Filter::MIN_MAG_MIP_LINEAR: minFilter = GL_LINEAR_MIPMAP_LINEAR; magFilter = GL_LINEAR; break;
        case Filter::MIN_MAG_MIP_POINT: minFilter = GL_NEAREST_MIPMAP_NEAREST; magFilter = GL_NEAREST; break;
        default: return E_INVALIDARG;
    }
    CountLive(Kind::samplerState, +1);
    auto* object = new SamplerState;
    glCreateSamplers(1, &object->name);
    glSamplerParameteri(object->name, GL_TEXTURE_MIN_FILTER, GLint(minFilter));
    glSamplerParameteri(object->name, GL_TEXTURE_MAG_FILTER, GLint(magFilter));
    glSamplerParameteri(object->name, GL_TEXTURE_WRAP_S, GLint(wrapU));
    glSamplerParameteri(object->name, GL_TEXTURE_WRAP_T, GLint(wrapV));
    glSamplerParameteri(object->name, GL_TEXTURE_WRAP_R, GLint(wrapW));
    glSamplerParameterf(object->name, GL_TEXTURE_LOD_BIAS, desc->mipLODBias);
    glSamplerParameterf(object->name, GL_TEXTURE_MIN_LOD, desc->minLOD);
    glSamplerParameterf(object->name, GL_TEXTURE_MAX_LOD, desc->maxLOD);
    glSamplerParameterfv(object->name, GL_TEXTURE_BORDER_COLOR, desc->borderColor);
    *state->put() = object;
    return S_OK;
}

}  // namespace gpu
