// platform/os internals of modal dialogs: the live dialog record, shared by
// the common code (dialog.cpp) and the GTK widgets (gtk/dialog.cpp).
#pragma once

#include <string>
#include <vector>

#include "platform/os/dialog.h"

namespace os {

// One control's state. The record is the truth for the offscreen backend;
// with GTK the widget is, and the record only mirrors what was sent.
struct DialogItemState {
    const DialogItem* item;
    std::vector<std::string> entries;  // combo box texts
    int selected = -1;                 // combo box selection
    int checked = BST_UNCHECKED;       // check box state
    void* widget = nullptr;            // GtkWidget* on the windowed backend
};

struct Dialog {
    const DialogTemplate* dialogTemplate;
    DialogProc proc;
    std::vector<DialogItemState> items;
    bool ended = false;
    intptr_t result = 0;
    void* window = nullptr;  // GtkWidget* of the dialog window
};

namespace detail {
// The item's WM_COMMAND to the dialog procedure, unless the dialog has ended.
void Command(Dialog* dialog, int itemId);
// The template's default push button (BS_DEFPUSHBUTTON), or IDOK.
int DefaultButton(const Dialog* dialog);
// Shows the dialog with GTK and runs its modal loop; -1 when GTK cannot start.
intptr_t RunModalDialog(Dialog* dialog, LParam initParam);
// Reads the widget's current state into the item record.
void SyncFromWidget(DialogItemState& state);
// Applies a change of the item record to its widget.
void AddWidgetEntry(DialogItemState& state, const char* text);
void SetWidgetSelection(DialogItemState& state);
void SetWidgetCheck(DialogItemState& state);
// The screen rectangle of the widget of item `index`; false while the item
// has none shown.
bool WidgetRect(const Dialog& dialog, size_t index, Rect* rect);
}  // namespace detail

}  // namespace os
