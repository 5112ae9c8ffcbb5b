// The program's message queue: posting, peeking with Win32's filters, the
// quit request, character translation, dispatch and the default procedure.
//
// Posted messages and input share one FIFO. WM_QUIT is not queued: as in
// Win32, PostQuitMessage sets a flag and WM_QUIT is produced once no other
// message is pending. The queue itself is guarded by a mutex, so another
// thread may post thread messages (no window) and the quit request; windows,
// and SDL's events, belong to the program's thread.
#include "platform/os/internal.h"

#include <deque>
#include <mutex>

namespace os {
namespace {

std::mutex queueMutex;
std::deque<Message> queue;
bool quitPending = false;
int quitCode = 0;

// Key state as of the key messages taken from the queue so far (Win32's
// GetKeyState), by generic virtual key. Characters are typed with the shift
// state of their moment, not with whatever is held when they are translated.
bool keyDownAtMessage[256];

void NoteTakenKey(const Message& message) {
    if (message.message == WM_KEYDOWN || message.message == WM_KEYUP)
        keyDownAtMessage[message.wParam & 0xFF] = message.message == WM_KEYDOWN;
}

bool Matches(const Message& message, Window* window, uint32_t filterMin, uint32_t filterMax) {
    if (window && message.window != window) return false;
    if (filterMin == 0 && filterMax == 0) return true;
    return message.message >= filterMin && message.message <= filterMax;
}

// The character a key press types; 0 for keys that type none. Kept to the
// keys whose character does not depend on the keyboard layout.
WParam CharacterOf(WParam key) {
    bool shift = keyDownAtMessage[VK_SHIFT];
    bool control = keyDownAtMessage[VK_CONTROL];
    if (key >= 'A' && key <= 'Z') {
        if (control) return key - 'A' + 1;
        return shift ? key : key - 'A' + 'a';
    }
    if (key >= '0' && key <= '9') return shift || control ? 0 : key;
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9) return key - VK_NUMPAD0 + '0';
    switch (key) {
        case VK_SPACE: return ' ';
        case VK_RETURN: return '\r';
        case VK_TAB: return '\t';
        case VK_BACK: return '\b';
        case VK_ESCAPE: return 0x1B;
        default: return 0;
    }
}

}  // namespace

void detail::QueueMessage(Window* window, uint32_t message, WParam wParam, LParam lParam) {
    Message queued{window, message, wParam, lParam, GetTickCount()};
    std::lock_guard lock(queueMutex);
    queue.push_back(queued);
}

void detail::QueueMessageFirst(Window* window, uint32_t message, WParam wParam, LParam lParam) {
    Message queued{window, message, wParam, lParam, GetTickCount()};
    std::lock_guard lock(queueMutex);
    queue.push_front(queued);
}

void detail::DropWindowMessages(Window* window) {
    std::lock_guard lock(queueMutex);
    std::erase_if(queue, [window](const Message& message) { return message.window == window; });
}

void detail::ResetQueue() {
    std::lock_guard lock(queueMutex);
    queue.clear();
    quitPending = false;
    quitCode = 0;
    for (bool& down : keyDownAtMessage) down = false;
}

bool PeekMessage(Message* message, Window* window, uint32_t filterMin, uint32_t filterMax,
                 uint32_t removeFlags) {
    if (!message) return false;
    if (detail::Running()) detail::PumpEvents();
    uint32_t now = GetTickCount();

    std::lock_guard lock(queueMutex);
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (!Matches(*it, window, filterMin, filterMax)) continue;
        *message = *it;
        if (removeFlags & PM_REMOVE) {
            NoteTakenKey(*it);
            queue.erase(it);
        }
        return true;
    }
    // WM_QUIT waits until nothing else is queued. It belongs to the thread, so
    // a window filter never sees it; the message range filter does not apply.
    if (quitPending && queue.empty() && !window) {
        *message = Message{nullptr, WM_QUIT, static_cast<WParam>(quitCode), 0, now};
        if (removeFlags & PM_REMOVE) quitPending = false;
        return true;
    }
    return false;
}

// Returns true for key messages whether or not they typed a character.
bool TranslateMessage(const Message* message) {
    if (!message) return false;
    if (message->message == WM_KEYUP) return true;
    if (message->message != WM_KEYDOWN) return false;
    // The character comes before anything queued later, as in Win32.
    if (WParam character = CharacterOf(message->wParam))
        detail::QueueMessageFirst(message->window, WM_CHAR, character, message->lParam);
    return true;
}

LResult DispatchMessage(const Message* message) {
    if (!message) return 0;
    Window* window = detail::LiveWindow(message->window);
    if (!window) return 0;
    return window->proc(window, message->message, message->wParam, message->lParam);
}

void PostQuitMessage(int exitCode) {
    std::lock_guard lock(queueMutex);
    quitPending = true;
    quitCode = exitCode;
}

// A null window posts a thread message.
bool PostMessage(Window* window, uint32_t message, WParam wParam, LParam lParam) {
    if (window && !detail::LiveWindow(window)) return false;
    detail::QueueMessage(window, message, wParam, lParam);
    return true;
}

LResult DefWindowProc(Window* window, uint32_t message, WParam /*wParam*/, LParam /*lParam*/) {
    if (message == WM_CLOSE) DestroyWindow(window);
    return 0;
}

void InjectClose(Window* window) {
    if (detail::Offscreen()) detail::QueueClose(window);
}

}  // namespace os
