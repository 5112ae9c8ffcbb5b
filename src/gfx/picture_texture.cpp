// LoadPictureTexture: a picture file (PNG or JPEG) to a shader-resource view
// through the platform's picture loader, with the renderer's device. The
// wide file name is turned into UTF-8 first. A file that cannot be loaded
// leaves the view empty and says so on the debug output. Start-up only, on the
// program's one thread.

#include <string>

#include "gfx/picture_ink.h"
#include "gfx/renderer.h"
#include "gfx/textures.h"
#include "platform/os/os.h"
#include "platform/picture/picture.h"

namespace {

// UTF-8 from a wide string (UTF-32 here); false on a value that is no
// Unicode scalar value.
bool WideToUtf8(const wchar_t* wide, std::string* utf8) {
    utf8->clear();
    for (; *wide; ++wide) {
        const uint32_t c = uint32_t(*wide);
        if (c < 0x80) {
            utf8->push_back(char(c));
        } else if (c < 0x800) {
            utf8->push_back(char(0xC0 | c >> 6));
            utf8->push_back(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            if (c >= 0xD800 && c < 0xE000) return false;  // surrogates
            utf8->push_back(char(0xE0 | c >> 12));
            utf8->push_back(char(0x80 | ((c >> 6) & 0x3F)));
            utf8->push_back(char(0x80 | (c & 0x3F)));
        } else if (c < 0x110000) {
            utf8->push_back(char(0xF0 | c >> 18));
            utf8->push_back(char(0x80 | ((c >> 12) & 0x3F)));
            utf8->push_back(char(0x80 | ((c >> 6) & 0x3F)));
            utf8->push_back(char(0x80 | (c & 0x3F)));
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

int32_t LoadPictureTexture(const wchar_t* fileName, gpu::Ptr<gpu::ShaderResourceView>* view,
                           PictureInk* ink) {
    if (ink) *ink = PictureInk{};
    if (!view) return gpu::E_INVALIDARG;
    view->release();
    std::string path;
    if (!fileName || !WideToUtf8(fileName, &path)) return gpu::E_INVALIDARG;
    // A failure is named by the loader (missing, too large, not a picture);
    // the caller knows what becomes of the slot.
    if (!ink) return picture::LoadTexture(renderer.device.get(), path.c_str(), view);
    picture::Image made;
    const int32_t result = picture::LoadTexture(renderer.device.get(), path.c_str(), view, nullptr, &made);
    if (*view) *ink = InkOf(made);
    return result;
}
