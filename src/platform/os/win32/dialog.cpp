// platform/os on Windows: a dialog template shown as a real Win32 dialog.
//
// The template record becomes an in-memory dialog template, every item in
// its order, hidden ones included, with its id, style, position and size in
// dialog units, and the template's font; the system lays it out, centres it
// (DS_CENTER) and runs the modal loop. Enter presses the default button,
// Escape and the close box send IDCANCEL, as in every Win32 dialog; each
// becomes WM_COMMAND for the dialog procedure, until it calls EndDialog.
#include "platform/os/dialog_internal.h"
#include "platform/os/win32/win32.h"

namespace os {
namespace {

win32::ControlClass ClassOf(DialogItemKind kind) {
    switch (kind) {
        case DialogItemKind::pushButton:
        case DialogItemKind::checkBox: return win32::ControlClass::button;
        case DialogItemKind::staticText: return win32::ControlClass::staticText;
        case DialogItemKind::comboBox: return win32::ControlClass::comboBox;
    }
    return win32::ControlClass::staticText;
}

struct Session {
    Dialog* dialog;
    LParam initParam;
};

bool OnInitialize(void* context, void* const* handles) {
    auto* session = static_cast<Session*>(context);
    Dialog* dialog = session->dialog;
    for (size_t i = 0; i < dialog->items.size(); ++i) dialog->items[i].widget = handles[i];
    return dialog->proc(dialog, WM_INITDIALOG, 0, session->initParam) != 0;
}

bool OnCommand(void* context, int id, intptr_t* result) {
    Dialog* dialog = static_cast<Session*>(context)->dialog;
    detail::Command(dialog, id);
    *result = dialog->result;
    return dialog->ended;
}

}  // namespace

intptr_t detail::RunModalDialog(Dialog* dialog, LParam initParam) {
    const DialogTemplate* t = dialog->dialogTemplate;
    std::vector<win32::DialogControl> controls;
    for (const DialogItemState& state : dialog->items) {
        const DialogItem& item = *state.item;
        controls.push_back({ClassOf(item.kind), item.style, item.x, item.y, item.width, item.height,
                            item.id, item.text});
    }
    const win32::DialogLayout layout{t->style, t->width, t->height, t->caption, t->fontName,
                                     t->fontPoints, controls.data(), int(controls.size())};
    Session session{dialog, initParam};
    const intptr_t result = win32::RunDialog(layout, {&session, OnInitialize, OnCommand});
    for (DialogItemState& state : dialog->items) state.widget = nullptr;
    return dialog->ended ? dialog->result : result;
}

void detail::SyncFromWidget(DialogItemState& state) {
    if (state.item->kind == DialogItemKind::comboBox)
        state.selected = win32::ComboSelection(state.widget);
    else if (state.item->kind == DialogItemKind::checkBox)
        state.checked = win32::Checked(state.widget) ? BST_CHECKED : BST_UNCHECKED;
}

void detail::AddWidgetEntry(DialogItemState& state, const char* text) {
    win32::AddComboText(state.widget, text);
}

void detail::SetWidgetSelection(DialogItemState& state) {
    win32::SetComboSelection(state.widget, state.selected);
}

void detail::SetWidgetCheck(DialogItemState& state) {
    win32::SetChecked(state.widget, state.checked == BST_CHECKED);
}

bool detail::WidgetRect(const Dialog& dialog, size_t index, Rect* rect) {
    return win32::ControlScreenRect(dialog.items[index].widget, &rect->left, &rect->top, &rect->right,
                                    &rect->bottom);
}

}  // namespace os
