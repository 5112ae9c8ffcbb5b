// platform/os on Windows: the few system calls the layer makes there, in
// plain types. windows.h is included only by the files that implement
// these (its macros, CreateWindow, MessageBox, S_OK, IDOK, ..., would clash
// with the layer's own names), never by a file that includes os.h first
// and then uses them.
#pragma once

#include <cstddef>
#include <cstdint>

struct SDL_Window;

namespace win32 {

// MessageBoxW of a UTF-8 caption and text with the given MB_ type, owned by
// the window (may be null); false when the box cannot be shown.
bool ShowMessageBox(SDL_Window* owner, const char* text, const char* caption, uint32_t type);

// A dialog template in plain terms, turned into an in-memory DLGTEMPLATE
// and shown with DialogBoxIndirectParamW.
enum class ControlClass : uint16_t { button = 0x0080, staticText = 0x0082, comboBox = 0x0085 };
struct DialogControl {
    ControlClass windowClass;
    uint32_t style;
    int16_t x, y, width, height;  // dialog units
    int32_t id;                   // -1: a static nobody addresses
    const char* text;             // UTF-8, may be null
};
struct DialogLayout {
    uint32_t style;
    int16_t width, height;
    const char* caption;
    const char* fontName;
    int fontPoints;
    const DialogControl* controls;
    int controlCount;
};
// What the dialog's procedure is told. initialize gets each control's
// window handle (in layout order) and returns whether the first tab stop
// takes the focus; command gets a control's id and returns true, with
// *result set, when the dialog ends.
struct DialogEvents {
    void* context;
    bool (*initialize)(void* context, void* const* controlHandles);
    bool (*command)(void* context, int id, intptr_t* result);
};
// The dialog's result, or -1 when it cannot be shown.
intptr_t RunDialog(const DialogLayout& layout, const DialogEvents& events);

// Control messages on a control's handle.
int AddComboText(void* control, const char* text);  // the new entry's index
void SetComboSelection(void* control, int index);
int ComboSelection(void* control);  // -1: none
void SetChecked(void* control, bool checked);
bool Checked(void* control);
// The control's rectangle on the screen, in pixels; false while it is not
// shown.
bool ControlScreenRect(void* control, int32_t* left, int32_t* top, int32_t* right, int32_t* bottom);

}  // namespace win32
