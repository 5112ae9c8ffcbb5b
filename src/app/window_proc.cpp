// The window procedure of the program's one window: closing the window and
// Escape end the demo. Other keys do nothing in the delivered build; the
// development build hands them to the workbench (time keys, F1).

#include "app/dev_mode.h"
#include "app/shell.h"
#include "app/workbench.h"

os::LResult WindowProc(os::Window* window, uint32_t message, os::WParam wParam, os::LParam lParam) {
    switch (message) {
        case os::WM_DESTROY:
            os::PostQuitMessage(0);
            return 0;
        case os::WM_KEYDOWN:
            if (wParam == os::VK_ESCAPE) {
                os::PostQuitMessage(0);
            } else if (enableDevKeys) {
                WorkbenchKey(int(wParam), (lParam & (os::LParam{1} << 30)) != 0);
            }
            return 0;
        default:
            return os::DefWindowProc(window, message, wParam, lParam);
    }
}
