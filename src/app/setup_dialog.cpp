// The setup dialog's template, its procedure and RunSetupDialog.
//
// On opening, the procedure lists the display's resolutions of the chosen
// depth in the order the system reports them (a resolution repeated right
// after itself, at another refresh rate, is listed once), preselects the
// current one and ticks "Windowed" when set. "Run" writes the choice back;
// "Cancel" (also Escape and the close box) leaves the settings alone.

#include "app/setup_dialog.h"

#include <cstdio>

#include "app/settings.h"

// Carries the user's choice between a modal dialog and displaySettings, with modeTable as the link
// between a combo box row and a size in pixels. RunSetupDialog blocks while SetupDialogProc serves
// the messages: opening fills the table and the combo box together, and Run looks the selected row
// up in the table. Row i must therefore stay entry i, so whatever adds, skips or sorts rows has to
// do the same to both.
ModeEntry modeTable[modeTableCapacity];
int32_t modeCount = 0;

namespace {

using os::DialogItem;
using os::DialogItemKind;

constexpr uint32_t kVisibleChild = os::WS_VISIBLE | os::WS_CHILD;

// Positions and sizes are in dialog units, not pixels. The two multisampling items lack
// WS_VISIBLE, so they exist and answer messages without being shown. The combo box has no
// CBS_SORT, which keeps its rows in the order they were added, as modeTable needs.
const DialogItem kItems[] = {
    {DialogItemKind::pushButton, os::IDOK, kVisibleChild | os::BS_DEFPUSHBUTTON | os::WS_TABSTOP, 7, 90, 50, 14, "Run"},
    {DialogItemKind::pushButton, os::IDCANCEL, kVisibleChild | os::WS_TABSTOP, 128, 90, 50, 14, "Cancel"},
    {DialogItemKind::staticText, -1, kVisibleChild | os::SS_RIGHT | os::WS_GROUP, 20, 22, 65, 10, "Resolution:"},
    {DialogItemKind::comboBox, idResolution, kVisibleChild | os::CBS_DROPDOWNLIST | os::WS_VSCROLL | os::WS_TABSTOP, 95, 20, 75, 125, nullptr},
    {DialogItemKind::staticText, -1, kVisibleChild | os::SS_RIGHT | os::WS_GROUP, 20, 36, 65, 10, "Windowed"},
    {DialogItemKind::checkBox, idWindowed, kVisibleChild | os::BS_AUTOCHECKBOX | os::WS_TABSTOP, 95, 36, 9, 10, nullptr},
    {DialogItemKind::staticText, -1, os::WS_CHILD | os::SS_RIGHT | os::WS_GROUP, 25, 76, 60, 10, "Multisampling:"},
    {DialogItemKind::staticText, -1, kVisibleChild | os::SS_CENTER | os::WS_GROUP, 5, 8, 175, 10, "Morvane - Brevantis"},
    {DialogItemKind::checkBox, idMultisampling, os::WS_CHILD | os::BS_AUTOCHECKBOX | os::WS_TABSTOP, 95, 76, 14, 10, nullptr},
};

void FillModeList(os::Dialog* dialog) {
    // Starting from zero lets the dialog open again without appending to the previous list.
    modeCount = 0;
    os::DisplayMode mode{};
    for (uint32_t number = 0; os::EnumDisplaySettings(nullptr, number, &mode); ++number) {
        if (modeCount >= modeTableCapacity) break;
        if (mode.bitsPerPixel != displaySettings.bitsPerPixel) continue;
        // Only the entry stored last is compared, so a size that comes back after a different one
        // gets a second row.
        const bool repeat = modeCount > 0 && modeTable[modeCount - 1].width == mode.width &&
                            modeTable[modeCount - 1].height == mode.height;
        if (repeat) continue;
        modeTable[modeCount++] = {mode.width, mode.height};
        char text[32];
        std::snprintf(text, sizeof text, "%d * %d", mode.width, mode.height);
        os::SendDlgItemMessage(dialog, idResolution, os::CB_ADDSTRING, 0, os::LParam(text));
    }
}

// Falls back to the last row when no entry has the current size, and the last of several equal
// entries wins. An empty table gives -1, which CB_SETCURSEL takes as no selection.
int32_t PreselectedIndex() {
    int32_t chosen = modeCount - 1;
    for (int32_t i = 0; i < modeCount; ++i)
        if (modeTable[i].width == displaySettings.width && modeTable[i].height == displaySettings.height)
            chosen = i;
    return chosen;
}

}  // namespace

const os::DialogTemplate setupDialogTemplate = {
    os::WS_POPUP | os::WS_CAPTION | os::WS_SYSMENU | os::DS_MODALFRAME | os::DS_CENTER | os::DS_SETFONT,
    186, 111, "Morvane", "Tahoma", 8, kItems, int(sizeof kItems / sizeof kItems[0])};

intptr_t SetupDialogProc(os::Dialog* dialog, uint32_t message, os::WParam wParam, os::LParam) {
    if (message == os::WM_INITDIALOG) {
        FillModeList(dialog);
        os::SendDlgItemMessage(dialog, idResolution, os::CB_SETCURSEL, os::WParam(PreselectedIndex()), 0);
        if (displaySettings.windowed)
            os::SendDlgItemMessage(dialog, idWindowed, os::BM_SETCHECK, os::BST_CHECKED, 0);
        // The hidden box holds the setting while the dialog is open, so that Run reads back the
        // same value.
        if (displaySettings.multisampling)
            os::SendDlgItemMessage(dialog, idMultisampling, os::BM_SETCHECK, os::BST_CHECKED, 0);
        // A nonzero answer to WM_INITDIALOG lets the system give the first suitable control the
        // keyboard focus.
        return 1;
    }
    if (message != os::WM_COMMAND) return 0;
    // The low word of wParam is the control's identifier; the high word holds a notification code,
    // which must be masked off.
    switch (wParam & 0xFFFF) {
        case os::IDOK: {
            // With an empty list nothing is selected: the size stays as it was.
            const intptr_t index = os::SendDlgItemMessage(dialog, idResolution, os::CB_GETCURSEL, 0, 0);
            if (index >= 0 && index < modeCount) {
                displaySettings.width = modeTable[index].width;
                displaySettings.height = modeTable[index].height;
            }
            displaySettings.windowed = int32_t(os::SendDlgItemMessage(dialog, idWindowed, os::BM_GETCHECK, 0, 0));
            displaySettings.multisampling = int32_t(os::SendDlgItemMessage(dialog, idMultisampling, os::BM_GETCHECK, 0, 0));
            os::EndDialog(dialog, 1);
            break;
        }
        case os::IDCANCEL:
            os::EndDialog(dialog, 0);
            break;
        // Other controls' notifications, such as a change of the combo box's selection, need no
        // action: the state is read once, on Run.
        default:
            break;
    }
    return 0;
}

// Returns what the procedure handed to EndDialog, which is how Run and Cancel reach the caller.
int RunSetupDialog(os::Module* instance) {
    return int(os::DialogBoxParam(instance, &setupDialogTemplate, nullptr, SetupDialogProc, 0));
}
