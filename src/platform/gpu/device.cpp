// Device, immediate context and swap chain of platform/gpu.
//
// CreateDeviceAndSwapChain makes a GL context on the window's surface
// (surface.h), of the kind the os layer asked for: desktop OpenGL 3.3 core, or OpenGL
// ES 3.0 (the dialect of WebGL2; the os layer asks for it when BREVANTIS_GL=es3). The device
// reads which one it got and keeps the few differences to itself (shader
// header, depth range, read-back, float targets, samplers). It puts GL into Direct3D's conventions (upper-left origin, depth 0..1
// from the vertex stage's translation, clockwise front faces, back faces
// culled) and makes the back buffer: an
// ordinary texture that Present copies, flipped, to the window; after the
// first Present, where clip control can turn GL's origin, the window's own
// framebuffer stands in for it (draws go there, reads copy it back). In debug
// builds the context is a debug context and GL's own messages (errors,
// undefined behaviour, performance warnings) reach the debug output.

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/gpu/objects.h"
#include "platform/gpu/surface.h"
#include "platform/os/os.h"

namespace gpu {
namespace {

uint64_t NowNs() {
    return uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

bool HasExtension(const char* name) {
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const auto* text = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
        if (text && std::strcmp(text, name) == 0) return true;
    }
    return false;
}

// Row 0 of every target is the top, as in Direct3D. Where the driver offers
// ARB_clip_control, GL's origin moves to the upper left, and GL then also
// rasterizes edges that fall exactly on pixel centres as Direct3D does.
// Elsewhere (OpenGL 3.3 without it, ES 3.0, WebGL2) the vertex stage flips y
// instead (the same picture but for those edges), which flips every
// triangle's winding on the way to the target.
void SetOrigin(Device* device) {
    constexpr GLenum kUpperLeft = 0x8CA2, kNegativeOneToOne = 0x935E;  // ARB_clip_control
    using ClipControl = void(APIENTRY*)(GLenum origin, GLenum depth);
    const auto clipControl = HasExtension("GL_ARB_clip_control")
                                 ? reinterpret_cast<ClipControl>(surface::ProcAddress("glClipControl"))
                                 : nullptr;
    device->flipsY = clipControl == nullptr;
    device->clipControl = clipControl;
    if (clipControl) clipControl(kUpperLeft, kNegativeOneToOne);
    glFrontFace(device->flipsY ? GL_CCW : GL_CW);
}

// Direct3D's pipeline defaults, which GL starts without.
void SetDirect3DDefaults(Device* device) {
    SetOrigin(device);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    // Desktop GL writes sRGB targets unconverted while this is off. ES has
    // no switch: it encodes into sRGB targets always, as Direct3D does. The
    // program renders into no sRGB target (its sRGB pictures are only
    // sampled, which decodes on both), so the two never differ in the show.
#if BREVANTIS_DESKTOP_GL
    if (!device->es) glDisable(GL_FRAMEBUFFER_SRGB);
#endif
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
}

// Why the last device creation failed, for the user; empty after a success.
std::string deviceFailure;

void SetOldDriverFailure(const std::string& offered) {
#if BREVANTIS_DESKTOP_GL
    deviceFailure = "OpenGL 3.3 is needed; " +
                    (offered.empty() ? std::string("the driver offers no OpenGL context.")
                                     : "the driver offers OpenGL " + offered + ".");
#else
    // Built for ES alone: the browser's WebGL2.
    deviceFailure = "WebGL 2 (OpenGL ES 3.0) is needed; " +
                    (offered.empty() ? std::string("the browser offers no WebGL.")
                                     : "the browser offers " + offered + ".");
#endif
}

#ifndef NDEBUG
// KHR_debug (core in 4.3): GL's debug messages, where the driver has them.
constexpr GLenum kDebugOutput = 0x92E0, kDebugOutputSynchronous = 0x8242,
                 kDebugSeverityNotification = 0x826B, kContextFlags = 0x821E;
constexpr GLint kContextFlagDebugBit = 0x2;
using DebugCallback = void(APIENTRY*)(GLenum source, GLenum type, GLuint id, GLenum severity,
                                      GLsizei length, const GLchar* message, const void* user);
using DebugMessageCallback = void(APIENTRY*)(DebugCallback callback, const void* user);

// GL's debug messages, notifications left out; each distinct one once.
void APIENTRY OnGlMessage(GLenum /*source*/, GLenum /*type*/, GLuint /*id*/, GLenum severity,
                            GLsizei /*length*/, const GLchar* message, const void* /*user*/) {
    if (severity == kDebugSeverityNotification) return;
    Warn("GL: %s", message);
}

void EnableDebugOutput() {
    GLint flags = 0;
    glGetIntegerv(kContextFlags, &flags);
    const auto setCallback = reinterpret_cast<DebugMessageCallback>(
        surface::ProcAddress("glDebugMessageCallback"));
    if (!(flags & kContextFlagDebugBit) || !setCallback) return;
    glEnable(kDebugOutput);
    glEnable(kDebugOutputSynchronous);
    setCallback(OnGlMessage, nullptr);
}
#endif

bool MakeContext(Device* device, os::Window* window, DriverType driverType) {
    std::string offered;
    void* context = surface::CreateContext(window, driverType, &offered);
    if (!context) {
        SetOldDriverFailure(offered);
        return false;
    }
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    const auto* versionText = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    device->es = versionText && std::strncmp(versionText, "OpenGL ES", 9) == 0;
    if (major * 10 + minor < (device->es ? 30 : 33)) {
        Warn("GL %d.%d is too old; 3.3 core or ES 3.0 is needed", major, minor);
        const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        SetOldDriverFailure(version ? version : "");
        surface::DeleteContext(window, context);
        return false;
    }
#if BREVANTIS_DESKTOP_SHADER_PACK
    // The shaders were translated at build time for a context with clip
    // control (the desktop pack); without it they would draw upside down,
    // so such a driver is named as too old, like one without 3.3.
    if (!device->es && !HasExtension("GL_ARB_clip_control")) {
        deviceFailure = std::string("OpenGL 3.3 with ARB_clip_control is needed; the driver offers OpenGL ") +
                        (versionText ? versionText : "") + " without it.";
        surface::DeleteContext(window, context);
        return false;
    }
#endif
    device->glContext = context;
    device->window = window;
#ifndef NDEBUG
    EnableDebugOutput();
#endif
    return true;
}

// What differs on ES: glDepthRangef (ES has no double-precision call; it is
// 4.1 on the desktop, so the desktop header leaves it out and it is looked
// up; ES's own header declares it) and whether float render targets can be
// 32-bit (resources.cpp, StorageFormat).
void ReadDialect(Device* device) {
    if (!device->es) return;
#if BREVANTIS_DESKTOP_GL
    device->depthRangef = reinterpret_cast<decltype(device->depthRangef)>(
        surface::ProcAddress("glDepthRangef"));
#else
    device->depthRangef = glDepthRangef;
#endif
    device->floatTargets = HasExtension("GL_EXT_color_buffer_float") &&
                           HasExtension("GL_EXT_float_blend") &&
                           HasExtension("GL_OES_texture_float_linear");
}

void MakeDeviceObjects(Device* device) {
    ReadDialect(device);
    SetDirect3DDefaults(device);
    glGenVertexArrays(1, &device->emptyVertexArray);

    const uint8_t transparent[4] = {0, 0, 0, 0};
    glGenTextures(1, &device->fallbackTexture);
    BindForEdit(device->fallbackTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, transparent);

    glGenBuffers(1, &device->zeroBlock);
    BindBufferForEdit(device->zeroBlock);
    const std::vector<uint8_t> zeros(65536);
    glBufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(zeros.size()), zeros.data(), GL_STATIC_DRAW);

    glGenSamplers(1, &device->defaultSampler);
    glSamplerParameteri(device->defaultSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(device->defaultSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
        glSamplerParameteri(device->defaultSampler, wrap, GL_CLAMP_TO_EDGE);
}

bool FeatureLevelKnown(FeatureLevel level) {
    return level == FeatureLevel::L11_0 || level == FeatureLevel::L10_1 ||
           level == FeatureLevel::L10_0;
}

}  // namespace

HRESULT CreateDeviceAndSwapChain(DriverType driverType, const FeatureLevel* featureLevels,
                                 uint32_t featureLevelCount, const SwapChainDesc* desc,
                                 Ptr<SwapChain>* swapChain, Ptr<Device>* device,
                                 FeatureLevel* chosenLevel, Ptr<DeviceContext>* context) {
    static const FeatureLevel kDefaultLevels[] = {FeatureLevel::L11_0, FeatureLevel::L10_1,
                                                  FeatureLevel::L10_0};
    if (!featureLevels) {
        featureLevels = kDefaultLevels;
        featureLevelCount = 3;
    }
    if (featureLevelCount == 0 || !desc || !swapChain || !device || !context)
        return Refuse("CreateDeviceAndSwapChain", "featureLevelCount 0 or a null pointer");
    if (driverType != DriverType::HARDWARE && driverType != DriverType::WARP)
        return DXGI_ERROR_UNSUPPORTED;
    if (g_device) {
        Warn("only one device at a time");
        return E_FAIL;
    }
    // Every level this layer knows is reached on GL 3.3 core (shader model 5
    // code is translated to GLSL 330): take the first asked.
    FeatureLevel level = featureLevels[0];
    if (!FeatureLevelKnown(level)) return Refuse("CreateDeviceAndSwapChain", "featureLevels[0]");

    os::Window* window = desc->outputWindow;
    if (!window) return Refuse("CreateDeviceAndSwapChain", "outputWindow");
    if ((desc->format != Format::R8G8B8A8_UNORM && desc->format != Format::R8G8B8A8_UNORM_SRGB) ||
        desc->sampleDesc.count > 1 || desc->bufferCount < 1 || desc->bufferCount > 16)
        return Refuse("CreateDeviceAndSwapChain", "format, sampleDesc or bufferCount");

    deviceFailure.clear();
    auto* newDevice = new Device;
    CountLive(Kind::device, +1);
    newDevice->level = level;
    if (!MakeContext(newDevice, window, driverType)) {
        detail::Release(newDevice);
        return E_FAIL;
    }
    g_device = newDevice;
    MakeDeviceObjects(newDevice);

    auto* newContext = new DeviceContext;
    CountLive(Kind::context, +1);
    newDevice->context = newContext;

    auto* chain = new SwapChain;
    CountLive(Kind::swapChain, +1);
    chain->desc = *desc;
    chain->window = window;
    if (chain->desc.width == 0 || chain->desc.height == 0) {
        int w = 0, h = 0;
        surface::DrawableSize(window, &w, &h);
        chain->desc.width = uint32_t(w);
        chain->desc.height = uint32_t(h);
    }
    Texture2DDesc bufferDesc{};
    bufferDesc.width = chain->desc.width;
    bufferDesc.height = chain->desc.height;
    bufferDesc.format = desc->format;
    bufferDesc.bindFlags = BIND_RENDER_TARGET | BIND_SHADER_RESOURCE;
    Ptr<Texture2D> backBuffer;
    HRESULT hr = CreateTexture2D(newDevice, &bufferDesc, nullptr, &backBuffer);
    if (Failed(hr)) {
        detail::Release(chain);
        detail::Release(newContext);
        detail::Release(newDevice);
        return hr;
    }
    chain->backBuffer = backBuffer.get();
    chain->backBuffer->isBackBuffer = true;
    Retain(chain->backBuffer);

    *swapChain->put() = chain;
    *device->put() = newDevice;
    *context->put() = newContext;
    if (chosenLevel) *chosenLevel = level;
    if (!desc->windowed) SetFullscreenState(chain, true);
    return S_OK;
}

const char* DeviceFailureReason() { return deviceFailure.c_str(); }

FeatureLevel GetFeatureLevel(Device* device) {
    return device ? device->level : FeatureLevel::L10_0;
}

uint32_t MaxTexture2DDimension(Device* device) {
    return device && device->level == FeatureLevel::L11_0 ? 16384 : 8192;
}

HRESULT GetBuffer(SwapChain* swapChain, uint32_t index, Ptr<Texture2D>* texture) {
    if (!swapChain || !texture || index != 0 || !swapChain->backBuffer)
        return Refuse("GetBuffer", "a null swapChain or texture, or index");
    Retain(swapChain->backBuffer);
    *texture->put() = swapChain->backBuffer;
    return S_OK;
}

namespace {
PresentHook presentHook = nullptr;  // set by SetPresentHook; none at start
void* presentHookUser = nullptr;
}  // namespace

void SetPresentHook(PresentHook hook, void* user) {
    presentHook = hook;
    presentHookUser = hook ? user : nullptr;
}

HRESULT Present(SwapChain* swapChain, uint32_t syncInterval, uint32_t /*flags*/) {
    if (!swapChain || !g_device || !swapChain->backBuffer)
        return Refuse("Present", "a null swapChain, no device or no back buffer");
    if (syncInterval > 4) return Refuse("Present", "syncInterval");
    if (presentHook) presentHook(swapChain, presentHookUser);
    // Offscreen, nobody looks at the window: the back buffer is the picture.
    if (os::ActiveBackend() == os::Backend::offscreen) return S_OK;

    static int swapInterval = -1;  // what the driver was last asked for
    if (int(syncInterval) != swapInterval) {
        swapInterval = int(syncInterval);
        swapChain->vsyncWorks = surface::SetSwapInterval(syncInterval ? 1 : 0);
    }
    int windowW = 0, windowH = 0;
    surface::DrawableSize(swapChain->window, &windowW, &windowH);
    Texture2D* buffer = swapChain->backBuffer;
    const GLint w = GLint(buffer->desc.width), h = GLint(buffer->desc.height);
    if (g_device->windowBuffer != buffer) {
        // A blit ignores the colour mask and the pipeline's other state.
        // Row 0 of the back buffer is the top; the window's row 0 is the bottom.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, FramebufferFor(g_device, StoredName(buffer), 0));
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, w, h, 0, windowH, windowW, 0, GL_COLOR_BUFFER_BIT,
                          (w == windowW && h == windowH) ? GL_NEAREST : GL_LINEAR);
        if (g_device->context) g_device->context->boundFramebuffer = 0;
    }
    surface::Swap(swapChain->window);
    // When the window is as large as the back buffer and GL can draw into
    // it top row first (clip control), the next frames draw straight into
    // the window, which saves a full-size copy per frame on a software
    // rasterizer; the back buffer's texture stands in only for reads.
    const bool direct = g_device->clipControl && w == windowW && h == windowH &&
                        buffer->desc.format == Format::R8G8B8A8_UNORM;
    g_device->windowBuffer = direct ? buffer : nullptr;
    if (g_device->context) RestoreTargets(g_device->context);

    if (syncInterval > 0 && !swapChain->vsyncWorks) {
        // No vertical sync from the driver: pace to a 60 Hz display.
        const uint64_t period = uint64_t(syncInterval) * 1000000000ull / 60;
        const uint64_t due = swapChain->lastPresentNs + period;
        uint64_t now = NowNs();
        if (swapChain->lastPresentNs && now < due && due - now <= period) {
            std::this_thread::sleep_for(std::chrono::nanoseconds(due - now));
            now = due;
        }
        swapChain->lastPresentNs = now;
    }
    return S_OK;
}

HRESULT SetFullscreenState(SwapChain* swapChain, bool fullscreen) {
    if (!swapChain) return Refuse("SetFullscreenState", "a null swapChain");
    if (swapChain->fullscreen == fullscreen) return S_OK;
    if (os::ActiveBackend() == os::Backend::offscreen) {
        swapChain->fullscreen = fullscreen;
        return S_OK;
    }
    const HRESULT hr = surface::SetFullscreen(swapChain->window, fullscreen, swapChain->desc);
    if (Failed(hr)) return hr;
    swapChain->fullscreen = fullscreen;
    return S_OK;
}

bool GetFullscreenState(SwapChain* swapChain) { return swapChain && swapChain->fullscreen; }

}  // namespace gpu
