// Keys in the browser: DOM key events' codes to Windows virtual keys. The
// key's character names letters and digits (so the keyboard layout does),
// with the key's position, its code, as the fallback; the other keys go by
// position. Key state is the state recorded from the events (key_state.cpp).
#include <cstring>

#include "platform/os/internal.h"
#include "platform/os/web/internal.h"

namespace os {
namespace {

using namespace detail;  // the sided modifier keys

constexpr int VK_CAPITAL = 0x14, VK_SNAPSHOT = 0x2C, VK_LWIN = 0x5B, VK_RWIN = 0x5C,
              VK_APPS = 0x5D, VK_MULTIPLY = 0x6A, VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F,
              VK_NUMLOCK = 0x90, VK_SCROLL = 0x91, VK_OEM_1 = 0xBA, VK_OEM_PLUS = 0xBB,
              VK_OEM_COMMA = 0xBC, VK_OEM_MINUS = 0xBD, VK_OEM_PERIOD = 0xBE, VK_OEM_2 = 0xBF,
              VK_OEM_3 = 0xC0, VK_OEM_4 = 0xDB, VK_OEM_5 = 0xDC, VK_OEM_6 = 0xDD, VK_OEM_7 = 0xDE;

struct KeyPair {
    const char* code;
    int key;
};

// The keys that are not a letter, a digit or a function key.
constexpr KeyPair kKeys[] = {
    {"Backspace", VK_BACK},          {"Tab", VK_TAB},
    {"Enter", VK_RETURN},            {"NumpadEnter", VK_RETURN},
    {"ShiftLeft", VK_LSHIFT},        {"ShiftRight", VK_RSHIFT},
    {"ControlLeft", VK_LCONTROL},    {"ControlRight", VK_RCONTROL},
    {"AltLeft", VK_LMENU},           {"AltRight", VK_RMENU},
    {"Pause", VK_PAUSE},             {"CapsLock", VK_CAPITAL},
    {"Escape", VK_ESCAPE},           {"Space", VK_SPACE},
    {"PageUp", VK_PRIOR},            {"PageDown", VK_NEXT},
    {"End", VK_END},                 {"Home", VK_HOME},
    {"ArrowLeft", VK_LEFT},          {"ArrowUp", VK_UP},
    {"ArrowRight", VK_RIGHT},        {"ArrowDown", VK_DOWN},
    {"PrintScreen", VK_SNAPSHOT},    {"Insert", VK_INSERT},
    {"Delete", VK_DELETE},           {"MetaLeft", VK_LWIN},
    {"MetaRight", VK_RWIN},          {"ContextMenu", VK_APPS},
    {"NumpadMultiply", VK_MULTIPLY}, {"NumpadAdd", VK_ADD},
    {"NumpadSubtract", VK_SUBTRACT}, {"NumpadDecimal", VK_DECIMAL},
    {"NumpadDivide", VK_DIVIDE},     {"NumLock", VK_NUMLOCK},
    {"ScrollLock", VK_SCROLL},       {"Semicolon", VK_OEM_1},
    {"Equal", VK_OEM_PLUS},          {"Comma", VK_OEM_COMMA},
    {"Minus", VK_OEM_MINUS},         {"Period", VK_OEM_PERIOD},
    {"Slash", VK_OEM_2},             {"Backquote", VK_OEM_3},
    {"BracketLeft", VK_OEM_4},       {"Backslash", VK_OEM_5},
    {"BracketRight", VK_OEM_6},      {"Quote", VK_OEM_7},
};

bool StartsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// "F1" .. "F24"
int FunctionKey(const char* text) {
    if (text[0] != 'F' || text[1] < '1' || text[1] > '9') return 0;
    int number = text[1] - '0';
    if (text[2] >= '0' && text[2] <= '9' && text[3] == 0) number = number * 10 + text[2] - '0';
    else if (text[2] != 0) return 0;
    return number >= 1 && number <= 24 ? VK_F1 + number - 1 : 0;
}

int KeyOfCharacter(const char* key) {
    if (!key[0] || key[1]) return 0;
    const char c = key[0];
    if (c >= 'a' && c <= 'z') return 'A' + (c - 'a');
    if (c >= 'A' && c <= 'Z') return c;
    if (c >= '0' && c <= '9') return c;
    return 0;
}

int KeyOfCode(const char* code) {
    if (StartsWith(code, "Key") && code[3] >= 'A' && code[3] <= 'Z' && !code[4]) return code[3];
    if (StartsWith(code, "Digit") && code[5] >= '0' && code[5] <= '9' && !code[6]) return code[5];
    if (StartsWith(code, "Numpad") && code[6] >= '0' && code[6] <= '9' && !code[7])
        return VK_NUMPAD0 + (code[6] - '0');
    if (const int f = FunctionKey(code)) return f;
    for (const KeyPair& pair : kKeys)
        if (std::strcmp(pair.code, code) == 0) return pair.key;
    return 0;
}

}  // namespace

int detail::SidedKeyOfDom(const char* code, const char* key) {
    // Keys whose position decides: the keypad's digits, and every key that
    // types no letter or digit.
    if (StartsWith(code, "Numpad")) return KeyOfCode(code);
    if (const int typed = KeyOfCharacter(key)) return typed;
    return KeyOfCode(code);
}

bool detail::WindowedKeyDown(int key) { return RecordedKeyDown(key); }

}  // namespace os
