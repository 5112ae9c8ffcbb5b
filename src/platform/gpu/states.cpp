// Depth-stencil, blend and sampler states of platform/gpu. Depth-stencil and
// blend states are descriptions applied by the context when bound; samplers
// are GL sampler objects.
//
// Zero means default, field by field: an enumeration whose zero is no valid
// value takes Direct3D's default (depth comparison LESS, stencil operation
// KEEP, stencil comparison ALWAYS, blend factors ONE and ZERO, blend
// operation ADD, address mode CLAMP, sampler comparison NEVER); booleans, masks and numbers keep
// their meaning. The states keep the resolved description.
//
// ES 3.0 (and WebGL2) samplers have no border colour and no LOD bias. On ES
// a BORDER address mode is refused; the program samples with CLAMP and WRAP
// only. The bias is dropped: every texture here has one mip level, which
// GL_TEXTURE_MAX_LEVEL pins, and the program's filters are the same when
// magnifying and minifying, so the bias could change no texel on ES.
// GetDesc returns the bias and border colour as created there.

#include <cmath>

#include "platform/gpu/objects.h"

namespace gpu {
namespace {

// The test is a range check on the underlying numbers, so it relies on the enumerators running
// without gaps from NEVER to ALWAYS.
bool ValidComparison(ComparisonFunc f) {
    return uint32_t(f) >= uint32_t(ComparisonFunc::NEVER) &&
           uint32_t(f) <= uint32_t(ComparisonFunc::ALWAYS);
}
bool ValidStencilOp(StencilOp op) {
    return uint32_t(op) >= uint32_t(StencilOp::KEEP) && uint32_t(op) <= uint32_t(StencilOp::DECR);
}
// Both faces must pass this whether or not stencilling is enabled. It expects a face that has been
// through ResolveFace, since a zero left in place would count as an invalid value.
bool ValidFace(const DepthStencilOpDesc& face) {
    return ValidStencilOp(face.stencilFailOp) && ValidStencilOp(face.stencilDepthFailOp) &&
           ValidStencilOp(face.stencilPassOp) && ValidComparison(face.stencilFunc);
}
bool ValidBlend(Blend b) {
    // The two constant-colour factors are tested by name because they lie outside the run 1 to 11.
    // Any number between or beyond is refused, and so is 0, which is why Resolved must run first.
    return (uint32_t(b) >= 1 && uint32_t(b) <= 11) || b == Blend::BLEND_FACTOR ||
           b == Blend::INV_BLEND_FACTOR;
}
bool ValidBlendOp(BlendOp op) { return uint32_t(op) >= 1 && uint32_t(op) <= 5; }

// Returns 0 for a mode that cannot be used. None of the GL wrap constants is 0, so
// CreateSamplerState can take 0 as the sign to refuse.
GLenum WrapOf(TextureAddressMode mode) {
    switch (mode) {
        case TextureAddressMode::WRAP: return GL_REPEAT;
        case TextureAddressMode::MIRROR: return GL_MIRRORED_REPEAT;
        case TextureAddressMode::CLAMP: return GL_CLAMP_TO_EDGE;
#if BREVANTIS_DESKTOP_GL
        case TextureAddressMode::BORDER: return GL_CLAMP_TO_BORDER;
#else
        case TextureAddressMode::BORDER: return 0;
#endif
    }
    // Reached when the caller passes a number that is no enumerator, which the switch lets
    // through.
    return 0;
}

// The inverse of WrapOf, used when a sampler is read back. An unknown wrap value gives 0, which is
// no valid address mode and so cannot be mistaken for one.
TextureAddressMode AddressOf(GLint wrap) {
    switch (wrap) {
        case GL_REPEAT: return TextureAddressMode::WRAP;
        case GL_MIRRORED_REPEAT: return TextureAddressMode::MIRROR;
        case GL_CLAMP_TO_EDGE: return TextureAddressMode::CLAMP;
#if BREVANTIS_DESKTOP_GL
        case GL_CLAMP_TO_BORDER: return TextureAddressMode::BORDER;
#endif
    }
    return TextureAddressMode(0);
}

// Both parameters share T, so a default from a different enumeration does not compile. Only an
// exact zero is replaced; a wrong non-zero value stays as it is for the validity checks to refuse.
template <typename T>
void Default(T& field, T value) {
    if (uint32_t(field) == 0) field = value;
}

void ResolveFace(DepthStencilOpDesc& face) {
    Default(face.stencilFailOp, StencilOp::KEEP);
    Default(face.stencilDepthFailOp, StencilOp::KEEP);
    Default(face.stencilPassOp, StencilOp::KEEP);
    Default(face.stencilFunc, ComparisonFunc::ALWAYS);
}

// The description is taken by value, so the caller's copy is never changed. depthWriteMask is left
// alone because its zero is a meaningful setting.
DepthStencilDesc Resolved(DepthStencilDesc d) {
    Default(d.depthFunc, ComparisonFunc::LESS);
    ResolveFace(d.frontFace);
    ResolveFace(d.backFace);
    return d;
}

BlendDesc Resolved(BlendDesc d) {
    // Every target is resolved, not just the first, so the stored description has no zero factors
    // or operations. A zeroed target becomes ONE, ZERO, ADD: source * 1 + destination * 0, which
    // simply writes the source.
    for (RenderTargetBlendDesc& rt : d.renderTarget) {
        Default(rt.srcBlend, Blend::ONE);
        Default(rt.destBlend, Blend::ZERO);
        Default(rt.blendOp, BlendOp::ADD);
        Default(rt.srcBlendAlpha, Blend::ONE);
        Default(rt.destBlendAlpha, Blend::ZERO);
        Default(rt.blendOpAlpha, BlendOp::ADD);
    }
    return d;
}

// The filter and the LOD range are not defaulted: a zeroed description keeps minLOD and maxLOD at
// 0.
SamplerDesc Resolved(SamplerDesc d) {
    Default(d.addressU, TextureAddressMode::CLAMP);
    Default(d.addressV, TextureAddressMode::CLAMP);
    Default(d.addressW, TextureAddressMode::CLAMP);
    Default(d.comparisonFunc, ComparisonFunc::NEVER);
    return d;
}

}  // namespace

HRESULT CreateDepthStencilState(Device* device, const DepthStencilDesc* desc,
                                Ptr<DepthStencilState>* state) {
    if (!device || !desc || !state) return Refuse("CreateDepthStencilState", "a null device, desc or state");
    const DepthStencilDesc resolved = Resolved(*desc);
    // From here the parameter points at the resolved copy, so the checks and the stored
    // description see the same values.
    desc = &resolved;
    // The cast to unsigned turns a negative mask into a huge number, so the single comparison
    // accepts exactly 0 and 1.
    if (!ValidComparison(desc->depthFunc) || uint32_t(desc->depthWriteMask) > 1 ||
        !ValidFace(desc->frontFace) || !ValidFace(desc->backFace))
        return Refuse("CreateDepthStencilState", "depthFunc, depthWriteMask or a face");
    // Counting and allocation come after the last refusal, so a refused call leaves both the live
    // count and *state untouched.
    CountLive(Kind::depthStencilState, +1);
    auto* object = new DepthStencilState;
    object->desc = *desc;
    *state->put() = object;
    return S_OK;
}

HRESULT CreateBlendState(Device* device, const BlendDesc* desc, Ptr<BlendState>* state) {
    if (!device || !desc || !state) return Refuse("CreateBlendState", "a null device, desc or state");
    const BlendDesc resolved = Resolved(*desc);
    desc = &resolved;
    const RenderTargetBlendDesc& rt = desc->renderTarget[0];
    // Factors and operations matter only while blending is on, so a disabled target passes with
    // any values in them.
    if (rt.blendEnable &&
        (!ValidBlend(rt.srcBlend) || !ValidBlend(rt.destBlend) || !ValidBlend(rt.srcBlendAlpha) ||
         !ValidBlend(rt.destBlendAlpha) || !ValidBlendOp(rt.blendOp) ||
         !ValidBlendOp(rt.blendOpAlpha)))
        return Refuse("CreateBlendState", "a blend factor or operation of renderTarget[0]");
    CountLive(Kind::blendState, +1);
    auto* object = new BlendState;
    object->desc = *desc;
    *state->put() = object;
    return S_OK;
}

HRESULT CreateSamplerState(Device* device, const SamplerDesc* desc, Ptr<SamplerState>* state) {
    if (!device || !desc || !state) return Refuse("CreateSamplerState", "a null device, desc or state");
    const SamplerDesc resolved = Resolved(*desc);
    desc = &resolved;
    const GLenum wrapU = WrapOf(desc->addressU), wrapV = WrapOf(desc->addressV),
                 wrapW = WrapOf(desc->addressW);
    // NaN is refused explicitly because it would slip through ordinary range comparisons;
    // infinities are accepted.
    if (!wrapU || !wrapV || !wrapW || std::isnan(desc->minLOD) || std::isnan(desc->maxLOD))
        return Refuse("CreateSamplerState", "addressU/V/W, minLOD or maxLOD");
#if BREVANTIS_DESKTOP_GL
    // A desktop build can still run on an ES context. WrapOf maps BORDER in such a build, so this
    // case has to be caught at run time.
    if (device->es && (wrapU == GL_CLAMP_TO_BORDER || wrapV == GL_CLAMP_TO_BORDER ||
                       wrapW == GL_CLAMP_TO_BORDER))
        return Refuse("CreateSamplerState", "addressU/V/W: BORDER on OpenGL ES");
#endif
    // GL puts the mip choice in the minifying filter alone, so one Filter value splits into two
    // constants. Refusing other filters here, before the sampler is generated, means there is no
    // GL object to clean up.
    GLenum minFilter, magFilter;
    switch (desc->filter) {
        case Filter::MIN_MAG_MIP_LINEAR: minFilter = GL_LINEAR_MIPMAP_LINEAR; magFilter = GL_LINEAR; break;
        case Filter::MIN_MAG_MIP_POINT: minFilter = GL_NEAREST_MIPMAP_NEAREST; magFilter = GL_NEAREST; break;
        default: return Refuse("CreateSamplerState", "filter");
    }
    CountLive(Kind::samplerState, +1);
    auto* object = new SamplerState;
    glGenSamplers(1, &object->name);
    glSamplerParameteri(object->name, GL_TEXTURE_MIN_FILTER, GLint(minFilter));
    glSamplerParameteri(object->name, GL_TEXTURE_MAG_FILTER, GLint(magFilter));
    glSamplerParameteri(object->name, GL_TEXTURE_WRAP_S, GLint(wrapU));
    glSamplerParameteri(object->name, GL_TEXTURE_WRAP_T, GLint(wrapV));
    glSamplerParameteri(object->name, GL_TEXTURE_WRAP_R, GLint(wrapW));
    glSamplerParameterf(object->name, GL_TEXTURE_MIN_LOD, desc->minLOD);
    glSamplerParameterf(object->name, GL_TEXTURE_MAX_LOD, desc->maxLOD);
#if BREVANTIS_DESKTOP_GL
    // ES 3.0 has neither parameter, and setting them there would raise a GL error.
    if (!device->es) {
        glSamplerParameterf(object->name, GL_TEXTURE_LOD_BIAS, desc->mipLODBias);
        glSamplerParameterfv(object->name, GL_TEXTURE_BORDER_COLOR, desc->borderColor);
    }
#endif
    object->desc = *desc;
    *state->put() = object;
    return S_OK;
}

DepthStencilDesc GetDesc(DepthStencilState* state) { return state ? state->desc : DepthStencilDesc{}; }

// Filters, address modes and LOD limits are read back from the GL object, so the context must be
// current. The remaining fields come from the stored description.
SamplerDesc GetDesc(SamplerState* state) {
    if (!state) return SamplerDesc{};
    SamplerDesc d = state->desc;
    // GL leaves the output untouched when a query fails, so these zeros then lead to the unknown
    // filter and address mode 0 below.
    GLint minFilter = 0, magFilter = 0, wrap[3] = {};
    glGetSamplerParameteriv(state->name, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetSamplerParameteriv(state->name, GL_TEXTURE_MAG_FILTER, &magFilter);
    glGetSamplerParameteriv(state->name, GL_TEXTURE_WRAP_S, &wrap[0]);
    glGetSamplerParameteriv(state->name, GL_TEXTURE_WRAP_T, &wrap[1]);
    glGetSamplerParameteriv(state->name, GL_TEXTURE_WRAP_R, &wrap[2]);
    // Both filters must match a pair that CreateSamplerState sets. GL_LINEAR_MIPMAP_LINEAR with
    // GL_NEAREST, for example, falls through to the unknown value.
    if (minFilter == GL_LINEAR_MIPMAP_LINEAR && magFilter == GL_LINEAR)
        d.filter = Filter::MIN_MAG_MIP_LINEAR;
    else if (minFilter == GL_NEAREST_MIPMAP_NEAREST && magFilter == GL_NEAREST)
        d.filter = Filter::MIN_MAG_MIP_POINT;
    else
        d.filter = Filter(~0u);  // nothing this layer makes
    d.addressU = AddressOf(wrap[0]);
    d.addressV = AddressOf(wrap[1]);
    d.addressW = AddressOf(wrap[2]);
    glGetSamplerParameterfv(state->name, GL_TEXTURE_MIN_LOD, &d.minLOD);
    glGetSamplerParameterfv(state->name, GL_TEXTURE_MAX_LOD, &d.maxLOD);
#if BREVANTIS_DESKTOP_GL
    // No device is passed in, so the global one tells whether the context is ES. Without a device,
    // or on ES, the bias and border colour stay as stored.
    if (g_device && !g_device->es) {
        glGetSamplerParameterfv(state->name, GL_TEXTURE_LOD_BIAS, &d.mipLODBias);
        glGetSamplerParameterfv(state->name, GL_TEXTURE_BORDER_COLOR, d.borderColor);
    }
#endif
    return d;
}

}  // namespace gpu
