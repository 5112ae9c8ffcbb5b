// Window classes and windows: registration, sizes through AdjustWindowRect,
// destruction, and one run on a real display when there is one.
#include "offscreen_fixture.h"
#include "platform/os/sdl/window.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <string>

namespace {

using namespace os;
using os_test::Offscreen;
using os_test::ProgramProc;

using OsWindows = Offscreen;

// Width and height are the outer size, frame included, and only the position is left to the
// default. Unlike MakeWindow, this neither registers a class nor adjusts the size, so the caller
// must do both where needed.
Window* Create(const char* className, uint32_t style, int width, int height,
               const char* title = "test") {
    return CreateWindow(0, className, title, style, CW_USEDEFAULT, CW_USEDEFAULT, width, height,
                        nullptr, nullptr, GetModuleHandle(nullptr), nullptr);
}

// A refused registration returns 0, and the last line shows that a run of refusals does not block
// a later valid name.
TEST_F(OsWindows, RegisterClassNeedsANewNameAndAProcedure) {
    ASSERT_NE(Register("Main"), 0);
    // The size field stays 0 as well, but the windowed test below registers a class without
    // setting it, so the null procedure is what gets this one refused.
    WindowClass noProc{};
    noProc.className = "NoProc";
    const std::string tooLong(256, 'x');

    EXPECT_EQ(Register("Main"), 0);
    EXPECT_EQ(Register("MAIN"), 0);  // names ignore case
    EXPECT_EQ(Register(""), 0);
    EXPECT_EQ(Register(nullptr), 0);
    EXPECT_EQ(Register(tooLong.c_str()), 0);
    EXPECT_EQ(RegisterClass(&noProc), 0);
    EXPECT_EQ(RegisterClass(nullptr), 0);
    EXPECT_NE(Register("Other"), 0);
}

// AdjustWindowRect grows a client rectangle at the origin outwards, so the outer width is right
// minus left. If 800 wide became left -8 and right 808, the window would be created 816 wide and
// must still report a client width of 800.
TEST_F(OsWindows, ClientAreaIsWhatAdjustWindowRectStartedFrom) {
    struct Case {
        uint32_t style;
        int width, height;
    };
    const Case cases[] = {
        {WS_OVERLAPPEDWINDOW, 800, 600},
        {WS_OVERLAPPEDWINDOW, 1, 1},
        {WS_POPUP, 640, 480},
    };
    ASSERT_NE(Register("Main"), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.style << " " << c.width << "x" << c.height);
        Rect rect{0, 0, c.width, c.height};
        ASSERT_TRUE(AdjustWindowRect(&rect, c.style, false));
        // The popup style is held only to the resulting client size, not to any frame edges.
        if (c.style == WS_OVERLAPPEDWINDOW) {
            EXPECT_LT(rect.left, 0);
            EXPECT_LT(rect.top, rect.left);  // the caption adds to the top
        }
        Window* window = Create("Main", c.style, rect.right - rect.left, rect.bottom - rect.top);
        ASSERT_NE(window, nullptr);
        // Starting from -1 means a call that succeeds without filling the rectangle cannot pass
        // the comparisons with 0.
        Rect client{-1, -1, -1, -1};
        ASSERT_TRUE(GetClientRect(window, &client));
        EXPECT_EQ(client.left, 0);
        EXPECT_EQ(client.top, 0);
        EXPECT_EQ(client.right, c.width);
        EXPECT_EQ(client.bottom, c.height);
        EXPECT_TRUE(DestroyWindow(window));
    }
}

// The class is registered first, so the "Main" rows can fail only through their size.
// CW_USEDEFAULT, which Create passes for the position, is refused as a width.
TEST_F(OsWindows, CreationFailsForUnknownClassOrSizeNotPositive) {
    ASSERT_NE(Register("Main"), 0);
    struct Case {
        const char* className;
        int width, height;
    };
    const Case cases[] = {
        {"Missing", 100, 100}, {nullptr, 100, 100},          {"Main", 0, 100},
        {"Main", 100, -1},     {"Main", CW_USEDEFAULT, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.className ? c.className : "null") << " " << c.width
                                        << "x" << c.height);
        EXPECT_EQ(Create(c.className, WS_OVERLAPPEDWINDOW, c.width, c.height), nullptr);
    }
}

// ShowWindow returns the visibility before the call: false for the first call on the new window,
// then true for the hide that follows the show.
TEST_F(OsWindows, ShowWindowShowsTheHiddenSdlWindowWithItsTitle) {
    ASSERT_NE(Register("Main"), 0);
    Window* window = Create("Main", WS_OVERLAPPEDWINDOW, 300, 200, "Titled");
    ASSERT_NE(window, nullptr);
    SDL_Window* sdl = SdlWindowOf(window);
    ASSERT_NE(sdl, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(sdl), "Titled");
    EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_OPENGL);
    EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_HIDDEN);
    EXPECT_FALSE(ShowWindow(window, SW_SHOWDEFAULT));  // was hidden
    EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_SHOWN);
    EXPECT_TRUE(ShowWindow(window, SW_HIDE));
}

// A window procedure is a plain function pointer and can capture nothing, so the count is static.
// Every message goes on to DefWindowProc, and unlike ProgramProc this one posts no quit on
// WM_DESTROY, which would spoil the empty-queue check below.
struct Destroyed {
    static inline int count = 0;
    static LResult Proc(Window* window, uint32_t message, WParam wParam, LParam lParam) {
        if (message == WM_DESTROY) ++count;
        return DefWindowProc(window, message, wParam, lParam);
    }
};

TEST_F(OsWindows, DestroySendsDestroyAtOnceAndForgetsTheWindow) {
    // The static count outlives a test run, so it is reset before use.
    Destroyed::count = 0;
    Window* window = MakeWindow(Destroyed::Proc);
    ASSERT_NE(window, nullptr);
    // Leaves a message waiting, so that the later Drain can show destruction discards it.
    ASSERT_TRUE(PostMessage(window, 0x0400, 0, 0));

    EXPECT_TRUE(DestroyWindow(window));
    EXPECT_EQ(Destroyed::count, 1);
    // From here the destroyed handle is used on purpose: the lookup must give null, and a second
    // destroy and a post must both return false.
    EXPECT_EQ(SdlWindowOf(window), nullptr);
    EXPECT_FALSE(DestroyWindow(window));
    EXPECT_FALSE(PostMessage(window, 0x0400, 0, 0));
    EXPECT_TRUE(Drain().empty());  // its queued message went with it

    // WM_CLOSE through the default procedure destroys as well.
    window = MakeWindow(Destroyed::Proc);
    ASSERT_NE(window, nullptr);
    // Built by hand and dispatched directly, so the queue plays no part. The count goes from 1 to
    // 2 before DispatchMessage returns.
    Message close{window, WM_CLOSE, 0, 0, 0};
    DispatchMessage(&close);
    EXPECT_EQ(Destroyed::count, 2);
    EXPECT_EQ(SdlWindowOf(window), nullptr);
}

// The same UnregisterClass call is refused while a window of the class exists and succeeds once it
// is destroyed; after that the name is unknown to CreateWindow.
TEST_F(OsWindows, ClassesWithWindowsStayRegistered) {
    ASSERT_NE(Register("Main"), 0);
    Window* window = Create("Main", WS_POPUP, 64, 64);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(UnregisterClass("Main", nullptr));
    DestroyWindow(window);
    EXPECT_TRUE(UnregisterClass("Main", nullptr));
    EXPECT_EQ(Create("Main", WS_POPUP, 64, 64), nullptr);
}

// Uses plain TEST because the Offscreen fixture would already have started the other backend. Both
// display variables are removed for the Init call and put back afterwards, since the next test
// reads DISPLAY.
TEST(OsWindowedBackend, FailsWithoutADisplay) {
    const char* names[] = {"DISPLAY", "WAYLAND_DISPLAY"};
    std::string saved[2];
    bool had[2];
    for (int i = 0; i < 2; ++i) {
        const char* value = std::getenv(names[i]);
        // The value is copied before unsetenv, which may invalidate the pointer from getenv. The
        // flag keeps a variable that was unset from being created on restore.
        had[i] = value != nullptr;
        if (value) saved[i] = value;
        unsetenv(names[i]);
    }
    bool started = Init(Backend::windowed);
    // An unexpected start is still shut down, so it does not carry over into later tests.
    if (started) Shutdown();
    for (int i = 0; i < 2; ++i)
        if (had[i]) setenv(names[i], saved[i].c_str(), 1);
    EXPECT_FALSE(started);
}

// Skipped unless DISPLAY is set, even when WAYLAND_DISPLAY is. With no fixture, the test calls
// Init and Shutdown itself.
TEST(OsWindowedBackend, CreatesATitledWindowOfTheWantedClientSize) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    ASSERT_TRUE(Init(Backend::windowed));
    EXPECT_EQ(ActiveBackend(), Backend::windowed);
    WindowClass windowClass{};
    windowClass.windowProc = ProgramProc;
    windowClass.className = "Windowed";
    ASSERT_NE(RegisterClass(&windowClass), 0);
    Rect rect{0, 0, 640, 360};
    AdjustWindowRect(&rect, WS_OVERLAPPEDWINDOW, false);
    Window* window = Create("Windowed", WS_OVERLAPPEDWINDOW, rect.right - rect.left,
                            rect.bottom - rect.top, "Windowed test");
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOWNORMAL);
    // Handles the messages already waiting after the window is shown, before its client size is
    // measured.
    Message message;
    while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&message);

    Rect client{};
    ASSERT_TRUE(GetClientRect(window, &client));
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 360);
    EXPECT_STREQ(SDL_GetWindowTitle(SdlWindowOf(window)), "Windowed test");
    EXPECT_TRUE(DestroyWindow(window));
    Shutdown();
}

}  // namespace
