// platform/os: modal dialogs built from a template record, the control
// messages the program sends to their items, and the display's modes.
//
// DialogBoxParam shows the template as a real modal dialog (GTK 3 widgets on
// the windowed backend), calls the dialog procedure with WM_INITDIALOG and
// then with WM_COMMAND for every button press, and returns the value given to
// EndDialog. Enter presses the default button; Escape and the close box send
// IDCANCEL. It returns -1 when the dialog cannot be shown (no display, no
// GTK, a bad template).
//
// On the offscreen backend there is no screen to show it on: a dialog runs
// only when a test has given it a script (the user's actions), and the
// display modes are the ones the test set. Single-threaded.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/os/os.h"

namespace os {

struct Dialog;  // opaque; lives only inside DialogBoxParam

constexpr uint32_t WM_INITDIALOG = 0x0110;
constexpr uint32_t WM_COMMAND = 0x0111;
constexpr int IDCANCEL = 2;

// Control messages.
constexpr uint32_t BM_GETCHECK = 0x00F0, BM_SETCHECK = 0x00F1;
constexpr uint32_t CB_ADDSTRING = 0x0143, CB_GETCOUNT = 0x0146, CB_GETCURSEL = 0x0147,
                   CB_GETLBTEXT = 0x0148, CB_SETCURSEL = 0x014E;
constexpr int BST_UNCHECKED = 0, BST_CHECKED = 1;
constexpr intptr_t CB_ERR = -1;

// Item styles the layer honours.
constexpr uint32_t WS_CHILD = 0x40000000, WS_TABSTOP = 0x00010000,
                   WS_GROUP = 0x00020000, WS_VSCROLL = 0x00200000;
constexpr uint32_t BS_DEFPUSHBUTTON = 0x1, BS_AUTOCHECKBOX = 0x3;
constexpr uint32_t SS_CENTER = 0x1, SS_RIGHT = 0x2;
constexpr uint32_t CBS_DROPDOWNLIST = 0x3, CBS_SORT = 0x100;
constexpr uint32_t DS_MODALFRAME = 0x80, DS_SETFONT = 0x40, DS_CENTER = 0x0800;
constexpr uint32_t WS_CAPTION = 0x00C00000, WS_SYSMENU = 0x00080000;

enum class DialogItemKind { pushButton, staticText, comboBox, checkBox };

// One control; position and size in dialog units.
struct DialogItem {
    DialogItemKind kind;
    int32_t id;      // -1 for statics nobody addresses
    uint32_t style;
    int16_t x, y, width, height;
    const char* text;
};

struct DialogTemplate {
    uint32_t style;
    int16_t width, height;  // dialog units
    const char* caption;
    const char* fontName;
    int fontPoints;
    const DialogItem* items;
    int itemCount;
};

using DialogProc = intptr_t (*)(Dialog* dialog, uint32_t message, WParam wParam, LParam lParam);

intptr_t DialogBoxParam(Module* instance, const DialogTemplate* dialogTemplate, Window* owner,
                        DialogProc proc, LParam initParam);
LResult SendDlgItemMessage(Dialog* dialog, int itemId, uint32_t message, WParam wParam,
                           LParam lParam);
bool EndDialog(Dialog* dialog, intptr_t result);
// Where the item at `index` in the template (statics share one id, so by
// place, not by id) is on the screen now, in the screen's pixels: Win32's
// GetWindowRect of the item's window. A combo box's rectangle is the closed
// box's. False for an index out of range, a hidden item (it takes no
// space) and a dialog not on a screen (the offscreen backend).
bool GetDlgItemRect(Dialog* dialog, int index, Rect* rect);

// Dialog units to pixels for a font: horizontal by the average character
// width / 4, vertical by the character height / 8.
struct DialogUnits {
    double averageCharWidth;
    double charHeight;
};
int32_t DialogUnitsToPixelsX(const DialogUnits& units, int32_t du);
int32_t DialogUnitsToPixelsY(const DialogUnits& units, int32_t du);

struct DisplayMode {
    int32_t width, height;
    int32_t bitsPerPixel;
    int32_t frequency;  // Hz; 0 when unknown
};
// The primary display's modes in the system's order; false past the last.
// deviceName must be null (the primary display).
bool EnumDisplaySettings(const char* deviceName, uint32_t modeNumber, DisplayMode* mode);

// --- Offscreen backend only --------------------------------------------------
// The modes EnumDisplaySettings reports.
void SetOffscreenDisplayModes(std::vector<DisplayMode> modes);
// The user's actions: called once after WM_INITDIALOG with the live dialog;
// it inspects items with SendDlgItemMessage and acts with PressDialogButton
// (or leaves the dialog open, which then counts as closing it: IDCANCEL).
// Without a script, offscreen dialogs cannot be shown (-1).
void SetOffscreenDialogScript(std::function<void(Dialog*)> script);
void PressDialogButton(Dialog* dialog, int itemId);  // WM_COMMAND with the item's id

}  // namespace os
