// Textures, buffers and views of platform/gpu, the framebuffers behind
// render-target views, and the read-back used by tests and capture. On
// desktop GL a staging texture is a pixel-pack buffer only: copies are read
// into it from a framebuffer and Map maps it. ES 3.0 has buffer mapping but
// WebGL2 has none, so on ES a staging texture is a texture that copies are
// blitted into and Map reads with glReadPixels. Objects are made and edited through
// binding: textures on the edit unit, buffers on the copy-write target.
// Texel row 0 is stored in GL's row 0, so row 0 is the top as in Direct3D.

#include <algorithm>
#include <cstring>

#include "platform/gpu/objects.h"

namespace gpu {

// Turns Direct3D-style descriptors into GL textures, buffers and views, and reads texture pixels
// back to the CPU. A create call checks its arguments, makes a record through NewObject, fills it
// through a binding used for editing, and hands it out through the Ptr at the end. A texture keeps
// its storage format in pendingStorage until StoredName allocates it, so code that touches pixels
// takes the GL name from there. Framebuffers are found again in the device's list by their pair of
// texture names. BindForEdit, FramebufferFor and ForgetFramebuffers keep the context's cached
// bindings in step with GL.
FormatInfo InfoOf(Format format) {
    switch (format) {
        case Format::R8G8B8A8_UNORM: return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4};
        case Format::R8G8B8A8_UNORM_SRGB: return {GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE, 4};
        case Format::R32G32B32A32_FLOAT: return {GL_RGBA32F, GL_RGBA, GL_FLOAT, 16};
        case Format::R32_FLOAT: return {GL_R32F, GL_RED, GL_FLOAT, 4};
        case Format::R8_UNORM: return {GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1};
        case Format::R24G8_TYPELESS:
            return {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, 4};
        default: return {0, 0, 0, 0};
    }
}

GLenum StorageFormat(const Device* device, const Texture2DDesc& desc) {
    const GLenum format = InfoOf(desc.format).internalFormat;
    // ES 3.0 renders into 32-bit floats only with EXT_color_buffer_float,
    // blends them only with EXT_float_blend and filters them only with
    // OES_texture_float_linear, and the picture chain does all three. Half
    // floats blend and filter in ES 3.0 itself and render with either
    // colour-buffer extension (every WebGL2 that renders floats at all), so
    // without all three a float target is RGBA16F: the chain's values keep
    // 11 bits of mantissa, a difference far below what a picture shows.
    const bool target = (desc.bindFlags & BIND_RENDER_TARGET) || desc.usage == Usage::STAGING;
    // A staging texture has no bind flags but counts as a target, since on ES copies are blitted
    // into it through a framebuffer. A float texture that is only sampled keeps GL_RGBA32F, and a
    // null device gets the table's format.
    if (device && device->es && !device->floatTargets && target && format == GL_RGBA32F)
        return GL_RGBA16F;
    return format;
}

void ReadPixels(const Device* device, Format format, uint32_t w, uint32_t h, void* out) {
    const FormatInfo info = InfoOf(format);
    // Desktop GL converts to the format's own layout, and on ES the four-channel formats already
    // are RGBA, so both cases read straight into out, which must hold w * h * bytesPerTexel bytes.
    if (!device->es || info.uploadFormat == GL_RGBA) {
        glReadPixels(0, 0, GLsizei(w), GLsizei(h), info.uploadFormat, info.uploadType, out);
        return;
    }
    // ES reads RGBA only (R8 as unsigned bytes, R32F as floats): keep red.
    const size_t texels = size_t(w) * h, channel = info.bytesPerTexel;
    // R8_UNORM and R32_FLOAT have one channel, so their bytesPerTexel is also the size of a
    // channel. Two R32_FLOAT texels read as 2 * 4 * 4 = 32 bytes; the loop then copies bytes 0..3
    // to offset 0 and bytes 16..19 to offset 4.
    std::vector<uint8_t> rgba(texels * 4 * channel);
    glReadPixels(0, 0, GLsizei(w), GLsizei(h), GL_RGBA, info.uploadType, rgba.data());
    auto* bytes = static_cast<uint8_t*>(out);
    for (size_t i = 0; i < texels; ++i) std::memcpy(bytes + i * channel, &rgba[i * 4 * channel], channel);
}

namespace {

bool IsDepthFormat(Format format) { return format == Format::R24G8_TYPELESS; }

// Formats a view may take of a texture of the given format.
bool ViewFormatFits(Format texture, Format view, bool depthView) {
    // UNKNOWN stands for the texture's own format. A depth texture is typeless and has none to
    // fall back on, so its view must name one.
    if (view == Format::UNKNOWN) return !IsDepthFormat(texture);
    if (IsDepthFormat(texture))
        return depthView ? view == Format::D24_UNORM_S8_UINT
                         : view == Format::R24_UNORM_X8_TYPELESS;
    // Colour formats are not reinterpreted: an R8G8B8A8_UNORM texture cannot be viewed as
    // R8G8B8A8_UNORM_SRGB. This is what lets a view share the texture's GL name.
    return view == texture;
}

template <class T>
T* NewObject(Kind kind) {
    // The kind given here only feeds the live count; the record's header gets its kind from T's
    // own initialiser, so the two must agree. The new record starts with one reference, which
    // passes to the caller's Ptr.
    CountLive(kind, +1);
    return new T;
}

}  // namespace

HRESULT CreateTexture2D(Device* device, const Texture2DDesc* desc, const SubresourceData* initial,
                        Ptr<Texture2D>* texture) {
    if (!device || !desc || !texture) return Refuse("CreateTexture2D", "a null device, desc or texture");
    // Zero in the three counts means the common case: one of each.
    Texture2DDesc checked = *desc;
    if (checked.mipLevels == 0) checked.mipLevels = 1;
    if (checked.arraySize == 0) checked.arraySize = 1;
    if (checked.sampleDesc.count == 0) checked.sampleDesc.count = 1;
    // From here on the checks and the stored desc see the filled-in counts, so GetDesc reports 1
    // where the caller passed 0.
    desc = &checked;
    const FormatInfo info = InfoOf(desc->format);
    const uint32_t maxSize = MaxTexture2DDimension(device);
    // One level, one layer and one sample are all that is accepted. The size computations and the
    // GL calls below rely on it, as they handle level 0 of a plain 2D texture and nothing else.
    if (info.internalFormat == 0 || desc->width == 0 || desc->height == 0 ||
        desc->width > maxSize || desc->height > maxSize || desc->mipLevels != 1 ||
        desc->arraySize != 1 || desc->sampleDesc.count != 1)
        return Refuse("CreateTexture2D", "format, width, height, mipLevels, arraySize or sampleDesc");
    if (IsDepthFormat(desc->format) && (desc->bindFlags & BIND_RENDER_TARGET))
        return Refuse("CreateTexture2D", "bindFlags: a depth format as a render target");
    if (!IsDepthFormat(desc->format) && (desc->bindFlags & BIND_DEPTH_STENCIL))
        return Refuse("CreateTexture2D", "bindFlags: depth-stencil on a colour format");
    if (desc->usage == Usage::DYNAMIC &&
        (!(desc->cpuAccessFlags & CPU_ACCESS_WRITE) || (desc->bindFlags & BIND_RENDER_TARGET)))
        return Refuse("CreateTexture2D", "usage DYNAMIC without CPU write, or as a render target");
    if (desc->usage == Usage::IMMUTABLE && (!initial || !initial->sysMem))
        return Refuse("CreateTexture2D", "usage IMMUTABLE without initial data");
    // Null initial is allowed, but once given it must carry pixels, because the upload below reads
    // through sysMem without another test.
    if (initial && !initial->sysMem) return Refuse("CreateTexture2D", "initial data without sysMem");
    if (desc->usage == Usage::STAGING) {
        // Read-back only: no binding, no depth, nothing written from the CPU.
        if (desc->bindFlags != 0 || IsDepthFormat(desc->format) ||
            !(desc->cpuAccessFlags & CPU_ACCESS_READ))
            return Refuse("CreateTexture2D", "usage STAGING with bindFlags, a depth format or no CPU read");
        // These are valid requests in Direct3D that this layer does not support, hence a different
        // result from the refusals above.
        if ((desc->cpuAccessFlags & CPU_ACCESS_WRITE) || initial) return E_NOTIMPL;
        auto* object = NewObject<Texture2D>(Kind::texture);
        object->desc = *desc;
        if (device->es) {
            glGenTextures(1, &object->name);
            BindForEdit(object->name);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
            // The storage is left pending, as for a render target without pixels, and is made by
            // the first StoredName call.
            object->pendingStorage = StorageFormat(device, *desc);
            *texture->put() = object;
            return S_OK;
        }
        glGenBuffers(1, &object->readBuffer);
        BindBufferForEdit(object->readBuffer);
        // The cast comes first so that the product is computed in GLsizeiptr. At 16384 x 16384
        // with 16 bytes per texel it is 2^32, which would wrap to 0 in 32 bits.
        glBufferData(GL_COPY_WRITE_BUFFER,
                     GLsizeiptr(desc->width) * desc->height * info.bytesPerTexel, nullptr,
                     GL_STREAM_READ);
        *texture->put() = object;
        return S_OK;
    }

    auto* object = NewObject<Texture2D>(Kind::texture);
    object->desc = *desc;
    glGenTextures(1, &object->name);
    BindForEdit(object->name);
    // GL's default maximum level is far above 0. With only level 0 defined, a mipmapping filter
    // would find the texture incomplete and not sample its contents.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    object->pendingStorage = StorageFormat(device, *desc);
    // A render target without pixels reads as zeros until drawn into,
    // whenever its storage is made, so that waits for its first use: a
    // target never drawn into costs no memory. Everything else gets its
    // storage now.
    if (initial || !(desc->bindFlags & BIND_RENDER_TARGET)) StoredName(object);
    // A depth-stencil texture samples its depth: GL's default.
    if (initial) {
        // A pitch of 0 means tightly packed rows.
        const uint32_t pitch = initial->sysMemPitch ? initial->sysMemPitch
                                                    : desc->width * info.bytesPerTexel;
        // GL takes the row length in texels, so the pitch must cover a row and be a whole number
        // of texels. For 100 RGBA8 texels a row is 400 bytes: a pitch of 416 gives a row length of
        // 104, while 396 and 402 are refused.
        if (pitch < desc->width * info.bytesPerTexel || pitch % info.bytesPerTexel != 0) {
            // Unlike at the earlier refusals, the record and its GL texture exist by now, so the
            // only reference has to be given up before returning.
            detail::Release(object);
            return Refuse("CreateTexture2D", "sysMemPitch");
        }
        glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(pitch / info.bytesPerTexel));
        BindForEdit(object->name);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(desc->width), GLsizei(desc->height),
                        info.uploadFormat, info.uploadType, initial->sysMem);
        // The row length is GL-wide state, not the texture's. Left set, it would give later
        // uploads the wrong stride.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    }
    *texture->put() = object;
    return S_OK;
}

HRESULT CreateBuffer(Device* device, const BufferDesc* desc, const SubresourceData* initial,
                     Ptr<Buffer>* buffer) {
    if (!device || !desc || !buffer || desc->byteWidth == 0)
        return Refuse("CreateBuffer", "a null device, desc or buffer, or byteWidth 0");
    const uint32_t kinds = desc->bindFlags & (BIND_VERTEX_BUFFER | BIND_CONSTANT_BUFFER);
    // The mask drops every flag but vertex and constant. Equality with bindFlags then proves that
    // no other flag was set, and the test for 0 that at least one was; both together are accepted.
    if (kinds == 0 || kinds != desc->bindFlags) return Refuse("CreateBuffer", "bindFlags");
    // Constant buffers are made of 16-byte registers, at most 4096 of them: 4096 * 16 = 65536. A
    // width of 100 is refused because 100 % 16 is 4.
    if ((desc->bindFlags & BIND_CONSTANT_BUFFER) &&
        (desc->byteWidth % 16 != 0 || desc->byteWidth > 65536))
        return Refuse("CreateBuffer", "byteWidth of a constant buffer");
    if (desc->usage == Usage::DYNAMIC && !(desc->cpuAccessFlags & CPU_ACCESS_WRITE))
        return Refuse("CreateBuffer", "usage DYNAMIC without CPU write");
    if (desc->usage == Usage::IMMUTABLE && (!initial || !initial->sysMem))
        return Refuse("CreateBuffer", "usage IMMUTABLE without initial data");
    if (desc->usage == Usage::STAGING) return E_NOTIMPL;
    if (initial && !initial->sysMem) return Refuse("CreateBuffer", "initial data without sysMem");

    auto* object = NewObject<Buffer>(Kind::buffer);
    object->desc = *desc;
    glGenBuffers(1, &object->name);
    const GLenum usage = desc->usage == Usage::DYNAMIC ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    BindBufferForEdit(object->name);
    glBufferData(GL_COPY_WRITE_BUFFER, desc->byteWidth, initial ? initial->sysMem : nullptr, usage);
    if (desc->usage == Usage::DYNAMIC) {
        object->shadow.resize(desc->byteWidth);
        // The shadow has to start with what GL was given, so that bytes a later map leaves alone
        // still hold the initial data when the shadow is sent. Without initial data, resize leaves
        // it zeroed.
        if (initial) std::memcpy(object->shadow.data(), initial->sysMem, desc->byteWidth);
    }
    *buffer->put() = object;
    return S_OK;
}

HRESULT CreateRenderTargetView(Device* device, Texture2D* texture, const RenderTargetViewDesc* desc,
                               Ptr<RenderTargetView>* view) {
    if (!device || !texture || !view || !(texture->desc.bindFlags & BIND_RENDER_TARGET))
        return Refuse("CreateRenderTargetView", "a null argument or a texture without BIND_RENDER_TARGET");
    // A null desc is accepted and means the whole texture in its own format. Depth formats need no
    // test here, as CreateTexture2D refuses them as render targets.
    if (desc && (!ViewFormatFits(texture->desc.format, desc->format, false) ||
                 desc->viewDimension != Dimension::TEXTURE2D || desc->mipSlice != 0))
        return Refuse("CreateRenderTargetView", "format, viewDimension or mipSlice");
    auto* object = NewObject<RenderTargetView>(Kind::renderTargetView);
    // With its own reference the view keeps the texture alive after the caller lets go of it.
    // Making a view does not allocate pending storage.
    Retain(texture);
    object->texture = texture;
    *view->put() = object;
    return S_OK;
}

HRESULT CreateDepthStencilView(Device* device, Texture2D* texture, const DepthStencilViewDesc* desc,
                               Ptr<DepthStencilView>* view) {
    if (!device || !texture || !view || !(texture->desc.bindFlags & BIND_DEPTH_STENCIL))
        return Refuse("CreateDepthStencilView", "a null argument or a texture without BIND_DEPTH_STENCIL");
    // A depth view takes a single format, so UNKNOWN is refused here although a null desc is fine.
    if (desc && (desc->format != Format::D24_UNORM_S8_UINT ||
                 desc->viewDimension != Dimension::TEXTURE2D || desc->mipSlice != 0))
        return Refuse("CreateDepthStencilView", "format, viewDimension or mipSlice");
    auto* object = NewObject<DepthStencilView>(Kind::depthStencilView);
    Retain(texture);
    object->texture = texture;
    *view->put() = object;
    return S_OK;
}

HRESULT CreateShaderResourceView(Device* device, Texture2D* texture,
                                 const ShaderResourceViewDesc* desc,
                                 Ptr<ShaderResourceView>* view) {
    if (!device || !texture || !view || !(texture->desc.bindFlags & BIND_SHADER_RESOURCE))
        return Refuse("CreateShaderResourceView", "a null argument, or no BIND_SHADER_RESOURCE");
    // ~0u asks for all levels from the most detailed one. Textures here have one level, so it
    // means the same as 1.
    if (desc && (!ViewFormatFits(texture->desc.format, desc->format, false) ||
                 desc->viewDimension != Dimension::TEXTURE2D || desc->mostDetailedMip != 0 ||
                 (desc->mipLevels != 1 && desc->mipLevels != ~0u)))
        return Refuse("CreateShaderResourceView", "format, viewDimension, mostDetailedMip or mipLevels");
    if (!desc && IsDepthFormat(texture->desc.format))
        return Refuse("CreateShaderResourceView", "no desc for a depth texture (typeless)");
    auto* object = NewObject<ShaderResourceView>(Kind::shaderResourceView);
    Retain(texture);
    object->texture = texture;
    // The name exists from the texture's creation and stays the same when StoredName allocates
    // storage later, so it can be copied while storage is pending. ownsName stays false: the
    // texture, not the view, owns this name.
    object->name = texture->name;
    *view->put() = object;
    return S_OK;
}

Texture2DDesc GetDesc(Texture2D* texture) { return texture ? texture->desc : Texture2DDesc{}; }

// The pointer is borrowed: no reference is added for the caller.
Texture2D* GetTexture(ShaderResourceView* view) { return view ? view->texture : nullptr; }

// Allocates on the first call only, and then leaves the texture bound on the edit unit. Later
// calls make no GL calls. A desktop staging texture has nothing pending and yields 0.
GLuint StoredName(Texture2D* texture) {
    if (texture->pendingStorage) {
        const FormatInfo info = InfoOf(texture->desc.format);
        BindForEdit(texture->name);
        // No pixels are passed, yet GL still requires the format and type to suit the internal
        // format. GL_RGBA with GL_FLOAT suits both GL_RGBA32F and the GL_RGBA16F that
        // StorageFormat may choose instead.
        glTexImage2D(GL_TEXTURE_2D, 0, GLint(texture->pendingStorage), GLsizei(texture->desc.width),
                     GLsizei(texture->desc.height), 0, info.uploadFormat, info.uploadType, nullptr);
        texture->pendingStorage = 0;
    }
    return texture->name;
}

void BindForEdit(GLuint texture) {
    glActiveTexture(GL_TEXTURE0 + kEditUnit);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Without this the context would believe the unit still holds its former texture. The edit
    // unit also stays the active one, so code that binds a texture elsewhere must select its unit
    // first.
    if (g_device && g_device->context) g_device->context->unitTexture[kEditUnit] = texture;
}

// The copy-write target is no part of drawing state or of a vertex array, so the context caches
// nothing for it and nothing needs restoring.
void BindBufferForEdit(GLuint buffer) { glBindBuffer(GL_COPY_WRITE_BUFFER, buffer); }

GLuint FramebufferFor(Device* device, GLuint color, GLuint depth) {
    // A match returns the name without binding it, so callers must bind the result themselves. The
    // names come in as they are, so pending storage must be made through StoredName beforehand. A
    // 0 means no attachment.
    for (const Framebuffer& fb : device->framebuffers)
        if (fb.color == color && fb.depth == depth) return fb.name;
    Framebuffer fb{color, depth, 0};
    glGenFramebuffers(1, &fb.name);
    glBindFramebuffer(GL_FRAMEBUFFER, fb.name);
    if (device->context) device->context->boundFramebuffer = fb.name;
    // A depth-only framebuffer draws to and reads from no colour buffer. Desktop GL 3.3 would
    // otherwise treat it as incomplete, since its default buffers name an attachment that is
    // missing.
    const GLenum buffer = color ? GL_COLOR_ATTACHMENT0 : GL_NONE;
    if (color) glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    glDrawBuffers(1, &buffer);
    glReadBuffer(buffer);
    if (depth)
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
    device->framebuffers.push_back(fb);
    return fb.name;
}

void ForgetFramebuffers(Device* device, GLuint texture) {
    auto& list = device->framebuffers;
    for (auto it = list.begin(); it != list.end();) {
        // GL may hand a deleted texture's name out again, and a leftover entry would then match
        // the new texture. The argument must be a real name, as 0 would match entries that merely
        // lack an attachment.
        if (it->color == texture || it->depth == texture) {
            // Deleting the bound framebuffer makes GL fall back to framebuffer 0. The value ~0u
            // matches no real name, so the next bind is not skipped.
            if (device->context && device->context->boundFramebuffer == it->name)
                device->context->boundFramebuffer = ~0u;
            glDeleteFramebuffers(1, &it->name);
            it = list.erase(it);
        } else {
            ++it;
        }
    }
}

bool ReadBack(DeviceContext* context, Texture2D* texture, std::vector<uint8_t>* bytes) {
    if (!context || !texture || !bytes || !g_device) return false;
    const FormatInfo info = InfoOf(texture->desc.format);
    // Depth and staging textures are turned away before bytes is resized, so on failure the
    // caller's vector is unchanged.
    if (info.internalFormat == 0 || IsDepthFormat(texture->desc.format) || !texture->name ||
        texture->desc.usage == Usage::STAGING)
        return false;
    const size_t size = size_t(texture->desc.width) * texture->desc.height * info.bytesPerTexel;
    bytes->resize(size);
    // This must come before the read: while the window stands in for the back buffer, the texture
    // itself does not hold the current picture.
    RefreshFromWindow(context, texture);
    // The pair without depth gets its own framebuffer, separate from one used for drawing with
    // depth. The explicit bind is needed because FramebufferFor binds only when it makes a new
    // one.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, FramebufferFor(g_device, StoredName(texture), 0));
    ReadPixels(g_device, texture->desc.format, texture->desc.width, texture->desc.height,
               bytes->data());
    // The read moved the framebuffer binding, so later draws need the context's targets bound
    // again.
    RestoreTargets(context);
    return true;
}

}  // namespace gpu
