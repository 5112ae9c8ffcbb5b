// Keys: SDL key codes to Windows virtual keys, and the key state as SDL
// tells it (key_state.cpp keeps the state of the keys given to it).
//
// Letters and digits map by their key code (so by the keyboard layout), with
// the key's position as the fallback for layouts whose keys type other
// characters.
#include "platform/os/internal.h"

#include <SDL.h>

namespace os {
namespace {

using namespace detail;  // the sided modifier keys

constexpr int VK_CAPITAL = 0x14, VK_SNAPSHOT = 0x2C, VK_LWIN = 0x5B, VK_RWIN = 0x5C,
              VK_APPS = 0x5D, VK_MULTIPLY = 0x6A, VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F,
              VK_F13 = 0x7C, VK_NUMLOCK = 0x90, VK_SCROLL = 0x91,
              VK_OEM_1 = 0xBA, VK_OEM_PLUS = 0xBB, VK_OEM_COMMA = 0xBC,
              VK_OEM_MINUS = 0xBD, VK_OEM_PERIOD = 0xBE, VK_OEM_2 = 0xBF, VK_OEM_3 = 0xC0,
              VK_OEM_4 = 0xDB, VK_OEM_5 = 0xDC, VK_OEM_6 = 0xDD, VK_OEM_7 = 0xDE;

struct KeyPair {
    SDL_Keycode sdl;
    int key;
};

// The keys that are not a letter, a digit or a function key.
constexpr KeyPair kKeys[] = {
    {SDLK_BACKSPACE, VK_BACK},        {SDLK_TAB, VK_TAB},
    {SDLK_RETURN, VK_RETURN},         {SDLK_KP_ENTER, VK_RETURN},
    {SDLK_LSHIFT, VK_LSHIFT},         {SDLK_RSHIFT, VK_RSHIFT},
    {SDLK_LCTRL, VK_LCONTROL},        {SDLK_RCTRL, VK_RCONTROL},
    {SDLK_LALT, VK_LMENU},            {SDLK_RALT, VK_RMENU},
    {SDLK_PAUSE, VK_PAUSE},           {SDLK_CAPSLOCK, VK_CAPITAL},
    {SDLK_ESCAPE, VK_ESCAPE},         {SDLK_SPACE, VK_SPACE},
    {SDLK_PAGEUP, VK_PRIOR},          {SDLK_PAGEDOWN, VK_NEXT},
    {SDLK_END, VK_END},               {SDLK_HOME, VK_HOME},
    {SDLK_LEFT, VK_LEFT},             {SDLK_UP, VK_UP},
    {SDLK_RIGHT, VK_RIGHT},           {SDLK_DOWN, VK_DOWN},
    {SDLK_PRINTSCREEN, VK_SNAPSHOT},  {SDLK_INSERT, VK_INSERT},
    {SDLK_DELETE, VK_DELETE},         {SDLK_LGUI, VK_LWIN},
    {SDLK_RGUI, VK_RWIN},             {SDLK_APPLICATION, VK_APPS},
    {SDLK_KP_0, VK_NUMPAD0},          {SDLK_KP_MULTIPLY, VK_MULTIPLY},
    {SDLK_KP_PLUS, VK_ADD},           {SDLK_KP_MINUS, VK_SUBTRACT},
    {SDLK_KP_PERIOD, VK_DECIMAL},     {SDLK_KP_DIVIDE, VK_DIVIDE},
    {SDLK_NUMLOCKCLEAR, VK_NUMLOCK},  {SDLK_SCROLLLOCK, VK_SCROLL},
    {SDLK_SEMICOLON, VK_OEM_1},       {SDLK_EQUALS, VK_OEM_PLUS},
    {SDLK_COMMA, VK_OEM_COMMA},       {SDLK_MINUS, VK_OEM_MINUS},
    {SDLK_PERIOD, VK_OEM_PERIOD},     {SDLK_SLASH, VK_OEM_2},
    {SDLK_BACKQUOTE, VK_OEM_3},       {SDLK_LEFTBRACKET, VK_OEM_4},
    {SDLK_BACKSLASH, VK_OEM_5},       {SDLK_RIGHTBRACKET, VK_OEM_6},
    {SDLK_QUOTE, VK_OEM_7},
};

int KeyOfKeycode(SDL_Keycode sdl) {
    if (sdl >= SDLK_a && sdl <= SDLK_z) return 'A' + (sdl - SDLK_a);
    if (sdl >= SDLK_0 && sdl <= SDLK_9) return '0' + (sdl - SDLK_0);
    if (sdl >= SDLK_F1 && sdl <= SDLK_F12) return VK_F1 + (sdl - SDLK_F1);
    if (sdl >= SDLK_F13 && sdl <= SDLK_F24) return VK_F13 + (sdl - SDLK_F13);
    if (sdl >= SDLK_KP_1 && sdl <= SDLK_KP_9) return VK_NUMPAD0 + 1 + (sdl - SDLK_KP_1);
    for (const KeyPair& pair : kKeys)
        if (pair.sdl == sdl) return pair.key;
    return 0;
}

int KeyOfScancode(int scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return 'A' + (scancode - SDL_SCANCODE_A);
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return '1' + (scancode - SDL_SCANCODE_1);
    if (scancode == SDL_SCANCODE_0) return '0';
    return 0;
}

}  // namespace

bool detail::WindowedKeyDown(int key) {
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    for (int scancode = 0; scancode < count; ++scancode) {
        if (!state[scancode]) continue;
        SDL_Keycode sdl = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode));
        int sided = detail::SidedKeyOfSdl(sdl, scancode);
        if (sided != 0 && (sided == key || detail::GenericKey(sided) == key)) return true;
    }
    return false;
}

int detail::SidedKeyOfSdl(int32_t sdlKeycode, int sdlScancode) {
    int key = KeyOfKeycode(sdlKeycode);
    return key ? key : KeyOfScancode(sdlScancode);
}

}  // namespace os
