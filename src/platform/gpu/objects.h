// Layer-internal records of platform/gpu: every object the API hands out,
// the device with its GL state cache, and helpers shared by the .cpp files.
// Each record starts with an ObjectHeader (reference count and kind), so one
// release path serves them all.
#pragma once

#include "platform/gpu/gl.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gpu/gpu.h"
#include "platform/gpu/translate.h"

namespace os {
struct Window;
}

namespace gpu {

enum class Kind : uint32_t {
    device, context, swapChain, texture, renderTargetView, shaderResourceView, depthStencilView,
    buffer, depthStencilState, blendState, samplerState, vertexShader, pixelShader, inputLayout,
};

struct ObjectHeader {
    uint32_t refs = 1;
    Kind kind;
};

// Slots, bindings and units of shaders: translate.h.
constexpr int kVertexSlots = 4;     // input slots
constexpr int kMaxUnits = 32;
constexpr int kEditUnit = kMaxUnits - 1;  // where textures are bound to be edited

struct Texture2D {
    ObjectHeader header{1, Kind::texture};
    Texture2DDesc desc{};
    GLuint name = 0;              // 0 for staging textures, which hold no texture
    // The internal format while the texture's storage is not made yet: a
    // render target made without pixels gets its storage when it is first
    // used (StoredName), so that targets a program never draws into cost no
    // memory. 0 once the storage exists.
    GLenum pendingStorage = 0;
    std::vector<uint8_t> mapped;  // CPU copy while a dynamic or (ES) staging texture is mapped
    // Staging textures on desktop GL: the pixel-pack buffer copies land in.
    // On ES (WebGL2 maps no buffers) a staging texture is a GL texture that
    // copies are blitted into, read with glReadPixels when mapped.
    GLuint readBuffer = 0;
    bool readMapped = false;      // staging textures: mapped for reading
    bool isBackBuffer = false;
};

struct RenderTargetView {
    ObjectHeader header{1, Kind::renderTargetView};
    Texture2D* texture = nullptr;  // holds a reference
};

struct DepthStencilView {
    ObjectHeader header{1, Kind::depthStencilView};
    Texture2D* texture = nullptr;  // holds a reference
};

struct ShaderResourceView {
    ObjectHeader header{1, Kind::shaderResourceView};
    Texture2D* texture = nullptr;  // holds a reference
    GLuint name = 0;               // a texture view when the format differs, else texture->name
    bool ownsName = false;
};

struct Buffer {
    ObjectHeader header{1, Kind::buffer};
    BufferDesc desc{};
    GLuint name = 0;
    // Dynamic buffers: the contents, written while mapped and sent to GL at
    // Unmap (the web's GL maps no buffers).
    std::vector<uint8_t> shadow;
    bool isMapped = false;
    bool discarding = false;  // mapped with WRITE_DISCARD
};

struct DepthStencilState {
    ObjectHeader header{1, Kind::depthStencilState};
    DepthStencilDesc desc{};
};

struct BlendState {
    ObjectHeader header{1, Kind::blendState};
    BlendDesc desc{};
};

struct SamplerState {
    ObjectHeader header{1, Kind::samplerState};
    GLuint name = 0;
    SamplerDesc desc{};  // as created; GetDesc reads what GL holds back from the sampler
};

struct ShaderCode {
    GLuint shader = 0;  // the compiled GL shader object
    std::vector<SamplerPair> pairs;
    std::vector<BlockUse> blocks;
    std::vector<VertexInput> inputs;  // vertex shaders only
};

struct VertexShader {
    ObjectHeader header{1, Kind::vertexShader};
    ShaderCode code;
};

struct PixelShader {
    ObjectHeader header{1, Kind::pixelShader};
    ShaderCode code;
};

// One vertex attribute an input layout feeds: where it reads in its slot.
struct VertexAttribute {
    GLuint location;
    uint32_t slot;
    uint32_t offset;
    GLint components;
    GLenum type;
    GLboolean normalized;
};

struct InputLayout {
    ObjectHeader header{1, Kind::inputLayout};
    GLuint vertexArray = 0;
    std::vector<VertexAttribute> attributes;  // pointed at the bound buffers at draw time
    uint32_t slotMask = 0;                // input slots the layout reads
    uint32_t slotExtent[kVertexSlots] = {};  // bytes of a vertex each slot reads
};

struct SwapChain {
    ObjectHeader header{1, Kind::swapChain};
    SwapChainDesc desc{};
    os::Window* window = nullptr;
    Texture2D* backBuffer = nullptr;  // holds a reference
    bool fullscreen = false;
    bool vsyncWorks = false;
    uint64_t lastPresentNs = 0;
};

// The immediate context: what is bound, and the GL state it is mirrored to.
struct DeviceContext {
    ObjectHeader header{1, Kind::context};

    // Bindings as the caller made them (borrowed pointers; a release unbinds).
    RenderTargetView* renderTarget = nullptr;
    DepthStencilView* depthTarget = nullptr;
    DepthStencilState* depthState = nullptr;
    uint32_t stencilRef = 0;
    BlendState* blendState = nullptr;
    float blendFactor[4] = {};
    InputLayout* layout = nullptr;
    PrimitiveTopology topology = PrimitiveTopology::UNDEFINED;
    Buffer* vertexBuffers[kVertexSlots] = {};
    uint32_t strides[kVertexSlots] = {};
    uint32_t offsets[kVertexSlots] = {};
    VertexShader* vertexShader = nullptr;
    PixelShader* pixelShader = nullptr;
    Buffer* constants[2][kConstantSlots] = {};  // [0] vertex stage, [1] pixel stage
    ShaderResourceView* resources[2][kResourceSlots] = {};
    SamplerState* samplers[2][kSamplerSlots] = {};
    bool scissored = false;
    Rect scissor{};
    Viewport viewport{};  // as last set, in the target's rows from the top

    // True while draws go to the window itself (Device::windowBuffer bound):
    // its rows run from the bottom, so the origin, viewport and scissor flip.
    bool drawingToWindow = false;
    GLint windowHeight = 0;  // the window's rows, while drawing to it

    // GL state as last set, so that GL is touched only when a value changes.
    GLuint boundFramebuffer = ~0u;
    GLuint boundVertexArray = ~0u;
    GLuint currentProgram = ~0u;
    GLuint unitTexture[kMaxUnits] = {};
    GLuint unitSampler[kMaxUnits] = {};
    GLuint uniformBinding[2 * kConstantSlots] = {};
    bool vertexBuffersDirty = true;
};

struct Framebuffer {
    GLuint color = 0;  // GL texture names
    GLuint depth = 0;
    GLuint name = 0;
};

// A vertex and a pixel shader linked together (pixel 0: none).
struct LinkedProgram {
    GLuint vertexShader = 0;
    GLuint pixelShader = 0;
    GLuint program = 0;
};

struct Device {
    ObjectHeader header{1, Kind::device};
    FeatureLevel level = FeatureLevel::L11_0;
    void* glContext = nullptr;  // made and deleted by surface.h
    os::Window* window = nullptr;
    DeviceContext* context = nullptr;  // borrowed; the caller holds the reference
    GLuint emptyVertexArray = 0;
    GLuint fallbackTexture = 0;  // 1x1 transparent black, sampled for empty slots
    GLuint defaultSampler = 0;   // linear, clamp: the pipeline default
    GLuint zeroBlock = 0;        // 64 KiB of zeros, read by shaders whose constant slot is empty
    std::vector<Framebuffer> framebuffers;
    std::vector<LinkedProgram> programs;
    bool flipsY = false;  // vertex stages flip y: GL's origin stays at the lower left
    void(APIENTRY* clipControl)(GLenum origin, GLenum depth) = nullptr;  // ARB_clip_control
    // The swap chain's back buffer while the window's own framebuffer stands
    // in for it (Present then swaps without a copy); null otherwise.
    Texture2D* windowBuffer = nullptr;
    // The dialect of the context: OpenGL ES 3.0 (WebGL2's) rather than
    // desktop 3.3 core. Read from the context the device is made on.
    bool es = false;
    // ES: whether render targets of R32G32B32A32_FLOAT can be RGBA32F (the
    // driver renders, blends and filters 32-bit floats); else RGBA16F.
    bool floatTargets = true;
    void(APIENTRY* depthRangef)(GLfloat nearValue, GLfloat farValue) = nullptr;  // ES
    GLuint emptyPixelShader = 0;  // ES: linked where no pixel shader is bound (made on first use)
};

// The one live device, or null.
extern Device* g_device;

void CountLive(Kind kind, int delta);
void Retain(void* object);

// GL format facts of the formats this layer supports.
struct FormatInfo {
    GLenum internalFormat;  // 0: not a texture format
    GLenum uploadFormat;
    GLenum uploadType;
    uint32_t bytesPerTexel;
};
FormatInfo InfoOf(Format format);
// The internal format a texture's storage takes on this device: InfoOf's,
// but for float render targets on an ES context without full float support.
GLenum StorageFormat(const Device* device, const Texture2DDesc& desc);
// Reads w x h texels of the bound read framebuffer into out, packed in the
// format's own layout. ES reads only RGBA (unsigned bytes or floats): one-
// channel formats are read as RGBA and their red channel kept.
void ReadPixels(const Device* device, Format format, uint32_t w, uint32_t h, void* out);

// The texture's GL name, its storage made first if it was still pending.
// Every use that reads or writes the texture's pixels goes through here.
GLuint StoredName(Texture2D* texture);

// Binds a texture on the edit unit, to create or change it; the context's
// cache is kept right.
void BindForEdit(GLuint texture);
// Binds a buffer to the copy-write target, to fill it.
void BindBufferForEdit(GLuint buffer);

// Framebuffer for a colour/depth texture pair, made on first use. Making one
// leaves it bound for drawing and reading (the context's cache knows).
GLuint FramebufferFor(Device* device, GLuint color, GLuint depth);
// Binds the framebuffer of the context's current targets for drawing again,
// after an operation that drew or read elsewhere.
void RestoreTargets(DeviceContext* context);
// Before a read of a texture that the window stands in for (Device::windowBuffer):
// copies the window's picture into it. Nothing for any other texture.
void RefreshFromWindow(DeviceContext* context, Texture2D* texture);
void ForgetFramebuffers(Device* device, GLuint texture);

// The context's own calls, shared by its bindings and draws (context.cpp)
// and its transfers (transfers.cpp).
// Whether calls on the context reach GL: it is the live device's.
bool Usable(DeviceContext* context);
// Whether the texture is the one the window stands in for.
bool IsWindow(const Texture2D* texture);
// The framebuffer bound for drawing, through the context's cache.
void BindFramebuffer(DeviceContext* context, GLuint name);
// The bound depth-stencil and blend states (or Direct3D's defaults) into GL.
void ApplyDepthStencil(const DeviceContext* context);
void ApplyBlend(const DeviceContext* context);

// Called when an object is destroyed: removes it from every binding.
void UnbindEverywhere(DeviceContext* context, const void* object);

// Shader translation (shaders.cpp).
HRESULT TranslateShader(Device* device, const void* code, size_t size, bool pixelStage,
                        ShaderCode* out);
// The program linking the two shaders (pixel may be null), linked on first
// use and kept; 0 when GL cannot link them.
GLuint ProgramFor(Device* device, const ShaderCode* vertex, const ShaderCode* pixel);
// Deletes the programs a shader object is linked into.
void ForgetPrograms(Device* device, GLuint shader);

// Debug output, once per distinct message.
void Warn(const char* format, ...);

// E_INVALIDARG for an argument the call refuses; debug builds say which call
// and which field on the debug output.
HRESULT Refuse(const char* call, const char* field);

}  // namespace gpu
