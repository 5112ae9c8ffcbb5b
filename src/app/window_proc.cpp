// The window procedure of the program's one window: closing the window and
// Escape end the demo; other keys do nothing.

#include "app/shell.h"

os::LResult WindowProc(os::Window* window, uint32_t message, os::WParam wParam, os::LParam lParam) {
    switch (message) {
        case os::WM_DESTROY:
            os::PostQuitMessage(0);
            return 0;
        case os::WM_KEYDOWN:
            if (wParam == os::VK_ESCAPE) os::PostQuitMessage(0);
            return 0;
        default:
            return os::DefWindowProc(window, message, wParam, lParam);
    }
}
