// The Win32 calls behind win32.h: message boxes and dialogs from in-memory
// templates, with text in UTF-8 turned into the system's UTF-16.
#include "platform/os/win32/win32.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <SDL.h>
#include <SDL_syswm.h>

#include <string>
#include <vector>

namespace win32 {
namespace {

// Passing -1 makes both conversions count the terminator: "OK" reports 3, is converted into 3
// units and then cut to 2. Null, empty or unconvertible text gives an empty string.
std::wstring Wide(const char* text) {
    if (!text || !*text) return std::wstring();
    const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (length <= 0) return std::wstring();
    std::wstring wide(size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), length);
    wide.resize(size_t(length - 1));
    return wide;
}

// A DLGTEMPLATE in memory: WORD-aligned header, then each item DWORD-aligned.
struct TemplateBytes {
    std::vector<WORD> words;

    void Word(WORD w) { words.push_back(w); }
    // Low word first, the order of a little-endian DWORD in memory: 0x80C80040 becomes 0x0040,
    // then 0x80C8.
    void Dword(DWORD d) {
        Word(WORD(d & 0xFFFF));
        Word(WORD(d >> 16));
    }
    // Null text still writes its terminator, since the template reader expects a string here.
    void Text(const char* text) {
        for (wchar_t c : Wide(text)) Word(WORD(c));
        Word(0);
    }
    // Counts from the start of the vector: 13 words get one word of padding, 14 get none.
    void AlignDword() {
        if (words.size() % 2) Word(0);
    }
};

// The system reads the template by position, so the order of these writes is the format.
// DS_SETFONT is forced because the point size and font name are always written; without it they
// would be taken for the start of the first item.
std::vector<WORD> MakeTemplate(const DialogLayout& layout) {
    TemplateBytes t;
    t.Dword(layout.style | DS_SETFONT);
    t.Dword(0);  // extended style
    t.Word(WORD(layout.controlCount));
    t.Word(0);  // x, y: centred (DS_CENTER) or the system's
    t.Word(0);
    t.Word(WORD(layout.width));
    t.Word(WORD(layout.height));
    t.Word(0);  // no menu
    t.Word(0);  // the standard dialog class
    t.Text(layout.caption);
    t.Word(WORD(layout.fontPoints > 0 ? layout.fontPoints : 8));
    t.Text(layout.fontName ? layout.fontName : "MS Shell Dlg");
    for (int i = 0; i < layout.controlCount; ++i) {
        const DialogControl& c = layout.controls[i];
        // The texts before this point vary in length, so each item has to be aligned anew.
        t.AlignDword();
        t.Dword(c.style);
        t.Dword(0);
        t.Word(WORD(c.x));
        t.Word(WORD(c.y));
        t.Word(WORD(c.width));
        t.Word(WORD(c.height));
        t.Word(WORD(c.id));  // -1 is 0xFFFF, Win32's IDC_STATIC
        // Says that the next word is a predefined class's number, not the first character of a
        // class name.
        t.Word(0xFFFF);
        t.Word(WORD(c.windowClass));
        t.Text(c.text);
        t.Word(0);  // no creation data
    }
    return t.words;
}

// Lives on RunDialog's stack, and the dialog keeps only its address; that holds because the modal
// call returns after the dialog has gone.
struct Running {
    const DialogLayout* layout;
    const DialogEvents* events;
};

// Messages sent before WM_INITDIALOG find DWLP_USER still zero, so running can be null here.
INT_PTR CALLBACK DialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* running = reinterpret_cast<Running*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
        case WM_INITDIALOG: {
            // Stored before initialize is called, so that a command arriving during it finds the
            // pointer.
            SetWindowLongPtrW(dialog, DWLP_USER, lParam);
            running = reinterpret_cast<Running*>(lParam);
            // The controls in layout order: the dialog made them in that order.
            std::vector<void*> handles;
            for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
                handles.push_back(child);
            // Gives the callback exactly controlCount entries, with null for any control that is
            // missing.
            handles.resize(size_t(running->layout->controlCount), nullptr);
            return running->events->initialize(running->events->context, handles.data()) ? TRUE : FALSE;
        }
        case WM_COMMAND: {
            if (!running) return FALSE;
            // Only clicks, Enter (the default button's id) and Escape or the
            // close box (IDCANCEL); a combo box's notifications are not commands.
            const WORD code = HIWORD(wParam);
            // BN_CLICKED is 0, as is the high word for Enter and Escape, so this one test lets all
            // three through.
            if (code != BN_CLICKED) return FALSE;
            intptr_t result = 0;
            // The dialog stays open until command returns true; result then becomes RunDialog's
            // return value.
            if (running->events->command(running->events->context, LOWORD(wParam), &result))
                EndDialog(dialog, result);
            return TRUE;
        }
        default:
            return FALSE;
    }
}

}  // namespace

bool ShowMessageBox(SDL_Window* owner, const char* text, const char* caption, uint32_t type) {
    HWND ownerHandle = nullptr;
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo needs the caller's version filled in first. If it fails, the box is
    // shown without an owner.
    SDL_VERSION(&info.version);
    if (owner && SDL_GetWindowWMInfo(owner, &info)) ownerHandle = info.info.win.window;
    return MessageBoxW(ownerHandle, Wide(text).c_str(), Wide(caption).c_str(), type | MB_SETFOREGROUND) != 0;
}

// Blocks until the dialog ends. The template and the Running record are locals that outlive the
// call. A dialog that cannot be created gives -1.
intptr_t RunDialog(const DialogLayout& layout, const DialogEvents& events) {
    const std::vector<WORD> bytes = MakeTemplate(layout);
    Running running{&layout, &events};
    const INT_PTR result =
        DialogBoxIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data()),
                                nullptr, DialogProcedure, reinterpret_cast<LPARAM>(&running));
    return result;
}

// Returns the new entry's index, or a negative value when the control refuses it.
int AddComboText(void* control, const char* text) {
    const std::wstring wide = Wide(text);
    return int(SendMessageW(static_cast<HWND>(control), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str())));
}

// An index of -1 clears the selection.
void SetComboSelection(void* control, int index) {
    SendMessageW(static_cast<HWND>(control), CB_SETCURSEL, WPARAM(index), 0);
}

int ComboSelection(void* control) {
    const LRESULT index = SendMessageW(static_cast<HWND>(control), CB_GETCURSEL, 0, 0);
    return index == CB_ERR ? -1 : int(index);
}

void SetChecked(void* control, bool checked) {
    SendMessageW(static_cast<HWND>(control), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// A third, indeterminate state counts as not checked.
bool Checked(void* control) {
    return SendMessageW(static_cast<HWND>(control), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// On false the four outputs are left untouched. A control inside a hidden dialog also counts as
// not visible.
bool ControlScreenRect(void* control, int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) {
    RECT rect{};
    if (!control || !IsWindowVisible(static_cast<HWND>(control)) || !GetWindowRect(static_cast<HWND>(control), &rect))
        return false;
    *left = rect.left;
    *top = rect.top;
    *right = rect.right;
    *bottom = rect.bottom;
    return true;
}

}  // namespace win32
