// platform/os: the window system as the program's shell uses it.
//
// Windows, one message queue for the program's thread, a window procedure per
// window class, the millisecond tick count, asynchronous key state, the
// cursor, a blocking message box, debug output, the module handle and two
// path helpers. The shapes follow the calls the shell makes; nothing else.
//
// Two backends sit behind this one interface:
//   windowed   - SDL2 windows on the display (X11 or Wayland);
//   offscreen  - no window system: windows are GL-capable offscreen surfaces,
//                the tick count is virtual (the caller sets it) and key
//                messages are injected by the caller.
// Call Init once before anything else, Shutdown once at the end.
// Order of a typical run: Init -> RegisterClass -> CreateWindow -> ShowWindow
// -> PeekMessage/TranslateMessage/DispatchMessage in the frame loop ->
// DestroyWindow -> Shutdown. Everything here runs on the program's one thread.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

namespace os {

struct Window;  // opaque; owned by this layer, freed by DestroyWindow
struct Module;  // opaque; the program's own module

using LResult = intptr_t;
using WParam = uintptr_t;
using LParam = intptr_t;
using WindowProc = LResult (*)(Window* window, uint32_t message, WParam wParam, LParam lParam);

// Messages the layer produces or understands.
constexpr uint32_t WM_DESTROY = 0x0002;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_CHAR = 0x0102;

// Windows virtual-key codes (letters and digits are their upper-case ASCII).
constexpr int VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11,
              VK_MENU = 0x12, VK_PAUSE = 0x13, VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21,
              VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26,
              VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_INSERT = 0x2D, VK_DELETE = 0x2E,
              VK_NUMPAD0 = 0x60, VK_ADD = 0x6B, VK_SUBTRACT = 0x6D, VK_F1 = 0x70,
              VK_LSHIFT = 0xA0;

// Window styles.
constexpr uint32_t WS_OVERLAPPEDWINDOW = 0x00CF0000;
constexpr uint32_t WS_POPUP = 0x80000000;
constexpr uint32_t WS_VISIBLE = 0x10000000;
constexpr uint32_t WS_THICKFRAME = 0x00040000;
constexpr int32_t CW_USEDEFAULT = INT32_MIN;

// ShowWindow commands and PeekMessage flags.
constexpr int SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOWDEFAULT = 10;
constexpr uint32_t PM_NOREMOVE = 0, PM_REMOVE = 1;

// MessageBox types and results.
constexpr uint32_t MB_OK = 0;
constexpr int IDOK = 1;

struct Message {
    Window* window;   // target window; null for thread messages such as WM_QUIT
    uint32_t message;
    WParam wParam;
    LParam lParam;
    uint32_t time;    // tick count when the message was queued
};

struct WindowClass {
    uint32_t size;          // sizeof(WindowClass)
    uint32_t style;         // class style bits; kept, not interpreted
    WindowProc windowProc;  // required
    int32_t classExtra;
    int32_t windowExtra;
    Module* instance;
    void* icon;
    void* cursor;
    intptr_t background;    // brush index; kept, not interpreted
    const char* menuName;
    const char* className;  // required, at most 255 characters
    void* smallIcon;
};

struct Rect {
    int32_t left, top, right, bottom;
};

enum class Backend { windowed, offscreen };

// Starts the chosen backend. False when it cannot start (no display for the
// windowed backend). Calling Init again after Shutdown is allowed.
bool Init(Backend backend);
// Destroys the windows still open (without WM_DESTROY) and forgets classes,
// queued messages and key state. The gpu layer must be shut down first.
void Shutdown();
Backend ActiveBackend();

Module* GetModuleHandle(const char* moduleName);  // null name: the program itself

// Returns a non-zero atom, or 0 (no class, no procedure, name taken).
uint16_t RegisterClass(const WindowClass* windowClass);
bool UnregisterClass(const char* className, Module* instance);

// Grows a client rectangle to the outer rectangle of a window of this style.
// Overlapped windows get Win32's usual frame at 96 DPI (8 pixels left, right
// and bottom, 31 on top); CreateWindow takes the same frame off again, so the
// client area is exactly the rectangle this was given.
bool AdjustWindowRect(Rect* rect, uint32_t style, bool hasMenu);

// Overlapped windows are decorated and resizable with the given outer size;
// pop-up windows are borderless with the given size. Null on failure
// (unknown class, size not positive, no window system).
Window* CreateWindow(uint32_t exStyle, const char* className, const char* title, uint32_t style,
                     int32_t x, int32_t y, int32_t width, int32_t height, Window* parent,
                     void* menu, Module* instance, void* param);
bool DestroyWindow(Window* window);  // sends WM_DESTROY to the procedure, then frees
bool ShowWindow(Window* window, int showCommand);
bool GetClientRect(Window* window, Rect* rect);  // drawable pixels, left = top = 0

// Display counter as in Win32: the cursor shows while the counter is >= 0.
int ShowCursor(bool show);

// The message queue of the program's thread. Window-system events are turned
// into messages when the queue is polled: key presses become WM_KEYDOWN with
// the virtual-key code in wParam (WM_KEYUP on release), closing a window
// becomes WM_DESTROY for that window (the window itself stays until
// DestroyWindow). WM_QUIT comes once no other message is queued.
bool PeekMessage(Message* message, Window* window, uint32_t filterMin, uint32_t filterMax,
                 uint32_t removeFlags);
bool TranslateMessage(const Message* message);  // WM_KEYDOWN of a character key queues WM_CHAR
LResult DispatchMessage(const Message* message);  // calls the window's procedure
void PostQuitMessage(int exitCode);
bool PostMessage(Window* window, uint32_t message, WParam wParam, LParam lParam);
LResult DefWindowProc(Window* window, uint32_t message, WParam wParam, LParam lParam);

// Milliseconds, 32 bits, wrapping at 2^32.
uint32_t GetTickCount();
// Bit 15 set while the key is down.
int16_t GetAsyncKeyState(int virtualKey);

// Blocks until the user closes it. Without a display the text goes to stderr
// and the call returns IDOK at once.
int MessageBox(Window* owner, const char* text, const char* caption, uint32_t type);
void OutputDebugString(const char* text);  // stderr

// Removes the extension of the last path component in place: the last dot of
// that component and everything after it. Both '\' and '/' separate components.
// Returns true when something was removed. As in Win32, ".hidden" is all
// extension and becomes empty.
bool PathRemoveExtension(char* path);
// fopen with '\' turned into '/'.
FILE* OpenFile(const char* path, const char* mode);

// Why ReadWholeFile gave no bytes; ok (0) when it read the file.
enum class ReadStatus { ok = 0, cannotOpen, notRegularFile, tooLarge, readFailed };

// The whole of a regular file (path as for OpenFile) in *bytes, which is
// emptied first and stays empty on failure. Directories, pipes and devices
// are refused without reading; a file larger than maxBytes is refused
// without allocating for it; the size the file system reports is only a
// hint (short reads and files that change while read are handled). An empty
// file is ok with no bytes.
ReadStatus ReadWholeFile(const char* path, size_t maxBytes, std::vector<uint8_t>* bytes);
// The same into a caller's buffer of `capacity` bytes; *length is what was read.
ReadStatus ReadWholeFile(const char* path, uint8_t* buffer, size_t capacity, size_t* length);
// "cannot be opened", "is not a regular file", ...: for debug lines.
const char* ReadStatusText(ReadStatus status);

// --- File watching (inotify); needs no backend and no Init -----------------
// Reports files in a few folders that were written and closed, or moved or
// renamed into them: what an editor's save does, whichever way it saves.
// Not recursive: each folder is named. Program thread only.
struct FileWatch;  // opaque; made by WatchFolders, freed by CloseFileWatch
constexpr int maxWatchedFolders = 8;
// Starts watching up to maxWatchedFolders folders (names as given, at most
// 255 characters). Folders that do not exist are skipped; null when none
// could be watched.
FileWatch* WatchFolders(const char* const* folders, int count);
// The next changed file, as the folder's name as given, '/', the file's
// name, into path (capacity bytes with the terminating zero; a longer name
// is skipped). False when no change is waiting. Never blocks or allocates;
// a file saved twice before the call is reported twice. A watched folder
// replaced as a whole (moved away or deleted, and made again) is watched
// anew and reported as its name and '/', then each file in it as changed
// (listing it is the one time this allocates).
bool NextChangedFile(FileWatch* watch, char* path, size_t capacity);
void CloseFileWatch(FileWatch* watch);  // harmless on null

// --- Offscreen backend only (no effect on the windowed one) ---------------
void SetTickCount(uint32_t ms);      // the virtual tick count
void AdvanceTickCount(uint32_t ms);  // adds ms, wrapping
// Queues the message a real key would produce and updates the key state.
void InjectKey(int virtualKey, bool down);
// Queues the message closing a window would produce.
void InjectClose(Window* window);
// Message boxes shown on the offscreen backend (text also goes to stderr).
struct MessageBoxLog {
    int count;             // boxes shown since Init
    char caption[64];      // of the last box, cut to fit
    char text[2048];       // of the last box, cut to fit
};
const MessageBoxLog& OffscreenMessageBoxes();

}  // namespace os
