// The immediate context of platform/gpu: bindings and draws (its clears,
// updates, maps and copies are in transfers.cpp). Bindings are recorded as the caller makes them; output states
// (targets, viewport, depth-stencil, blend) go to GL at once, and what depends
// on the shaders in use (vertex buffers, textures, samplers, constant buffers)
// is resolved at draw time. A cache of what GL holds keeps redundant calls out.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gpu/objects.h"

namespace gpu {
namespace {

// Serves the depth test and both stencil faces. The switch has no default, so a compiler can point
// out an enumerator left without a case. A number outside the enum falls out of the switch and
// gives GL_ALWAYS, a test that passes.
GLenum ComparisonOf(ComparisonFunc f) {
    switch (f) {
        case ComparisonFunc::NEVER: return GL_NEVER;
        case ComparisonFunc::LESS: return GL_LESS;
        case ComparisonFunc::EQUAL: return GL_EQUAL;
        case ComparisonFunc::LESS_EQUAL: return GL_LEQUAL;
        case ComparisonFunc::GREATER: return GL_GREATER;
        case ComparisonFunc::NOT_EQUAL: return GL_NOTEQUAL;
        case ComparisonFunc::GREATER_EQUAL: return GL_GEQUAL;
        case ComparisonFunc::ALWAYS: return GL_ALWAYS;
    }
    return GL_ALWAYS;
}

// The plain names cross over between the two APIs: GL_INCR and GL_DECR stop at the ends of the
// range, as INCR_SAT and DECR_SAT do, while INCR and DECR wrap round and need the _WRAP forms.
// With 8 stencil bits, 255 goes to 255 under INCR_SAT and to 0 under INCR.
GLenum StencilOpOf(StencilOp op) {
    switch (op) {
        case StencilOp::KEEP: return GL_KEEP;
        case StencilOp::ZERO: return GL_ZERO;
        case StencilOp::REPLACE: return GL_REPLACE;
        case StencilOp::INCR_SAT: return GL_INCR;
        case StencilOp::DECR_SAT: return GL_DECR;
        case StencilOp::INVERT: return GL_INVERT;
        case StencilOp::INCR: return GL_INCR_WRAP;
        case StencilOp::DECR: return GL_DECR_WRAP;
    }
    return GL_KEEP;
}

// Translates colour and alpha factors alike. The two BLEND_FACTOR cases read the constant that
// ApplyBlend hands over with glBlendColor, so they depend on the factor given to OMSetBlendState.
GLenum BlendOf(Blend b) {
    switch (b) {
        case Blend::ZERO: return GL_ZERO;
        case Blend::ONE: return GL_ONE;
        case Blend::SRC_COLOR: return GL_SRC_COLOR;
        case Blend::INV_SRC_COLOR: return GL_ONE_MINUS_SRC_COLOR;
        case Blend::SRC_ALPHA: return GL_SRC_ALPHA;
        case Blend::INV_SRC_ALPHA: return GL_ONE_MINUS_SRC_ALPHA;
        case Blend::DEST_ALPHA: return GL_DST_ALPHA;
        case Blend::INV_DEST_ALPHA: return GL_ONE_MINUS_DST_ALPHA;
        case Blend::DEST_COLOR: return GL_DST_COLOR;
        case Blend::INV_DEST_COLOR: return GL_ONE_MINUS_DST_COLOR;
        case Blend::SRC_ALPHA_SAT: return GL_SRC_ALPHA_SATURATE;
        case Blend::BLEND_FACTOR: return GL_CONSTANT_COLOR;
        case Blend::INV_BLEND_FACTOR: return GL_ONE_MINUS_CONSTANT_COLOR;
    }
    return GL_ONE;
}

// SUBTRACT is source minus destination and REV_SUBTRACT the reverse, in both APIs, so no operands
// are swapped. GL_MIN and GL_MAX leave the blend factors out of the calculation.
GLenum BlendOpOf(BlendOp op) {
    switch (op) {
        case BlendOp::ADD: return GL_FUNC_ADD;
        case BlendOp::SUBTRACT: return GL_FUNC_SUBTRACT;
        case BlendOp::REV_SUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
        case BlendOp::MIN: return GL_MIN;
        case BlendOp::MAX: return GL_MAX;
    }
    return GL_FUNC_ADD;
}

GLenum ModeOf(PrimitiveTopology topology) {
    switch (topology) {
        case PrimitiveTopology::POINTLIST: return GL_POINTS;
        case PrimitiveTopology::LINELIST: return GL_LINES;
        case PrimitiveTopology::LINESTRIP: return GL_LINE_STRIP;
        case PrimitiveTopology::TRIANGLELIST: return GL_TRIANGLES;
        case PrimitiveTopology::TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
        default: return 0;
    }
}

// Direct3D's default depth-stencil state: depth test less with writes, no stencil.
const DepthStencilDesc kDefaultDepthStencil = {
    true, DepthWriteMask::ALL, ComparisonFunc::LESS, false, 0xFF, 0xFF,
    {StencilOp::KEEP, StencilOp::KEEP, StencilOp::KEEP, ComparisonFunc::ALWAYS},
    {StencilOp::KEEP, StencilOp::KEEP, StencilOp::KEEP, ComparisonFunc::ALWAYS}};

}  // namespace

// Sends the whole state to GL without comparing it with what was there. The result depends on
// drawingToWindow as well as on the bound state, so FaceTarget calls this again whenever that flag
// changes.
void ApplyDepthStencil(const DeviceContext* context) {
    const DepthStencilDesc& d = context->depthState ? context->depthState->desc : kDefaultDepthStencil;
    // The window holds no depth or stencil of ours: draws into it test
    // neither, as draws into a texture without a depth view.
    if (context->drawingToWindow) {
        // With the depth test off GL writes no depth either, so the function and mask can keep
        // their old values. The next switch to a texture runs the full path below and sets them
        // again.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_STENCIL_TEST);
        return;
    }
    if (d.depthEnable) glEnable(GL_DEPTH_TEST);
    else glDisable(GL_DEPTH_TEST);
    glDepthFunc(ComparisonOf(d.depthFunc));
    glDepthMask(d.depthWriteMask == DepthWriteMask::ALL ? GL_TRUE : GL_FALSE);
    // With the stencil test off a draw neither compares nor writes stencil, so the functions,
    // operations and write mask may stay stale until a state that enables the test is applied.
    if (!d.stencilEnable) {
        glDisable(GL_STENCIL_TEST);
        return;
    }
    glEnable(GL_STENCIL_TEST);
    // The reference is cut to 8 bits, the width of the masks in the default state: 0x101 becomes
    // 1.
    const GLint ref = GLint(context->stencilRef & 0xFF);
    // Front and back have their own comparison and operations but share the reference and the
    // masks. The ops members are references into d, so nothing is copied.
    const struct {
        GLenum face;
        const DepthStencilOpDesc& ops;
    } faces[] = {{GL_FRONT, d.frontFace}, {GL_BACK, d.backFace}};
    for (const auto& f : faces) {
        glStencilFuncSeparate(f.face, ComparisonOf(f.ops.stencilFunc), ref, d.stencilReadMask);
        // GL takes the operations in the order stencil fail, depth fail, both pass.
        glStencilOpSeparate(f.face, StencilOpOf(f.ops.stencilFailOp),
                            StencilOpOf(f.ops.stencilDepthFailOp), StencilOpOf(f.ops.stencilPassOp));
    }
    // Unlike the calls in the loop, this one sets the write mask of both faces together.
    glStencilMask(d.stencilWriteMask);
}

// Sends blending and the colour mask of target 0 to GL; a null blend state means kOff, which is no
// blending and all channels written. Draw also uses it to bring the colour mask back after a draw
// without a pixel shader.
void ApplyBlend(const DeviceContext* context) {
    static const RenderTargetBlendDesc kOff = {false, Blend::ONE, Blend::ZERO, BlendOp::ADD,
                                               Blend::ONE, Blend::ZERO, BlendOp::ADD,
                                               COLOR_WRITE_ENABLE_ALL};
    const RenderTargetBlendDesc& rt =
        context->blendState ? context->blendState->desc.renderTarget[0] : kOff;
    if (rt.blendEnable) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(BlendOf(rt.srcBlend), BlendOf(rt.destBlend), BlendOf(rt.srcBlendAlpha),
                            BlendOf(rt.destBlendAlpha));
        glBlendEquationSeparate(BlendOpOf(rt.blendOp), BlendOpOf(rt.blendOpAlpha));
        const float* f = context->blendFactor;
        glBlendColor(f[0], f[1], f[2], f[3]);
    } else {
        glDisable(GL_BLEND);
    }
    // The mask is set whether or not blending is on, because it limits plain writes too. Bits 0 to
    // 3 are red, green, blue and alpha: 0x7 writes the colour and leaves the target's alpha alone.
    const uint8_t m = rt.renderTargetWriteMask;
    glColorMask(m & 1, (m >> 1) & 1, (m >> 2) & 1, (m >> 3) & 1);
}

// Changes the draw framebuffer and leaves the read one alone; name 0 is the window. Code that
// binds a draw framebuffer directly must record it in boundFramebuffer, as Present does, or a
// later call here may be skipped wrongly.
void BindFramebuffer(DeviceContext* context, GLuint name) {
    if (context->boundFramebuffer != name) {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, name);
        context->boundFramebuffer = name;
    }
}

namespace {

// Texture and sampler are compared separately, since a shader change often alters one of them.
// Only the texture needs the active unit moved; glBindSampler names its unit itself.
void BindUnit(DeviceContext* context, uint32_t unit, GLuint texture, GLuint sampler) {
    if (context->unitTexture[unit] != texture) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, texture);
        context->unitTexture[unit] = texture;
    }
    if (context->unitSampler[unit] != sampler) {
        glBindSampler(unit, sampler);
        context->unitSampler[unit] = sampler;
    }
}

// The cache compares GL names, not Buffer pointers. A deleted name can come back for a new buffer,
// which is why UnbindEverywhere clears the cache.
void BindBlock(DeviceContext* context, uint32_t binding, GLuint buffer) {
    if (context->uniformBinding[binding] != buffer) {
        glBindBufferBase(GL_UNIFORM_BUFFER, binding, buffer);
        context->uniformBinding[binding] = buffer;
    }
}

// Storage for the textures one stage's shader reads, made before any unit is
// bound: making it binds the texture on the edit unit, which a pair may use.
void StoreStageInputs(DeviceContext* context, const ShaderCode& code, int stage) {
    // StoredName is called here for its effect; the name it returns is dropped, and
    // BindStageInputs takes view->name afterwards. Slots without a view are passed over.
    for (const SamplerPair& pair : code.pairs)
        if (const ShaderResourceView* view = context->resources[stage][pair.textureSlot])
            StoredName(view->texture);
}

// Textures, samplers and constant buffers that one stage's shader reads.
void BindStageInputs(DeviceContext* context, const ShaderCode& code, int stage) {
    const Device* device = g_device;
    const RenderTargetView* target = context->renderTarget;
    const DepthStencilView* depth = context->depthTarget;
    for (const SamplerPair& pair : code.pairs) {
        const ShaderResourceView* view = context->resources[stage][pair.textureSlot];
        // An empty slot gets the device's 1x1 transparent texture, so the shader reads zeros as it
        // would from an unbound slot in Direct3D.
        GLuint texture = view ? view->name : device->fallbackTexture;
        // A texture cannot be read while it is being drawn into: Direct3D
        // unbinds such a view, so it reads as empty.
        if (view && ((target && target->texture == view->texture) ||
                     (depth && depth->texture == view->texture)))
            texture = device->fallbackTexture;
        // Sampler 0 means no sampler object, so the texture's own parameters apply. It stays for a
        // pair with a negative samplerSlot; a pair that names a slot with nothing in it gets the
        // default sampler instead.
        GLuint sampler = 0;
        if (pair.samplerSlot >= 0) {
            const SamplerState* state = context->samplers[stage][pair.samplerSlot];
            sampler = state ? state->name : device->defaultSampler;
        }
        BindUnit(context, pair.unit, texture, sampler);
    }
    // GL has one row of uniform binding points for both stages, while Direct3D numbers the slots
    // per stage. The offset keeps slot 0 of the pixel shader apart from slot 0 of the vertex
    // shader.
    const uint32_t base = stage == 1 ? kPixelUniformBase : 0;
    for (const BlockUse& block : code.blocks) {
        const Buffer* buffer = context->constants[stage][block.slot];
        // GL leaves reads past a uniform buffer's end undefined, so a buffer shorter than the
        // block is replaced as a whole: with an 80-byte block and a 64-byte buffer the shader
        // reads zeros throughout, not just in the last 16 bytes.
        const bool fits = buffer && buffer->desc.byteWidth >= block.size;
        BindBlock(context, base + block.slot, fits ? buffer->name : device->zeroBlock);
    }
}

// True when every slot the layout reads has a buffer long enough for the draw.
bool BindVertexBuffers(DeviceContext* context, uint32_t vertexCount, uint32_t startVertex) {
    const InputLayout* layout = context->layout;
    // The core profile refuses to draw with no vertex array bound, so a draw without a layout,
    // whose shader takes no vertex attributes, uses an empty one.
    const GLuint vertexArray = layout ? layout->vertexArray : g_device->emptyVertexArray;
    if (context->boundVertexArray != vertexArray) {
        glBindVertexArray(vertexArray);
        context->boundVertexArray = vertexArray;
        // Attribute pointers are kept in the vertex array. The one just bound may hold pointers
        // from before the buffers last changed, so they are set again.
        context->vertexBuffersDirty = true;
    }
    // The dirty flag is left set here, for the next draw that has a layout.
    if (!layout) return true;
    for (uint32_t slot = 0; slot < uint32_t(kVertexSlots); ++slot) {
        if (!(layout->slotMask & (1u << slot))) continue;
        const Buffer* buffer = context->vertexBuffers[slot];
        if (!buffer) return false;
        // Needs vertexCount to be at least 1, which Draw sees to; the sum is done in 64 bits so
        // that large arguments cannot wrap.
        const uint64_t last = uint64_t(startVertex) + vertexCount - 1;
        // The last vertex counts up to the slot's extent, not up to a full stride. With offset 0,
        // stride 20, extent 16 and vertices 0 to 3, last is 3 and end is 60 + 16 = 76, so a
        // 76-byte buffer is enough.
        const uint64_t end = context->offsets[slot] + last * context->strides[slot] +
                             layout->slotExtent[slot];
        if (end > buffer->desc.byteWidth) {
            Warn("draw skipped: it would read past the end of a vertex buffer");
            return false;
        }
    }
    // Comes after the checks, so a refused draw leaves the flag set and the pointers are still
    // written later. The loop uses each attribute's buffer without a null test and so relies on
    // slotMask covering the slots of all attributes.
    if (context->vertexBuffersDirty) {
        for (const VertexAttribute& a : layout->attributes) {
            // glVertexAttribPointer records whichever buffer is bound to GL_ARRAY_BUFFER at that
            // moment, so the bind must come first. Its last argument is then a byte offset into
            // that buffer, passed as a pointer.
            glBindBuffer(GL_ARRAY_BUFFER, context->vertexBuffers[a.slot]->name);
            glEnableVertexAttribArray(a.location);
            const uintptr_t offset = uintptr_t(context->offsets[a.slot]) + a.offset;
            glVertexAttribPointer(a.location, a.components, a.type, a.normalized,
                                  GLsizei(context->strides[a.slot]),
                                  reinterpret_cast<const void*>(offset));
        }
        context->vertexBuffersDirty = false;
    }
    return true;
}

// Makes no GL call: it only makes each cached value differ from whatever is asked for next, so the
// next bind goes through. ~0u is used because 0 is a real value here, such as the window's
// framebuffer or no sampler.
void Invalidate(DeviceContext* context) {
    context->boundFramebuffer = ~0u;
    context->boundVertexArray = ~0u;
    context->currentProgram = ~0u;
    std::fill(std::begin(context->unitTexture), std::end(context->unitTexture), ~0u);
    std::fill(std::begin(context->unitSampler), std::end(context->unitSampler), ~0u);
    std::fill(std::begin(context->uniformBinding), std::end(context->uniformBinding), ~0u);
    context->vertexBuffersDirty = true;
}

// Clears each match instead of stopping at the first, since one object may sit in several slots.
// The array's length comes from its type, so the same code fits all the slot arrays.
template <class T, size_t N>
void Forget(T* (&slots)[N], const void* object) {
    for (T*& slot : slots)
        if (slot == object) slot = nullptr;
}

}  // namespace

// The guard of the public calls below: they do nothing for a null context, without a device, or
// for a context that is not the current device's.
bool Usable(DeviceContext* context) { return context && g_device && g_device->context == context; }

// The setters store bare pointers and take no reference, so an object that goes away has to be
// taken out of the context here. The address is compared with each kind of slot, which also covers
// a buffer bound both for vertices and for constants. Depth-stencil and blend states are applied
// again at once because GL holds them already; shaders, layout and inputs are looked up by the
// next draw.
void UnbindEverywhere(DeviceContext* context, const void* object) {
    if (context->renderTarget == object) context->renderTarget = nullptr;
    if (context->depthTarget == object) context->depthTarget = nullptr;
    if (context->depthState == object) {
        context->depthState = nullptr;
        ApplyDepthStencil(context);
    }
    if (context->blendState == object) {
        context->blendState = nullptr;
        ApplyBlend(context);
    }
    if (context->layout == object) context->layout = nullptr;
    if (context->vertexShader == object) context->vertexShader = nullptr;
    if (context->pixelShader == object) context->pixelShader = nullptr;
    Forget(context->vertexBuffers, object);
    for (int stage = 0; stage < 2; ++stage) {
        Forget(context->constants[stage], object);
        Forget(context->resources[stage], object);
        Forget(context->samplers[stage], object);
    }
    // GL may hand the deleted names out again: forget what the cache knows.
    Invalidate(context);
}

// The null test matters: without it a null texture would equal a null windowBuffer and count as
// the window. A device must exist.
bool IsWindow(const Texture2D* texture) { return texture && texture == g_device->windowBuffer; }

// Works out the framebuffer afresh from the bound views. Present calls it after changing
// windowBuffer, because the same view may then mean the window instead of the texture, or the
// other way round. Origin, viewport and depth test follow at the next draw, in FaceTarget.
void RestoreTargets(DeviceContext* context) {
    // The window has no depth buffer of ours: what draws there tests none.
    if (context->renderTarget && IsWindow(context->renderTarget->texture)) {
        BindFramebuffer(context, 0);
        return;
    }
    const GLuint color = context->renderTarget ? StoredName(context->renderTarget->texture) : 0;
    const GLuint depth = context->depthTarget ? StoredName(context->depthTarget->texture) : 0;
    BindFramebuffer(context, FramebufferFor(g_device, color, depth));
}

// A read of the back buffer while the window stands in for it: the window's
// picture is copied into the buffer's texture first, turned top row first.
void RefreshFromWindow(DeviceContext* context, Texture2D* texture) {
    // When the window does not stand in for this texture, draws went into the texture itself and
    // there is nothing to fetch.
    if (!IsWindow(texture)) return;
    const GLint w = GLint(texture->desc.width), h = GLint(texture->desc.height);
    // The read framebuffer is not in the cache, so it is bound directly; the draw side goes
    // through BindFramebuffer to keep the cache right.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    BindFramebuffer(context, FramebufferFor(g_device, StoredName(texture), 0));
    // The destination rows run from h down to 0, which turns the picture over: with h = 720 the
    // window's bottom row lands in row 719. Nothing is scaled, as Present lets the window stand in
    // only when both sizes agree.
    glBlitFramebuffer(0, 0, w, h, 0, h, w, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    RestoreTargets(context);
}

// A count of 0 unbinds the colour target, and a depth view may still be bound alone. The depth
// view is replaced on each call, so passing null removes it.
void OMSetRenderTargets(DeviceContext* context, uint32_t count, RenderTargetView* const* views,
                        DepthStencilView* depthView) {
    if (!Usable(context) || count > 8 || (count > 0 && !views)) return;
    if (count > 1) Warn("only one colour target is supported; the others are ignored");
    context->renderTarget = count > 0 ? views[0] : nullptr;
    context->depthTarget = depthView;
    RestoreTargets(context);
}

void OMSetDepthStencilState(DeviceContext* context, DepthStencilState* state, uint32_t stencilRef) {
    if (!Usable(context)) return;
    // Skipping is right only while GL still holds this state, which is why FaceTarget applies it
    // again itself when the kind of target changes.
    if (context->depthState == state && context->stencilRef == stencilRef) return;
    context->depthState = state;
    context->stencilRef = stencilRef;
    ApplyDepthStencil(context);
}

void OMSetBlendState(DeviceContext* context, BlendState* state, const float blendFactor[4],
                     uint32_t /*sampleMask*/) {
    if (!Usable(context)) return;
    float factor[4] = {1, 1, 1, 1};  // Direct3D's value when none is given
    if (blendFactor) std::memcpy(factor, blendFactor, sizeof factor);
    // The default is filled in before the comparison, so a null factor and an explicit {1, 1, 1,
    // 1} count as the same. The comparison is by bytes; at worst, equal values with different bits
    // cost one repeated apply.
    if (context->blendState == state && std::memcmp(factor, context->blendFactor, sizeof factor) == 0)
        return;
    context->blendState = state;
    std::memcpy(context->blendFactor, factor, sizeof factor);
    ApplyBlend(context);
}

namespace {

// GL's viewport is in whole pixels; in the window, counted from the bottom.
void ApplyViewport(const DeviceContext* context) {
    const Viewport& v = context->viewport;
    // Rounds to the nearest whole number with halves going up, also below zero: 2.5 gives 3 and
    // -0.5 gives 0, where a bare cast would cut towards zero.
    const auto whole = [](float value) { return GLint(std::floor(value + 0.5f)); };
    // A negative size is an error to glViewport, so it is raised to 0 here, as the width is below.
    const GLint height = whole(std::max(v.height, 0.0f));
    const GLint top = whole(v.topLeftY);
    // In a window 720 rows high, a viewport with top 100 and height 200 starts at 720 - 100 - 200
    // = 420 from the bottom.
    const GLint y = context->drawingToWindow ? context->windowHeight - top - height : top;
    glViewport(whole(v.topLeftX), y, whole(std::max(v.width, 0.0f)), height);
}

// Before a draw: the window's rows run from the bottom, the textures' from
// the top (the origin GL rasterizes with, and the viewport with it). Which
// faces are front stays as it was: clip control keeps it.
void FaceTarget(DeviceContext* context) {
    const bool window = context->renderTarget && IsWindow(context->renderTarget->texture);
    if (window == context->drawingToWindow) return;
    constexpr GLenum kLowerLeft = 0x8CA1, kUpperLeft = 0x8CA2, kNegativeOneToOne = 0x935E;
    // The flag and the height are set before the two apply calls, since both read the flag and
    // ApplyViewport the height.
    context->drawingToWindow = window;
    if (window) context->windowHeight = GLint(g_device->windowBuffer->desc.height);
    // Present sets windowBuffer only where clip control exists, so the pointer is not null when
    // this is reached. The call sets origin and depth range together, hence the unchanged depth
    // argument.
    g_device->clipControl(window ? kLowerLeft : kUpperLeft, kNegativeOneToOne);
    ApplyViewport(context);
    ApplyDepthStencil(context);
}

}  // namespace

// Uses the first viewport and ignores the others. It is kept in the context because FaceTarget
// must convert it again when drawing moves between a texture and the window; until that draw,
// drawingToWindow may still describe the previous target.
void RSSetViewports(DeviceContext* context, uint32_t count, const Viewport* viewports) {
    if (!Usable(context) || count == 0 || !viewports) return;
    const Viewport& v = viewports[0];
    context->viewport = v;
    ApplyViewport(context);
    if (g_device->es) {
        if (g_device->depthRangef) g_device->depthRangef(v.minDepth, v.maxDepth);
    }
#if BREVANTIS_DESKTOP_GL
    else {
        glDepthRange(v.minDepth, v.maxDepth);
    }
#endif
}

// Only records the rectangle; Draw converts and applies it once the target is known. A count of 0
// turns the cutting off.
void RSSetScissorRects(DeviceContext* context, uint32_t count, const Rect* rects) {
    if (!Usable(context) || (count > 0 && !rects)) return;
    context->scissored = count > 0;
    if (count > 0) context->scissor = rects[0];
}

// The next draw sees that the layout's vertex array differs from the bound one and sets the
// attributes then.
void IASetInputLayout(DeviceContext* context, InputLayout* layout) {
    if (Usable(context)) context->layout = layout;
}

void IASetPrimitiveTopology(DeviceContext* context, PrimitiveTopology topology) {
    if (Usable(context)) context->topology = topology;
}

void IASetVertexBuffers(DeviceContext* context, uint32_t startSlot, uint32_t count,
                        Buffer* const* buffers, const uint32_t* strides, const uint32_t* offsets) {
    // The start slot is tested first so that the subtraction cannot go below zero; adding start
    // and count instead could wrap. A bad range drops the whole call, with no slot changed.
    if (!Usable(context) || startSlot >= uint32_t(kVertexSlots) ||
        count > uint32_t(kVertexSlots) - startSlot || (count > 0 && (!buffers || !strides || !offsets)))
        return;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t slot = startSlot + i;
        // A buffer made without the vertex flag is stored as null, and a draw whose layout reads
        // that slot is then skipped.
        Buffer* buffer = buffers[i] && (buffers[i]->desc.bindFlags & BIND_VERTEX_BUFFER) ? buffers[i]
                                                                                         : nullptr;
        // The flag is raised only on a real change, so repeating the same bindings for each draw
        // does not write the attribute pointers again.
        if (context->vertexBuffers[slot] != buffer || context->strides[slot] != strides[i] ||
            context->offsets[slot] != offsets[i]) {
            context->vertexBuffers[slot] = buffer;
            context->strides[slot] = strides[i];
            context->offsets[slot] = offsets[i];
            context->vertexBuffersDirty = true;
        }
    }
}

void VSSetShader(DeviceContext* context, VertexShader* shader) {
    if (Usable(context)) context->vertexShader = shader;
}

void PSSetShader(DeviceContext* context, PixelShader* shader) {
    if (Usable(context)) context->pixelShader = shader;
}

// Stage 0 is the vertex shader, 1 the pixel shader. No dirty flag is needed: BindStageInputs looks
// at the slots on each draw and BindBlock drops repeats. Whether a buffer is long enough is
// decided there too, as it depends on the shader's block.
static void SetConstants(DeviceContext* context, int stage, uint32_t startSlot, uint32_t count,
                         Buffer* const* buffers) {
    if (!Usable(context) || startSlot >= uint32_t(kConstantSlots) ||
        count > uint32_t(kConstantSlots) - startSlot || (count > 0 && !buffers))
        return;
    for (uint32_t i = 0; i < count; ++i) {
        Buffer* buffer = buffers[i];
        context->constants[stage][startSlot + i] =
            buffer && (buffer->desc.bindFlags & BIND_CONSTANT_BUFFER) ? buffer : nullptr;
    }
}

void VSSetConstantBuffers(DeviceContext* context, uint32_t startSlot, uint32_t count,
                          Buffer* const* buffers) {
    SetConstants(context, 0, startSlot, count, buffers);
}

void PSSetConstantBuffers(DeviceContext* context, uint32_t startSlot, uint32_t count,
                          Buffer* const* buffers) {
    SetConstants(context, 1, startSlot, count, buffers);
}

void PSSetShaderResources(DeviceContext* context, uint32_t startSlot, uint32_t count,
                          ShaderResourceView* const* views) {
    if (!Usable(context) || startSlot >= uint32_t(kResourceSlots) ||
        count > uint32_t(kResourceSlots) - startSlot || (count > 0 && !views))
        return;
    // A view of the current target is stored all the same. BindStageInputs replaces it for the
    // draw only, so it can be read again once another target is bound.
    for (uint32_t i = 0; i < count; ++i) context->resources[1][startSlot + i] = views[i];
}

void PSSetSamplers(DeviceContext* context, uint32_t startSlot, uint32_t count,
                   SamplerState* const* samplers) {
    if (!Usable(context) || startSlot >= uint32_t(kSamplerSlots) ||
        count > uint32_t(kSamplerSlots) - startSlot || (count > 0 && !samplers))
        return;
    // A null sampler is allowed and becomes the device's default sampler at the draw.
    for (uint32_t i = 0; i < count; ++i) context->samplers[1][startSlot + i] = samplers[i];
}

// Brings together what the setters recorded: vertex buffers, program, shader inputs, then
// target-dependent state, then the draw. A missing piece among the first of these drops the draw
// before any pixel is written.
void Draw(DeviceContext* context, uint32_t vertexCount, uint32_t startVertex) {
    // A count of 0 must stop here, because BindVertexBuffers subtracts 1 from it. A missing pixel
    // shader is allowed.
    if (!Usable(context) || vertexCount == 0 || !context->vertexShader) return;
    const GLenum mode = ModeOf(context->topology);
    if (!mode) return;
    if (!BindVertexBuffers(context, vertexCount, startVertex)) return;

    const GLuint program = ProgramFor(g_device, &context->vertexShader->code,
                                      context->pixelShader ? &context->pixelShader->code : nullptr);
    if (!program) return;
    if (context->currentProgram != program) {
        glUseProgram(program);
        context->currentProgram = program;
    }
    // Both stages are stored before either is bound, as making storage for a pixel texture could
    // replace one just bound for the vertex stage.
    StoreStageInputs(context, context->vertexShader->code, 0);
    if (context->pixelShader) StoreStageInputs(context, context->pixelShader->code, 1);
    BindStageInputs(context, context->vertexShader->code, 0);
    if (context->pixelShader) BindStageInputs(context, context->pixelShader->code, 1);

    // Without a pixel shader only depth and stencil are written.
    if (!context->pixelShader) glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    // Tests drawingToWindow too, so that the first draw after windowBuffer is cleared still puts
    // the texture origin back. It must precede the scissor, which uses the flag and the height
    // settled here.
    if (g_device->windowBuffer || context->drawingToWindow) FaceTarget(context);
    // The scissor is on for the draw alone: GL's clears and blits obey it too.
    const Rect& cut = context->scissor;
    if (context->scissored) {
        // An inverted rectangle becomes an empty one, which cuts away the whole draw; a negative
        // size would be a GL error, and the previous scissor would stay.
        const GLint height = std::max(0, cut.bottom - cut.top);
        // With a window 720 rows high, a rectangle from 100 to 300 starts at 720 - 300 = 420 from
        // the bottom.
        const GLint y = context->drawingToWindow ? context->windowHeight - cut.bottom : cut.top;
        glEnable(GL_SCISSOR_TEST);
        glScissor(cut.left, y, std::max(0, cut.right - cut.left), height);
    }
    glDrawArrays(mode, GLint(startVertex), GLsizei(vertexCount));
    if (context->scissored) glDisable(GL_SCISSOR_TEST);
    // Undoes the closed colour mask above; a cached blend state would otherwise be taken as still
    // in force by OMSetBlendState.
    if (!context->pixelShader) ApplyBlend(context);
}

// Blocks until GL has completed the commands given so far, not merely sent them off.
void Finish(DeviceContext* context) {
    if (Usable(context)) glFinish();
}

}  // namespace gpu
