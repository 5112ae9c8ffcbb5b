// The immediate context's transfers (context.cpp holds its bindings and
// draws): clears, updates of buffers and textures, maps and copies. Each
// draws or reads on a framebuffer of its own and binds the context's
// targets again afterwards.

#include <algorithm>

#include "platform/gpu/objects.h"

namespace gpu {

// Clears a colour view by binding it as the draw framebuffer. A view on the window's texture goes
// to framebuffer 0, the one the window system shows, and any other to a framebuffer with the
// stored texture as its colour attachment. An unusable context or a null argument makes the call
// do nothing.
void ClearRenderTargetView(DeviceContext* context, RenderTargetView* view, const float rgba[4]) {
    if (!Usable(context) || !view || !rgba) return;
    // Direct3D clears ignore the write mask; GL clears obey it.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    BindFramebuffer(context, IsWindow(view->texture) ? 0 : FramebufferFor(g_device, StoredName(view->texture), 0));
    glClearBufferfv(GL_COLOR, 0, rgba);
    RestoreTargets(context);
    // The colour mask opened above is GL state that later draws obey, so the context's own blend
    // state has to be applied again.
    ApplyBlend(context);
}

// Clears depth, stencil or both, as the flags ask; with neither flag it returns before touching GL
// state. GL clears obey the depth and stencil write masks, so both are opened first and the
// context's depth-stencil state is applied again at the end.
void ClearDepthStencilView(DeviceContext* context, DepthStencilView* view, uint32_t clearFlags,
                           float depth, uint8_t stencil) {
    if (!Usable(context) || !view || !(clearFlags & (CLEAR_DEPTH | CLEAR_STENCIL))) return;
    BindFramebuffer(context, FramebufferFor(g_device, 0, StoredName(view->texture)));
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    // A depth of 1.5 clears to 1.0 and -0.25 to 0.0.
    const float clamped = std::clamp(depth, 0.0f, 1.0f);
    const GLint stencilValue = stencil;
    // When both are asked for, one call clears them together; the other branches leave the half
    // that was not asked for as it was.
    if ((clearFlags & CLEAR_DEPTH) && (clearFlags & CLEAR_STENCIL))
        glClearBufferfi(GL_DEPTH_STENCIL, 0, clamped, stencilValue);
    else if (clearFlags & CLEAR_DEPTH)
        glClearBufferfv(GL_DEPTH, 0, &clamped);
    else
        glClearBufferiv(GL_STENCIL, 0, &stencilValue);
    RestoreTargets(context);
    ApplyDepthStencil(context);
}

void UpdateSubresource(DeviceContext* context, Buffer* buffer, uint32_t subresource,
                       const void* box, const void* data, uint32_t /*rowPitch*/,
                       uint32_t /*depthPitch*/) {
    // Only whole updates of DEFAULT buffers are taken: a box or a subresource other than 0 is
    // silently ignored, and data must hold at least byteWidth bytes.
    if (!Usable(context) || !buffer || !data || box || subresource != 0 ||
        buffer->desc.usage != Usage::DEFAULT)
        return;
    // A fresh store each time, so that draws still reading the old contents
    // never make this call wait.
    BindBufferForEdit(buffer->name);
    glBufferData(GL_COPY_WRITE_BUFFER, buffer->desc.byteWidth, data, GL_STATIC_DRAW);
}

void UpdateSubresource(DeviceContext* context, Texture2D* texture, uint32_t subresource,
                       const void* box, const void* data, uint32_t rowPitch,
                       uint32_t /*depthPitch*/) {
    if (!Usable(context) || !texture || !data || box || subresource != 0 ||
        texture->desc.usage != Usage::DEFAULT || texture->desc.format == Format::R24G8_TYPELESS)
        return;
    const FormatInfo info = InfoOf(texture->desc.format);
    // A rowPitch of 0 means tightly packed rows. GL takes the row length in texels, so the pitch
    // must be a whole number of them: at width 100 and 4 bytes per texel, 512 gives a row length
    // of 128, while 396 (too short) and 402 (not whole) are refused.
    const uint32_t pitch = rowPitch ? rowPitch : texture->desc.width * info.bytesPerTexel;
    if (pitch < texture->desc.width * info.bytesPerTexel || pitch % info.bytesPerTexel) return;
    glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(pitch / info.bytesPerTexel));
    BindForEdit(StoredName(texture));
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(texture->desc.width),
                    GLsizei(texture->desc.height), info.uploadFormat, info.uploadType, data);
    // The row length stays set in the context, so a later upload of packed rows would be read with
    // the wrong stride if it were not reset.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

// Both write types hand out the same memory and differ only in how Unmap uploads it. A mapped
// buffer refuses a second Map until Unmap clears isMapped.
HRESULT Map(DeviceContext* context, Buffer* buffer, uint32_t subresource, MapType type,
            uint32_t /*flags*/, MappedSubresource* mapped) {
    if (!Usable(context) || !buffer || !mapped || subresource != 0 ||
        buffer->desc.usage != Usage::DYNAMIC || buffer->isMapped ||
        (type != MapType::WRITE_DISCARD && type != MapType::WRITE_NO_OVERWRITE))
        return Refuse("Map (buffer)", "a null argument, subresource, usage, already mapped or type");
    // The caller writes the buffer's copy in memory; Unmap sends it.
    buffer->isMapped = true;
    buffer->discarding = type == MapType::WRITE_DISCARD;
    *mapped = {buffer->shadow.data(), buffer->desc.byteWidth, buffer->desc.byteWidth};
    return S_OK;
}

void Unmap(DeviceContext* context, Buffer* buffer, uint32_t subresource) {
    if (!Usable(context) || !buffer || subresource != 0 || !buffer->isMapped) return;
    // Discard gives the buffer fresh storage, so draws still reading the old
    // contents never make this call wait.
    BindBufferForEdit(buffer->name);
    // Either way the whole buffer is sent, however little the caller wrote; without discard the
    // existing storage is overwritten in place.
    if (buffer->discarding)
        glBufferData(GL_COPY_WRITE_BUFFER, buffer->desc.byteWidth, buffer->shadow.data(),
                     GL_DYNAMIC_DRAW);
    else
        glBufferSubData(GL_COPY_WRITE_BUFFER, 0, buffer->desc.byteWidth, buffer->shadow.data());
    buffer->isMapped = false;
}

// Staging textures are mapped for reading what CopyResource put there, from client memory on ES
// and from the read buffer on desktop GL. DYNAMIC textures get client memory to write, which Unmap
// uploads.
HRESULT Map(DeviceContext* context, Texture2D* texture, uint32_t subresource, MapType type,
            uint32_t /*flags*/, MappedSubresource* mapped) {
    if (texture && texture->desc.usage == Usage::STAGING) {
        if (!Usable(context) || !mapped || subresource != 0 || type != MapType::READ ||
            texture->readMapped)
            return Refuse("Map (staging texture)", "a null argument, subresource, type or already mapped");
        // Rows are unpadded here, unlike the dynamic case below: 101 texels of 4 bytes give 404
        // here and 416 there.
        const uint32_t pitch = texture->desc.width * InfoOf(texture->desc.format).bytesPerTexel;
        if (g_device->es) {
            // Reads the copy's texture, waiting here for the copy to land.
            texture->mapped.resize(size_t(pitch) * texture->desc.height);
            glBindFramebuffer(GL_READ_FRAMEBUFFER,
                              FramebufferFor(g_device, StoredName(texture), 0));
            ReadPixels(g_device, texture->desc.format, texture->desc.width, texture->desc.height,
                       texture->mapped.data());
            RestoreTargets(context);
            texture->readMapped = true;
            *mapped = {texture->mapped.data(), pitch, pitch * texture->desc.height};
            return S_OK;
        }
#if BREVANTIS_DESKTOP_GL
        // Waits here, not at the copy, for the copy to land.
        BindBufferForEdit(texture->readBuffer);
        void* data = glMapBufferRange(GL_COPY_WRITE_BUFFER, 0,
                                      GLsizeiptr(pitch) * texture->desc.height, GL_MAP_READ_BIT);
        if (!data) return E_FAIL;
        // Set only once the mapping has succeeded, so after a failure the texture still counts as
        // unmapped and Map can be tried again.
        texture->readMapped = true;
        *mapped = {data, pitch, pitch * texture->desc.height};
        return S_OK;
#else
        return E_FAIL;
#endif
    }
    if (!Usable(context) || !texture || !mapped || subresource != 0 ||
        texture->desc.usage != Usage::DYNAMIC || type != MapType::WRITE_DISCARD)
        return Refuse("Map (texture)", "a null argument, subresource, usage or type");
    // Rows are padded to 16 bytes, as drivers do: callers must honour the pitch.
    const uint32_t pitch = (texture->desc.width * InfoOf(texture->desc.format).bytesPerTexel + 15) & ~15u;
    // Unmap empties this vector, so the next Map starts from zeros. The whole image is uploaded,
    // so texels the caller leaves out do not keep their earlier values.
    texture->mapped.resize(size_t(pitch) * texture->desc.height);
    *mapped = {texture->mapped.data(), pitch, pitch * texture->desc.height};
    return S_OK;
}

// Ends either kind of mapping: readMapped marks a read, which uploads nothing, and a non-empty
// mapped vector marks a write still to be sent.
void Unmap(DeviceContext* context, Texture2D* texture, uint32_t subresource) {
    if (texture && texture->readMapped) {
        if (!Usable(context) || subresource != 0) return;
#if BREVANTIS_DESKTOP_GL
        if (texture->readBuffer) {
            BindBufferForEdit(texture->readBuffer);
            glUnmapBuffer(GL_COPY_WRITE_BUFFER);
        }
#endif
        texture->readMapped = false;
        return;
    }
    // The emptiness test also keeps the division by the height below from dividing by zero, since
    // a texture of height 0 maps no bytes.
    if (!Usable(context) || !texture || subresource != 0 || texture->mapped.empty()) return;
    const FormatInfo info = InfoOf(texture->desc.format);
    // Recovers the padded pitch that Map chose: 20800 bytes over 50 rows is 416, a row length of
    // 104 texels at 4 bytes each.
    const uint32_t pitch = uint32_t(texture->mapped.size() / texture->desc.height);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(pitch / info.bytesPerTexel));
    BindForEdit(StoredName(texture));
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(texture->desc.width),
                    GLsizei(texture->desc.height), info.uploadFormat, info.uploadType,
                    texture->mapped.data());
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    texture->mapped.clear();
    texture->mapped.shrink_to_fit();
}

// Copies a whole texture to another of the same size and format; a mismatch is silently ignored. A
// destination with a read buffer is filled by a pixel read, any other by a blit.
void CopyResource(DeviceContext* context, Texture2D* destination, Texture2D* source) {
    if (!Usable(context) || !destination || !source || destination == source || !source->name ||
        source->desc.usage == Usage::STAGING)
        return;
    const Texture2DDesc& to = destination->desc;
    const Texture2DDesc& from = source->desc;
    if (to.width != from.width || to.height != from.height || to.format != from.format) return;
    // The caller may still be reading the mapped memory, and GL does not allow writes to a buffer
    // while it is mapped this way.
    if (destination->readMapped) return;
    RefreshFromWindow(context, source);
    if (destination->readBuffer) {
        if (from.format == Format::R24G8_TYPELESS) return;
        // Packed rows into the buffer; with a buffer bound the read only
        // queues the copy.
        const FormatInfo info = InfoOf(from.format);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, FramebufferFor(g_device, StoredName(source), 0));
        glBindBuffer(GL_PIXEL_PACK_BUFFER, destination->readBuffer);
        // With a pack buffer bound, the null pointer is an offset of 0 into that buffer, not a
        // client address.
        glReadPixels(0, 0, GLsizei(from.width), GLsizei(from.height), info.uploadFormat,
                     info.uploadType, nullptr);
        // Left bound, the buffer would make later pixel reads take their client pointers as
        // offsets into it.
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        RestoreTargets(context);
        return;
    }
    if (!destination->name || to.format == Format::R24G8_TYPELESS) return;
    // Texel for texel through a blit between the two textures' framebuffers.
    const GLuint read = FramebufferFor(g_device, StoredName(source), 0);
    const GLuint draw = FramebufferFor(g_device, StoredName(destination), 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, read);
    BindFramebuffer(context, draw);
    const GLint w = GLint(from.width), h = GLint(from.height);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    RestoreTargets(context);
}

}  // namespace gpu
