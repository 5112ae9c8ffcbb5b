// Reference counting, destruction and live-object counts of platform/gpu.
// An object is destroyed when its last reference goes: its GL names are
// deleted (when the device is still alive), it is unbound from the context,
// and the references it held (a view's texture) are dropped.

#include <cstdarg>
#include <cstdio>
#include <set>
#include <string>

#include "platform/gpu/objects.h"
#include "platform/gpu/surface.h"

namespace gpu {

// Ends the life of every GPU object through one path. Release takes an untyped pointer, reads the
// ObjectHeader at its start and, at zero references, hands it to Destroy, which picks the concrete
// type from the header's kind. Destroying a view or swap chain calls Release again for the texture
// it holds. The current device pointer is shared by all of this: once it is null, objects that are
// still referenced free their memory but make no GL calls.
Device* g_device = nullptr;

namespace {

LiveCounts g_live{};

// Several kinds share a counter: a render target view and a shader resource view both count under
// views. A kind outside the switch gives null, which CountLive ignores.
int* CounterOf(Kind kind) {
    switch (kind) {
        case Kind::device: return &g_live.devices;
        case Kind::context: return &g_live.contexts;
        case Kind::swapChain: return &g_live.swapChains;
        case Kind::texture: return &g_live.textures;
        case Kind::renderTargetView:
        case Kind::shaderResourceView:
        case Kind::depthStencilView: return &g_live.views;
        case Kind::buffer: return &g_live.buffers;
        case Kind::depthStencilState:
        case Kind::blendState:
        case Kind::samplerState: return &g_live.states;
        case Kind::vertexShader:
        case Kind::pixelShader: return &g_live.shaders;
        case Kind::inputLayout: return &g_live.layouts;
    }
    return nullptr;
}

bool GlAlive() { return g_device != nullptr; }

// Does nothing once the device or its context is gone, so late releases are harmless to call in
// any order.
void Unbind(const void* object) {
    if (g_device && g_device->context) UnbindEverywhere(g_device->context, object);
}

void DestroyTexture(Texture2D* texture) {
    Unbind(texture);
    // This pointer holds no reference of its own here, so it is cleared before the texture's
    // memory goes.
    if (g_device && g_device->windowBuffer == texture) g_device->windowBuffer = nullptr;
    if (GlAlive() && texture->name) {
        // GL may give a deleted name to a later texture, so framebuffers recorded under this name
        // are dealt with before it is freed.
        ForgetFramebuffers(g_device, texture->name);
        glDeleteTextures(1, &texture->name);
    }
    if (GlAlive() && texture->readBuffer) glDeleteBuffers(1, &texture->readBuffer);
    delete texture;
}

// GL names go first and the context last, because the delete calls need a live context. A device
// without a context skips them all.
void DestroyDevice(Device* device) {
    if (device->glContext) {
        for (Framebuffer& fb : device->framebuffers) glDeleteFramebuffers(1, &fb.name);
        for (LinkedProgram& p : device->programs) glDeleteProgram(p.program);
        glDeleteVertexArrays(1, &device->emptyVertexArray);
        glDeleteTextures(1, &device->fallbackTexture);
        glDeleteSamplers(1, &device->defaultSampler);
        glDeleteBuffers(1, &device->zeroBlock);
        if (device->emptyPixelShader) glDeleteShader(device->emptyPixelShader);
        surface::DeleteContext(device->window, device->glContext);
    }
    // From here GlAlive is false. The comparison keeps a device that isn't the current one from
    // clearing the pointer.
    if (g_device == device) g_device = nullptr;
    delete device;
}

void Destroy(ObjectHeader* header) {
    // Counted while the header can still be read; the cases below free it.
    CountLive(header->kind, -1);
    switch (header->kind) {
        case Kind::device: DestroyDevice(reinterpret_cast<Device*>(header)); break;
        case Kind::context: {
            auto* context = reinterpret_cast<DeviceContext*>(header);
            if (g_device && g_device->context == context) g_device->context = nullptr;
            delete context;
            break;
        }
        case Kind::swapChain: {
            auto* chain = reinterpret_cast<SwapChain*>(header);
            // The window leaves fullscreen while the chain and its description still exist.
            if (chain->fullscreen && chain->window)
                surface::SetFullscreen(chain->window, false, chain->desc);
            // Drops only the chain's reference, so a back buffer held elsewhere outlives the
            // chain.
            if (chain->backBuffer) detail::Release(chain->backBuffer);
            delete chain;
            break;
        }
        case Kind::texture: DestroyTexture(reinterpret_cast<Texture2D*>(header)); break;
        case Kind::renderTargetView: {
            auto* view = reinterpret_cast<RenderTargetView*>(header);
            Unbind(view);
            detail::Release(view->texture);
            delete view;
            break;
        }
        case Kind::depthStencilView: {
            auto* view = reinterpret_cast<DepthStencilView*>(header);
            Unbind(view);
            detail::Release(view->texture);
            delete view;
            break;
        }
        case Kind::shaderResourceView: {
            auto* view = reinterpret_cast<ShaderResourceView*>(header);
            Unbind(view);
            // Only a view that owns its GL name deletes it. The texture is released afterwards and
            // may be destroyed by that call.
            if (GlAlive() && view->ownsName) glDeleteTextures(1, &view->name);
            detail::Release(view->texture);
            delete view;
            break;
        }
        case Kind::buffer: {
            auto* buffer = reinterpret_cast<Buffer*>(header);
            Unbind(buffer);
            if (GlAlive()) glDeleteBuffers(1, &buffer->name);
            delete buffer;
            break;
        }
        case Kind::depthStencilState:
            Unbind(header);
            delete reinterpret_cast<DepthStencilState*>(header);
            break;
        case Kind::blendState:
            Unbind(header);
            delete reinterpret_cast<BlendState*>(header);
            break;
        case Kind::samplerState: {
            auto* sampler = reinterpret_cast<SamplerState*>(header);
            Unbind(sampler);
            if (GlAlive()) glDeleteSamplers(1, &sampler->name);
            delete sampler;
            break;
        }
        case Kind::vertexShader: {
            auto* shader = reinterpret_cast<VertexShader*>(header);
            Unbind(shader);
            if (GlAlive()) {
                // Must precede the delete, since GL can reuse the shader's name and a program
                // recorded under it would then match the wrong shader.
                ForgetPrograms(g_device, shader->code.shader);
                glDeleteShader(shader->code.shader);
            }
            delete shader;
            break;
        }
        case Kind::pixelShader: {
            auto* shader = reinterpret_cast<PixelShader*>(header);
            Unbind(shader);
            if (GlAlive()) {
                ForgetPrograms(g_device, shader->code.shader);
                glDeleteShader(shader->code.shader);
            }
            delete shader;
            break;
        }
        case Kind::inputLayout: {
            auto* layout = reinterpret_cast<InputLayout*>(header);
            Unbind(layout);
            if (GlAlive()) glDeleteVertexArrays(1, &layout->vertexArray);
            delete layout;
            break;
        }
    }
}

}  // namespace

void CountLive(Kind kind, int delta) {
    if (int* counter = CounterOf(kind)) *counter += delta;
}

void Retain(void* object) { detail::AddRef(object); }

namespace detail {

void AddRef(void* object) {
    if (object) ++static_cast<ObjectHeader*>(object)->refs;
}

// Releasing the last view of a texture with one reference left takes the view from 1 to 0, then
// the texture from 1 to 0, so both are destroyed in this one call.
void Release(void* object) {
    if (!object) return;
    auto* header = static_cast<ObjectHeader*>(object);
    if (--header->refs == 0) Destroy(header);
}

}  // namespace detail

LiveCounts GetLiveCounts() { return g_live; }

// Prints each distinct message once. The formatted text is compared, so one format with two
// different arguments prints twice. Text is cut at 511 characters, and messages that differ only
// beyond that count as the same.
void Warn(const char* format, ...) {
    static std::set<std::string> said;
    char text[512];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (said.insert(text).second) fprintf(stderr, "gpu: %s\n", text);
}

// Returns the failure code so that a caller can refuse and return in one statement. With NDEBUG
// defined the warning is left out and both parameters go unused.
HRESULT Refuse([[maybe_unused]] const char* call, [[maybe_unused]] const char* field) {
#ifndef NDEBUG
    Warn("%s refused: %s", call, field);
#endif
    return E_INVALIDARG;
}

}  // namespace gpu
