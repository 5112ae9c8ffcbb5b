// LoadFont: path -> file into the shared buffer -> bake at the output's
// height (platform/picture checks the font first), into the smallest atlas
// of the sizes that holds every glyph -> atlas texture written row by row at
// the mapped pitch -> view into the slot.
//
// The two shared buffers are allocated at the first load and kept for the
// run (the bitmap grows when an atlas needs more); they hold nothing of
// value between loads.

#include "draw2d/fonts.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "draw2d/draw2d.h"
#include "draw2d/text_placement.h"
#include "gfx/renderer.h"
#include "platform/os/os.h"
#include "platform/picture/font_bake.h"

namespace {

constexpr size_t kPathCapacity = 260;  // characters, terminator included
constexpr int kFirstChar = 32;
constexpr int kCharCount = 96;
constexpr const char* kSystemFontDirectory = "/usr/share/fonts/truetype/";

uint8_t* FontFileBuffer() {
    static const std::unique_ptr<uint8_t[]> buffer(new uint8_t[fontFileBufferSize]);
    return buffer.get();
}

// At least width x height bytes, kept for later loads.
uint8_t* BakeBitmap(int width, int height) {
    static std::vector<uint8_t> bitmap;
    const size_t bytes = size_t(width) * size_t(height);
    if (bitmap.size() < bytes) bitmap.resize(bytes);
    return bitmap.data();
}

struct AtlasSize {
    int width, height;
};

// The atlases a bake tries, smallest first: the usual one, then each twice
// the last (height first) up to the largest.
constexpr AtlasSize kAtlasSizes[] = {{fontAtlasSize, fontAtlasSize},
                                     {fontAtlasSize, 2 * fontAtlasSize},
                                     {2 * fontAtlasSize, 2 * fontAtlasSize},
                                     {2 * fontAtlasSize, fontAtlasLargest},
                                     {fontAtlasLargest, fontAtlasLargest}};

// The font file in the shared buffer baked into the bitmap: into the first
// atlas size that holds every character (the largest keeps those that fit
// it). False when the font is refused.
bool Bake(size_t length, int32_t bakeHeight, picture::BakedChar* baked, AtlasSize* size) {
    for (const AtlasSize& candidate : kAtlasSizes) {
        bool allFit = false;
        std::memset(baked, 0, sizeof(picture::BakedChar) * kCharCount);
        if (!picture::BakeFont(FontFileBuffer(), length, float(bakeHeight),
                               BakeBitmap(candidate.width, candidate.height), candidate.width,
                               candidate.height, kFirstChar, kCharCount, baked, &allFit))
            return false;
        *size = candidate;
        if (allFit) break;
    }
    return true;
}

// One debug line for a font the run goes on without.
void ReportFont(const char* path, const char* what) {
    char line[kPathCapacity + 96];
    std::snprintf(line, sizeof line, "font: %s %s\n", path, what);
    os::OutputDebugString(line);
}

// The file's bytes in the shared buffer; not ok when it cannot be opened,
// is no regular file (a folder), cannot be read or is larger than the buffer.
os::ReadStatus ReadFontFile(const char* path, size_t* length) {
    return os::ReadWholeFile(path, FontFileBuffer(), fontFileBufferSize, length);
}

// An R8 dynamic atlas holding the bake bitmap; empty when creation or
// mapping fails.
gpu::Ptr<gpu::ShaderResourceView> MakeAtlas(AtlasSize size) {
    gpu::Texture2DDesc desc{};
    desc.width = uint32_t(size.width);
    desc.height = uint32_t(size.height);
    desc.format = gpu::Format::R8_UNORM;
    desc.usage = gpu::Usage::DYNAMIC;
    desc.bindFlags = gpu::BIND_SHADER_RESOURCE;
    desc.cpuAccessFlags = gpu::CPU_ACCESS_WRITE;

    gpu::Ptr<gpu::ShaderResourceView> view;
    gpu::Ptr<gpu::Texture2D> texture;
    if (gpu::Failed(gpu::CreateTexture2D(renderer.device.get(), &desc, nullptr, &texture)))
        return view;

    gpu::DeviceContext* context = renderer.context.get();
    gpu::MappedSubresource mapped{};
    if (gpu::Failed(gpu::Map(context, texture.get(), 0, gpu::MapType::WRITE_DISCARD, 0, &mapped)))
        return view;
    // The mapped rows are rowPitch bytes apart, which need not be the width.
    const bool pitchUsable = mapped.data && mapped.rowPitch >= uint32_t(size.width);
    if (pitchUsable) {
        const uint8_t* source = BakeBitmap(size.width, size.height);
        uint8_t* destination = static_cast<uint8_t*>(mapped.data);
        for (int row = 0; row < size.height; ++row)
            std::memcpy(destination + size_t(row) * mapped.rowPitch,
                        source + size_t(row) * size_t(size.width), size_t(size.width));
    }
    gpu::Unmap(context, texture.get(), 0);
    if (pitchUsable)
        Created(gpu::CreateShaderResourceView(renderer.device.get(), texture.get(), nullptr, &view),
                "a font atlas view");
    return view;  // the view alone keeps the texture alive
}

}  // namespace

void LoadFont(const char* fileName, int32_t pixelHeight, uint32_t flags, float outputLines) {
    const uint32_t slotNumber = flags & fontSlotMask;
    if (!fileName || slotNumber >= uint32_t(fontSlotCount) || pixelHeight <= 0) return;

    char path[kPathCapacity];
    const char* directory = (flags & fontFromSystemDirectory) ? kSystemFontDirectory : "Data/";
    const int written = std::snprintf(path, sizeof path, "%s%s", directory, fileName);
    if (written < 0 || size_t(written) >= sizeof path) return;  // would not fit: refused

    size_t length = 0;
    const os::ReadStatus status = ReadFontFile(path, &length);
    if (status == os::ReadStatus::cannotOpen) {
        ReportFont(path, "is missing; the slot stays as it was");
        return;
    }

    BakedFont& slot = draw2d.fontSlots[slotNumber];
    slot.atlas.release();
    std::memset(slot.glyphs, 0, sizeof slot.glyphs);
    slot.atlasWidth = slot.atlasHeight = 0;
    slot.bakePixels = 1;
    if (status != os::ReadStatus::ok) {  // a folder, unreadable or cut at the buffer's end
        const std::string what = std::string(os::ReadStatusText(status)) +
                                 (status == os::ReadStatus::tooLarge ? " (1 MB)" : "") +
                                 "; the slot is emptied";
        ReportFont(path, what.c_str());
        return;
    }

    const int32_t bakeHeight = FontBakeHeight(pixelHeight, outputLines);
    picture::BakedChar baked[kCharCount] = {};
    AtlasSize size{};
    if (!Bake(length, bakeHeight, baked, &size)) {
        ReportFont(path, "is no usable TrueType font; the slot is emptied");
        return;
    }

    slot.atlas = MakeAtlas(size);
    if (!slot.atlas) {  // records without an atlas would measure text nobody sees
        ReportFont(path, "got no atlas texture; the slot is emptied");
        return;
    }
    std::memcpy(slot.glyphs, baked, sizeof slot.glyphs);
    slot.atlasWidth = size.width;
    slot.atlasHeight = size.height;
    slot.bakePixels = float(bakeHeight) / float(pixelHeight);
}
