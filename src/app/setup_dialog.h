// The setup dialog: the resolution, full screen or window, Run or Cancel.
// Shown once before anything else exists; it edits displaySettings in place.
#pragma once

#include <cstdint>

#include "platform/os/dialog.h"

// The resolutions behind the combo box; entry i belongs to item i. Filled
// once when the dialog opens, kept for the rest of the run.
struct ModeEntry {
    int32_t width, height;
};
constexpr int32_t modeTableCapacity = 4096;
extern ModeEntry modeTable[modeTableCapacity];
extern int32_t modeCount;

// Dialog template 101 and its item identifiers.
extern const os::DialogTemplate setupDialogTemplate;
constexpr int idResolution = 1001, idWindowed = 1003, idMultisampling = 1006;

// 1 for Run, 0 for Cancel, -1 when the dialog cannot be shown.
int RunSetupDialog(os::Module* instance);

intptr_t SetupDialogProc(os::Dialog* dialog, uint32_t message, os::WParam wParam, os::LParam lParam);
