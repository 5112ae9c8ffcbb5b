// platform/os: modal dialogs from template records (the GTK widgets are in
// gtk/dialog.cpp, the page's form in web/dialog.cpp), the control messages,
// dialog units, and display modes (the system's on the windowed backend,
// sdl_system/display_modes.cpp; a test's on the offscreen one).

#include <cmath>
#include <cstring>

#include "platform/os/dialog_internal.h"
#include "platform/os/internal.h"

namespace os {
namespace {

// Index is the mode number. Both globals keep their values from one dialog or query to the next,
// until a setter replaces them or ResetDialogs empties them.
std::vector<DisplayMode> offscreenModes;
std::function<void(Dialog*)> offscreenScript;

// The first match in template order wins, so of several items sharing an id only the first can be
// reached. The pointer aims into dialog->items and would dangle if that vector grew.
DialogItemState* Find(Dialog* dialog, int itemId) {
    if (!dialog) return nullptr;
    for (DialogItemState& state : dialog->items)
        if (state.item->id == itemId) return &state;
    return nullptr;
}

// A null items pointer passes when itemCount is 0, and items of zero size pass; only the dialog
// itself must have a positive size.
bool ValidTemplate(const DialogTemplate* t) {
    if (!t || t->itemCount < 0 || (t->itemCount > 0 && !t->items) || t->width <= 0 ||
        t->height <= 0)
        return false;
    for (int i = 0; i < t->itemCount; ++i)
        if (t->items[i].width < 0 || t->items[i].height < 0) return false;
    return true;
}

intptr_t RunScripted(Dialog* dialog, LParam initParam) {
    if (!offscreenScript) return -1;
    dialog->proc(dialog, WM_INITDIALOG, 0, initParam);
    offscreenScript(dialog);
    // A script that left the dialog open gets one IDCANCEL. If the procedure does not call
    // EndDialog even then, IDCANCEL is returned anyway, so this path cannot hang.
    if (!dialog->ended) dialog->proc(dialog, WM_COMMAND, WParam(IDCANCEL), 0);
    return dialog->ended ? dialog->result : IDCANCEL;
}

}  // namespace

// EndDialog only sets a flag, so a widget event may still arrive afterwards; the check keeps it
// from the procedure.
void detail::Command(Dialog* dialog, int itemId) {
    if (!dialog->ended) dialog->proc(dialog, WM_COMMAND, WParam(itemId), 0);
}

int detail::DefaultButton(const Dialog* dialog) {
    for (const DialogItemState& state : dialog->items)
        if (state.item->kind == DialogItemKind::pushButton &&
            (state.item->style & 0xF) == BS_DEFPUSHBUTTON)
            return state.item->id;
    return IDOK;
}

void detail::ResetDialogs() {
    offscreenModes.clear();
    offscreenScript = nullptr;
}

intptr_t DialogBoxParam(Module* /*instance*/, const DialogTemplate* dialogTemplate,
                        Window* /*owner*/, DialogProc proc, LParam initParam) {
    if (!detail::Running() || !proc || !ValidTemplate(dialogTemplate)) return -1;
    Dialog dialog{dialogTemplate, proc, {}};
    // The list is complete before a back end runs, since the GTK click handlers keep the addresses
    // of its elements. The states point into the caller's template, which must outlive the call.
    for (int i = 0; i < dialogTemplate->itemCount; ++i) {
        DialogItemState state;
        state.item = &dialogTemplate->items[i];
        dialog.items.push_back(state);
    }
    if (detail::Offscreen()) return RunScripted(&dialog, initParam);
    return detail::RunModalDialog(&dialog, initParam);
}

// Nothing is torn down here: the procedure returns normally and the modal loop then sees ended. A
// second call replaces the result.
bool EndDialog(Dialog* dialog, intptr_t result) {
    if (!dialog) return false;
    dialog->ended = true;
    dialog->result = result;
    return true;
}

LResult SendDlgItemMessage(Dialog* dialog, int itemId, uint32_t message, WParam wParam,
                           LParam lParam) {
    DialogItemState* state = Find(dialog, itemId);
    if (!state) return 0;
    const bool combo = state->item->kind == DialogItemKind::comboBox;
    const bool check = state->item->kind == DialogItemKind::checkBox;
    // The user may have changed the widget since the last message, so the record is refreshed
    // before any case reads it.
    if (state->widget) detail::SyncFromWidget(*state);
    switch (message) {
        case CB_ADDSTRING: {
            if (!combo || !lParam) return CB_ERR;
            const char* text = reinterpret_cast<const char*>(lParam);
            state->entries.emplace_back(text);
            if (state->widget) detail::AddWidgetEntry(*state, text);
            // The new entry's zero-based index: the third string added returns 2.
            return LResult(state->entries.size() - 1);
        }
        case CB_GETCOUNT:
            return combo ? LResult(state->entries.size()) : CB_ERR;
        case CB_SETCURSEL: {
            if (!combo) return CB_ERR;
            const intptr_t index = intptr_t(wParam);
            const bool valid = index >= 0 && size_t(index) < state->entries.size();
            // An index out of range clears the selection and returns CB_ERR. With three entries, 2
            // is selected, while 3 or -1 leaves none.
            state->selected = valid ? int(index) : -1;
            if (state->widget) detail::SetWidgetSelection(*state);
            return valid ? index : CB_ERR;
        }
        case CB_GETCURSEL:
            return combo && state->selected >= 0 ? state->selected : CB_ERR;
        case BM_SETCHECK:
            if (!check) return 0;
            state->checked = wParam == WParam(BST_CHECKED) ? BST_CHECKED : BST_UNCHECKED;
            if (state->widget) detail::SetWidgetCheck(*state);
            return 0;
        case BM_GETCHECK:
            return check ? state->checked : 0;
        default:
            return 0;
    }
}

bool GetDlgItemRect(Dialog* dialog, int index, Rect* rect) {
    // WidgetRect indexes items without a check of its own, so the range must be settled here.
    if (!dialog || !rect || index < 0 || size_t(index) >= dialog->items.size()) return false;
    if (!(dialog->items[size_t(index)].item->style & WS_VISIBLE)) return false;
    return detail::WidgetRect(*dialog, size_t(index), rect);
}

void PressDialogButton(Dialog* dialog, int itemId) {
    if (dialog && !dialog->ended) dialog->proc(dialog, WM_COMMAND, WParam(itemId), 0);
}

// Halves round away from zero: 10 units at an average width of 7 are 17.5, giving 18 pixels.
int32_t DialogUnitsToPixelsX(const DialogUnits& units, int32_t du) {
    return int32_t(std::lround(du * units.averageCharWidth / 4));
}

int32_t DialogUnitsToPixelsY(const DialogUnits& units, int32_t du) {
    return int32_t(std::lround(du * units.charHeight / 8));
}

bool EnumDisplaySettings(const char* deviceName, uint32_t modeNumber, DisplayMode* mode) {
    if (deviceName || !mode || !detail::Running()) return false;
    if (detail::Offscreen()) {
        if (modeNumber >= offscreenModes.size()) return false;
        *mode = offscreenModes[modeNumber];
        return true;
    }
    return detail::SystemDisplayMode(modeNumber, mode);
}

void SetOffscreenDisplayModes(std::vector<DisplayMode> modes) { offscreenModes = std::move(modes); }

// The script serves every later offscreen dialog, not just the next; an empty function makes them
// return -1 again.
void SetOffscreenDialogScript(std::function<void(Dialog*)> script) {
    offscreenScript = std::move(script);
}

}  // namespace os
