// Test support: a fixture running the offscreen backend, and a window
// procedure shaped like the program's own.
#pragma once

#include "platform/os/os.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <vector>

namespace os_test {

// What the program's procedure does: quit on WM_DESTROY and on Escape.
inline os::LResult ProgramProc(os::Window* window, uint32_t message, os::WParam wParam,
                               os::LParam lParam) {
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

class Offscreen : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(os::Init(os::Backend::offscreen)); }
    void TearDown() override { os::Shutdown(); }

    static uint16_t Register(const char* name, os::WindowProc proc = ProgramProc) {
        os::WindowClass windowClass{};
        windowClass.size = sizeof windowClass;
        windowClass.windowProc = proc;
        windowClass.instance = os::GetModuleHandle(nullptr);
        windowClass.className = name;
        return os::RegisterClass(&windowClass);
    }

    // A registered class and a window of it whose client area is width x height.
    static os::Window* MakeWindow(os::WindowProc proc = ProgramProc, int width = 320,
                                  int height = 200, uint32_t style = os::WS_OVERLAPPEDWINDOW) {
        static int serial = 0;
        char name[32];
        std::snprintf(name, sizeof name, "TestClass%d", ++serial);
        if (!Register(name, proc)) return nullptr;
        os::Rect rect{0, 0, width, height};
        os::AdjustWindowRect(&rect, style, false);
        return os::CreateWindow(0, name, "test", style, os::CW_USEDEFAULT, os::CW_USEDEFAULT,
                                rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr,
                                os::GetModuleHandle(nullptr), nullptr);
    }

    // Every message waiting now, removed in order.
    static std::vector<os::Message> Drain() {
        std::vector<os::Message> messages;
        os::Message message;
        while (os::PeekMessage(&message, nullptr, 0, 0, os::PM_REMOVE)) messages.push_back(message);
        return messages;
    }

    // One frame of the program's loop; the quit code once WM_QUIT arrives.
    static std::optional<os::WParam> PumpFrame() {
        os::Message message;
        while (os::PeekMessage(&message, nullptr, 0, 0, os::PM_REMOVE)) {
            if (message.message == os::WM_QUIT) return message.wParam;
            os::TranslateMessage(&message);
            os::DispatchMessage(&message);
        }
        return std::nullopt;
    }
};

}  // namespace os_test
