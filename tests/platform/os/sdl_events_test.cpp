// SDL events as the window system delivers them, pushed into SDL's queue on
// the offscreen backend: key codes to virtual keys, auto-repeat, and closing.
#include "offscreen_fixture.h"
#include "platform/os/sdl/window.h"

#include <SDL2/SDL.h>

namespace {

using namespace os;
using os_test::Offscreen;

using OsSdlEvents = Offscreen;

// Queues one key event addressed to the window by its SDL id, the link by which the resulting
// message can name that window. Nothing is translated here: the event waits in SDL's queue until
// Drain peeks for messages. A failed assertion in this helper ends only the helper, so the calling
// test runs on.
void PushKey(Window* window, Uint32 type, SDL_Keycode sym, SDL_Scancode scancode,
             bool repeat = false) {
    SDL_Event event{};
    event.type = type;
    // SDL_Event is a union whose structs all start with the type, so this writes the same storage
    // as the line above.
    event.key.type = type;
    event.key.windowID = SDL_GetWindowID(SdlWindowOf(window));
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat;
    event.key.keysym.sym = sym;
    event.key.keysym.scancode = scancode;
    // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
    // value on error, so a filtered event fails here too.
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

void PushWindowClose(Window* window) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    event.window.windowID = SDL_GetWindowID(SdlWindowOf(window));
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// Unlike a window close, a quit carries no window id, so which windows it concerns has to be
// decided when it is translated.
void PushQuit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// Sends a press and a release per case and expects exactly one message for each, or none at all
// for a key without a virtual key.
TEST_F(OsSdlEvents, KeysBecomeVirtualKeyMessages) {
    struct Case {
        SDL_Keycode sym;
        SDL_Scancode scancode;
        WParam key;  // 0: the key produces no message
    };
    // Sym and scancode disagree in two rows: SDLK_q at the A position must give 'Q', so the sym
    // decides for letters, while 0xE9 at the 2 position must give '2', so the scancode decides
    // there. Left and right modifiers share one virtual key.
    const Case cases[] = {
        {SDLK_a, SDL_SCANCODE_A, 'A'},
        {SDLK_z, SDL_SCANCODE_Z, 'Z'},
        {SDLK_q, SDL_SCANCODE_A, 'Q'},  // letters follow the layout
        {SDLK_0, SDL_SCANCODE_0, '0'},
        {SDLK_9, SDL_SCANCODE_9, '9'},
        {0xE9, SDL_SCANCODE_2, '2'},    // a digit key that types another character
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, VK_ESCAPE},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, VK_RETURN},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, VK_RETURN},
        {SDLK_SPACE, SDL_SCANCODE_SPACE, VK_SPACE},
        {SDLK_TAB, SDL_SCANCODE_TAB, VK_TAB},
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, VK_BACK},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, VK_LEFT},
        {SDLK_UP, SDL_SCANCODE_UP, VK_UP},
        {SDLK_RIGHT, SDL_SCANCODE_RIGHT, VK_RIGHT},
        {SDLK_DOWN, SDL_SCANCODE_DOWN, VK_DOWN},
        {SDLK_F1, SDL_SCANCODE_F1, VK_F1},
        {SDLK_F12, SDL_SCANCODE_F12, VK_F1 + 11},
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, VK_SHIFT},
        {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, VK_SHIFT},
        {SDLK_LCTRL, SDL_SCANCODE_LCTRL, VK_CONTROL},
        {SDLK_RALT, SDL_SCANCODE_RALT, VK_MENU},
        {SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, VK_ADD},
        {SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, VK_SUBTRACT},
        {SDLK_KP_5, SDL_SCANCODE_KP_5, VK_NUMPAD0 + 5},
        {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, VK_PRIOR},
        {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, VK_NEXT},
        {SDLK_HOME, SDL_SCANCODE_HOME, VK_HOME},
        {SDLK_END, SDL_SCANCODE_END, VK_END},
        {SDLK_INSERT, SDL_SCANCODE_INSERT, VK_INSERT},
        {SDLK_DELETE, SDL_SCANCODE_DELETE, VK_DELETE},
        {SDLK_PAUSE, SDL_SCANCODE_PAUSE, VK_PAUSE},
        {SDLK_MUTE, SDL_SCANCODE_MUTE, 0},
    };
    // One window serves all cases. Nothing is drained before the loop, so the first count of two
    // also relies on window creation leaving no message queued.
    Window* window = MakeWindow();
    ASSERT_NE(window, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.sym));
        PushKey(window, SDL_KEYDOWN, c.sym, c.scancode);
        PushKey(window, SDL_KEYUP, c.sym, c.scancode);
        // Messages are removed but not dispatched. Dispatching the Escape press would make
        // ProgramProc post a quit, which would turn up in the next case's count.
        std::vector<Message> messages = Drain();
        if (c.key == 0) {
            EXPECT_TRUE(messages.empty());
            continue;
        }
        // Fatal, because both elements are indexed below.
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[0].message, WM_KEYDOWN);
        EXPECT_EQ(messages[1].message, WM_KEYUP);
        for (const Message& message : messages) {
            EXPECT_EQ(message.wParam, c.key);
            EXPECT_EQ(message.window, window);
        }
    }
}

// Two presses with no release between them; only the second is marked as a repeat, and only it may
// carry bit 30 of lParam.
TEST_F(OsSdlEvents, AutoRepeatSetsThePreviousStateBit) {
    Window* window = MakeWindow();
    ASSERT_NE(window, nullptr);
    PushKey(window, SDL_KEYDOWN, SDLK_x, SDL_SCANCODE_X);
    PushKey(window, SDL_KEYDOWN, SDLK_x, SDL_SCANCODE_X, true);
    std::vector<Message> messages = Drain();
    ASSERT_EQ(messages.size(), 2u);
    const LParam previousDown = LParam{1} << 30;
    EXPECT_EQ(messages[0].lParam & previousDown, 0);
    EXPECT_EQ(messages[1].lParam & previousDown, previousDown);
}

// Both halves read the queue without dispatching, so the expected WM_DESTROY comes from
// translating the events and not from a DestroyWindow call.
TEST_F(OsSdlEvents, CloseGivesOneDestroyAndQuitAddsNothing) {
    Window* window = MakeWindow();
    ASSERT_NE(window, nullptr);
    PushWindowClose(window);
    PushQuit();  // SDL follows the last window's close with a quit
    std::vector<Message> messages = Drain();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, WM_DESTROY);
    EXPECT_EQ(messages[0].window, window);

    // A quit on its own (an interrupt) closes the windows instead.
    Window* other = MakeWindow();
    // The first window must already count as closed: the lone quit below may produce a message for
    // this window only.
    ASSERT_NE(other, nullptr);
    PushQuit();
    messages = Drain();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, WM_DESTROY);
    EXPECT_EQ(messages[0].window, other);
}

}  // namespace
