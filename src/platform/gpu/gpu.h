// platform/gpu: a Direct3D-11-shaped graphics API on OpenGL 3.3 core.
//
// What it offers is what the program calls: one device with its immediate
// context and swap chain, 2D textures and their views, vertex and constant
// buffers, depth-stencil/blend/sampler states, vertex and pixel shaders from
// platform/hlsl code, input layouts, the context's binding, update and draw
// calls, and present. Direct3D's conventions hold throughout: texel row 0 is
// the top, texture coordinate (0, 0) the top-left texel, clip-space y = +1 the
// top, depth 0..1, back faces culled and clockwise triangles front faces.
// Pixel-stage and vertex-stage slots (b0..b13, t0..t7, s0..s7) are separate.
//
// Objects are reference counted; Ptr<T> holds one reference and release()
// empties it. An object released while bound is unbound. Every call checks
// its arguments: bad input gives a failure code (or is skipped, for binding
// and drawing calls), never a crash. Single-threaded: all calls on the thread
// that created the device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/result.h"

namespace os {
struct Window;
}

namespace gpu {

using platform::DXGI_ERROR_UNSUPPORTED;
using platform::E_FAIL;
using platform::E_INVALIDARG;
using platform::E_NOTIMPL;
using platform::E_OUTOFMEMORY;
using platform::Failed;
using platform::HRESULT;
using platform::S_OK;

struct Device;
struct DeviceContext;
struct SwapChain;
struct Texture2D;
struct RenderTargetView;
struct ShaderResourceView;
struct DepthStencilView;
struct Buffer;
struct DepthStencilState;
struct BlendState;
struct SamplerState;
struct VertexShader;
struct PixelShader;
struct InputLayout;

namespace detail {
void AddRef(void* object);
void Release(void* object);
}  // namespace detail

// One owning reference. Not copyable; release() (or destruction) drops the
// reference and leaves the handle empty.
template <class T>
class Ptr {
public:
    Ptr() = default;
    explicit Ptr(T* adopted) : object_(adopted) {}
    Ptr(const Ptr&) = delete;
    Ptr& operator=(const Ptr&) = delete;
    Ptr(Ptr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    Ptr& operator=(Ptr&& other) noexcept {
        if (this != &other) {
            release();
            object_ = std::exchange(other.object_, nullptr);
        }
        return *this;
    }
    ~Ptr() { release(); }

    void release() {
        if (object_) detail::Release(std::exchange(object_, nullptr));
    }
    // For out-parameters: drops the current reference and returns the slot.
    T** put() {
        release();
        return &object_;
    }
    T* get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    T* object_ = nullptr;
};

// --- Enumerations (numeric values as Direct3D/DXGI define them) -----------

enum class Format : uint32_t {
    UNKNOWN = 0,
    R32G32B32A32_FLOAT = 2,
    R32G32B32_FLOAT = 6,
    R32G32_FLOAT = 16,
    R8G8B8A8_UNORM = 28,
    R8G8B8A8_UNORM_SRGB = 29,
    R32_FLOAT = 41,
    R24G8_TYPELESS = 44,
    D24_UNORM_S8_UINT = 45,
    R24_UNORM_X8_TYPELESS = 46,
    R8_UNORM = 61,
};

enum class DriverType : uint32_t { UNKNOWN = 0, HARDWARE = 1, REFERENCE = 2, NUL = 3, SOFTWARE = 4, WARP = 5 };
enum class FeatureLevel : uint32_t { L10_0 = 0xa000, L10_1 = 0xa100, L11_0 = 0xb000 };

enum class Usage : uint32_t { DEFAULT = 0, IMMUTABLE = 1, DYNAMIC = 2, STAGING = 3 };

enum BindFlag : uint32_t {
    BIND_VERTEX_BUFFER = 0x1,
    BIND_INDEX_BUFFER = 0x2,
    BIND_CONSTANT_BUFFER = 0x4,
    BIND_SHADER_RESOURCE = 0x8,
    BIND_RENDER_TARGET = 0x20,
    BIND_DEPTH_STENCIL = 0x40,
};
enum CpuAccessFlag : uint32_t { CPU_ACCESS_WRITE = 0x10000, CPU_ACCESS_READ = 0x20000 };

enum class MapType : uint32_t { READ = 1, WRITE = 2, READ_WRITE = 3, WRITE_DISCARD = 4, WRITE_NO_OVERWRITE = 5 };

enum class PrimitiveTopology : uint32_t { UNDEFINED = 0, POINTLIST = 1, LINELIST = 2, LINESTRIP = 3, TRIANGLELIST = 4, TRIANGLESTRIP = 5 };

enum class ComparisonFunc : uint32_t { NEVER = 1, LESS = 2, EQUAL = 3, LESS_EQUAL = 4, GREATER = 5, NOT_EQUAL = 6, GREATER_EQUAL = 7, ALWAYS = 8 };
enum class DepthWriteMask : uint32_t { ZERO = 0, ALL = 1 };
enum class StencilOp : uint32_t { KEEP = 1, ZERO = 2, REPLACE = 3, INCR_SAT = 4, DECR_SAT = 5, INVERT = 6, INCR = 7, DECR = 8 };

enum class Blend : uint32_t {
    ZERO = 1, ONE = 2, SRC_COLOR = 3, INV_SRC_COLOR = 4, SRC_ALPHA = 5, INV_SRC_ALPHA = 6,
    DEST_ALPHA = 7, INV_DEST_ALPHA = 8, DEST_COLOR = 9, INV_DEST_COLOR = 10, SRC_ALPHA_SAT = 11,
    BLEND_FACTOR = 14, INV_BLEND_FACTOR = 15,
};
enum class BlendOp : uint32_t { ADD = 1, SUBTRACT = 2, REV_SUBTRACT = 3, MIN = 4, MAX = 5 };
constexpr uint8_t COLOR_WRITE_ENABLE_ALL = 0xF;

enum class Filter : uint32_t { MIN_MAG_MIP_POINT = 0, MIN_MAG_MIP_LINEAR = 0x15 };
enum class TextureAddressMode : uint32_t { WRAP = 1, MIRROR = 2, CLAMP = 3, BORDER = 4 };

enum class InputClassification : uint32_t { PER_VERTEX_DATA = 0, PER_INSTANCE_DATA = 1 };

enum ClearFlag : uint32_t { CLEAR_DEPTH = 0x1, CLEAR_STENCIL = 0x2 };

enum class Dimension : uint32_t { UNKNOWN = 0, TEXTURE2D = 4 };  // view dimensions used here

// --- Descriptions ------------------------------------------------------------

struct SampleDesc {
    uint32_t count;
    uint32_t quality;
};

// Zero in mipLevels, arraySize or sampleDesc.count means 1, the only value
// this layer supports, so a zeroed description plus size, format, usage and
// binding is a whole one. (Direct3D reads mipLevels 0 as a full chain.)
struct Texture2DDesc {
    uint32_t width;
    uint32_t height;
    uint32_t mipLevels;  // 1; 0 means 1
    uint32_t arraySize;  // 1; 0 means 1
    Format format;
    SampleDesc sampleDesc;  // count 1; 0 means 1
    Usage usage;
    uint32_t bindFlags;
    uint32_t cpuAccessFlags;
    uint32_t miscFlags;
};

struct BufferDesc {
    uint32_t byteWidth;
    Usage usage;
    uint32_t bindFlags;
    uint32_t cpuAccessFlags;
    uint32_t miscFlags;
    uint32_t structureByteStride;
};

struct SubresourceData {
    const void* sysMem;
    uint32_t sysMemPitch;
    uint32_t sysMemSlicePitch;
};

struct MappedSubresource {
    void* data;
    uint32_t rowPitch;
    uint32_t depthPitch;
};

struct RenderTargetViewDesc {
    Format format;
    Dimension viewDimension;
    uint32_t mipSlice;
};

struct DepthStencilViewDesc {
    Format format;
    Dimension viewDimension;
    uint32_t flags;
    uint32_t mipSlice;
};

struct ShaderResourceViewDesc {
    Format format;
    Dimension viewDimension;
    uint32_t mostDetailedMip;
    uint32_t mipLevels;
};

struct DepthStencilOpDesc {
    StencilOp stencilFailOp;
    StencilOp stencilDepthFailOp;
    StencilOp stencilPassOp;
    ComparisonFunc stencilFunc;
};

struct DepthStencilDesc {
    bool depthEnable;
    DepthWriteMask depthWriteMask;
    ComparisonFunc depthFunc;
    bool stencilEnable;
    uint8_t stencilReadMask;
    uint8_t stencilWriteMask;
    DepthStencilOpDesc frontFace;
    DepthStencilOpDesc backFace;
};

struct RenderTargetBlendDesc {
    bool blendEnable;
    Blend srcBlend;
    Blend destBlend;
    BlendOp blendOp;
    Blend srcBlendAlpha;
    Blend destBlendAlpha;
    BlendOp blendOpAlpha;
    uint8_t renderTargetWriteMask;
};

struct BlendDesc {
    bool alphaToCoverageEnable;
    bool independentBlendEnable;
    RenderTargetBlendDesc renderTarget[8];
};

struct SamplerDesc {
    Filter filter;
    TextureAddressMode addressU;
    TextureAddressMode addressV;
    TextureAddressMode addressW;
    float mipLODBias;
    uint32_t maxAnisotropy;
    ComparisonFunc comparisonFunc;
    float borderColor[4];
    float minLOD;
    float maxLOD;
};

struct InputElementDesc {
    const char* semanticName;
    uint32_t semanticIndex;
    Format format;
    uint32_t inputSlot;
    uint32_t alignedByteOffset;
    InputClassification inputSlotClass;
    uint32_t instanceDataStepRate;
};

// Pixels left <= x < right, top <= y < bottom of the bound target.
struct Rect {
    int32_t left, top, right, bottom;
};
struct Viewport {
    float topLeftX;
    float topLeftY;
    float width;
    float height;
    float minDepth;
    float maxDepth;
};

struct Rational {
    uint32_t numerator;
    uint32_t denominator;
};

struct SwapChainDesc {
    uint32_t width;
    uint32_t height;
    Rational refreshRate;
    Format format;
    SampleDesc sampleDesc;  // count 1; 0 means 1
    uint32_t bufferUsage;  // informational
    uint32_t bufferCount;
    os::Window* outputWindow;
    bool windowed;
    uint32_t swapEffect;  // informational
    uint32_t flags;
};

// --- Device, context and swap chain -----------------------------------------

// Creates the device, its immediate context and the swap chain of a window in
// one call. HARDWARE is the system's GL driver, WARP the software rasterizer;
// REFERENCE and the others are unavailable. The first feature level of the
// list that the driver supports is taken (GL 3.3 core supports all three).
// Only one device may exist at a time.
HRESULT CreateDeviceAndSwapChain(DriverType driverType, const FeatureLevel* featureLevels,
                                 uint32_t featureLevelCount, const SwapChainDesc* swapChainDesc,
                                 Ptr<SwapChain>* swapChain, Ptr<Device>* device,
                                 FeatureLevel* chosenLevel, Ptr<DeviceContext>* context);

// Why the last CreateDeviceAndSwapChain failed, in words for the user when
// the driver is too old ("OpenGL 3.3 is needed; the driver offers OpenGL
// 3.2 (Core Profile) Mesa 22.3.6."); empty otherwise.
const char* DeviceFailureReason();

FeatureLevel GetFeatureLevel(Device* device);
uint32_t MaxTexture2DDimension(Device* device);  // 16384 at 11_0, 8192 below

HRESULT CreateTexture2D(Device* device, const Texture2DDesc* desc, const SubresourceData* initial,
                        Ptr<Texture2D>* texture);
HRESULT CreateBuffer(Device* device, const BufferDesc* desc, const SubresourceData* initial,
                     Ptr<Buffer>* buffer);
HRESULT CreateRenderTargetView(Device* device, Texture2D* texture, const RenderTargetViewDesc* desc,
                               Ptr<RenderTargetView>* view);
HRESULT CreateShaderResourceView(Device* device, Texture2D* texture,
                                 const ShaderResourceViewDesc* desc, Ptr<ShaderResourceView>* view);
HRESULT CreateDepthStencilView(Device* device, Texture2D* texture, const DepthStencilViewDesc* desc,
                               Ptr<DepthStencilView>* view);
HRESULT CreateDepthStencilState(Device* device, const DepthStencilDesc* desc,
                                Ptr<DepthStencilState>* state);
HRESULT CreateBlendState(Device* device, const BlendDesc* desc, Ptr<BlendState>* state);
HRESULT CreateSamplerState(Device* device, const SamplerDesc* desc, Ptr<SamplerState>* state);
// code/size: a code blob of platform/hlsl. linkage must be null.
HRESULT CreateVertexShader(Device* device, const void* code, size_t size, void* linkage,
                           Ptr<VertexShader>* shader);
HRESULT CreatePixelShader(Device* device, const void* code, size_t size, void* linkage,
                          Ptr<PixelShader>* shader);
// Matches each element by semantic name and index against the vertex code's
// inputs; an input the elements do not provide, or an element whose format
// does not fit its input, fails.
HRESULT CreateInputLayout(Device* device, const InputElementDesc* elements, uint32_t count,
                          const void* code, size_t size, Ptr<InputLayout>* layout);

Texture2DDesc GetDesc(Texture2D* texture);
// The state's description; zeroed for null. A sampler's filter, addressing,
// LOD bias and range and border colour are read back from its GL object.
DepthStencilDesc GetDesc(DepthStencilState* state);
SamplerDesc GetDesc(SamplerState* state);
Texture2D* GetTexture(ShaderResourceView* view);  // borrowed; null for null

// Immediate context. Null objects unbind (the pipeline default).
void OMSetRenderTargets(DeviceContext* context, uint32_t count, RenderTargetView* const* views,
                        DepthStencilView* depthView);
void OMSetDepthStencilState(DeviceContext* context, DepthStencilState* state, uint32_t stencilRef);
void OMSetBlendState(DeviceContext* context, BlendState* state, const float blendFactor[4],
                     uint32_t sampleMask);
void RSSetViewports(DeviceContext* context, uint32_t count, const Viewport* viewports);
// Draws write only inside rects[0] (count 1) or everywhere (count 0, the
// default); clears and copies are never cut.
void RSSetScissorRects(DeviceContext* context, uint32_t count, const Rect* rects);
void IASetInputLayout(DeviceContext* context, InputLayout* layout);
void IASetPrimitiveTopology(DeviceContext* context, PrimitiveTopology topology);
void IASetVertexBuffers(DeviceContext* context, uint32_t startSlot, uint32_t count,
                        Buffer* const* buffers, const uint32_t* strides, const uint32_t* offsets);
void VSSetShader(DeviceContext* context, VertexShader* shader);
void PSSetShader(DeviceContext* context, PixelShader* shader);
void VSSetConstantBuffers(DeviceContext* context, uint32_t startSlot, uint32_t count,
                          Buffer* const* buffers);
void PSSetConstantBuffers(DeviceContext* context, uint32_t startSlot, uint32_t count,
                          Buffer* const* buffers);
void PSSetShaderResources(DeviceContext* context, uint32_t startSlot, uint32_t count,
                          ShaderResourceView* const* views);
void PSSetSamplers(DeviceContext* context, uint32_t startSlot, uint32_t count,
                   SamplerState* const* samplers);
void ClearRenderTargetView(DeviceContext* context, RenderTargetView* view, const float rgba[4]);
void ClearDepthStencilView(DeviceContext* context, DepthStencilView* view, uint32_t clearFlags,
                           float depth, uint8_t stencil);
// Whole-resource updates of default-usage buffers and textures (no box).
void UpdateSubresource(DeviceContext* context, Buffer* buffer, uint32_t subresource,
                       const void* box, const void* data, uint32_t rowPitch, uint32_t depthPitch);
void UpdateSubresource(DeviceContext* context, Texture2D* texture, uint32_t subresource,
                       const void* box, const void* data, uint32_t rowPitch, uint32_t depthPitch);
// Dynamic resources with CPU write access, WRITE_DISCARD: the mapped memory
// holds undefined content and is uploaded whole at Unmap. Staging textures
// with CPU read access, READ: the texels of the last CopyResource into the
// texture, rows packed (rowPitch = width x bytes per texel); the call waits
// for a copy still in flight.
HRESULT Map(DeviceContext* context, Buffer* buffer, uint32_t subresource, MapType type,
            uint32_t flags, MappedSubresource* mapped);
void Unmap(DeviceContext* context, Buffer* buffer, uint32_t subresource);
HRESULT Map(DeviceContext* context, Texture2D* texture, uint32_t subresource, MapType type,
            uint32_t flags, MappedSubresource* mapped);
void Unmap(DeviceContext* context, Texture2D* texture, uint32_t subresource);
void Draw(DeviceContext* context, uint32_t vertexCount, uint32_t startVertex);
// Copies a whole texture into another of the same size and format: between
// textures the GPU holds, or into a staging texture, from which Map READ
// reads it later (the copy itself does not wait for the CPU). Other pairs,
// a staging source among them, are skipped.
void CopyResource(DeviceContext* context, Texture2D* destination, Texture2D* source);

// Swap chain.
HRESULT GetBuffer(SwapChain* swapChain, uint32_t index, Ptr<Texture2D>* texture);
// Shows the back buffer in the window. With sync interval 1, a driver that
// cannot wait for the display is paced to the refresh rate instead; the
// offscreen backend never waits.
HRESULT Present(SwapChain* swapChain, uint32_t syncInterval, uint32_t flags);
HRESULT SetFullscreenState(SwapChain* swapChain, bool fullscreen);
bool GetFullscreenState(SwapChain* swapChain);

// --- For tests and the capture tool ----------------------------------------

// Copies the texture's top mip level to bytes, row 0 first, rows packed
// (width x bytes per texel). Colour formats only.
bool ReadBack(DeviceContext* context, Texture2D* texture, std::vector<uint8_t>* bytes);

// Called by every valid Present, on either backend, with the finished back
// buffer before it is shown: the capture tool sees the frames the program
// presents, the loading screen's included. One hook at a time; null removes it.
using PresentHook = void (*)(SwapChain* swapChain, void* user);
void SetPresentHook(PresentHook hook, void* user);

// Waits until the driver has finished all the work given to it so far.
void Finish(DeviceContext* context);

struct LiveCounts {
    int devices, contexts, swapChains;
    int textures, views, buffers, states, shaders, layouts;
    int total() const {
        return devices + contexts + swapChains + textures + views + buffers + states + shaders +
               layouts;
    }
};
LiveCounts GetLiveCounts();

}  // namespace gpu
