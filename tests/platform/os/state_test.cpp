// State the offscreen backend keeps for the caller: the virtual tick count,
// key state, the cursor counter and the message box log.
#include "offscreen_fixture.h"

#include <algorithm>
#include <string>

namespace {

using namespace os;
using os_test::Offscreen;

using OsOffscreenState = Offscreen;

// Exercises what the offscreen backend remembers between calls: a tick count that the tests move,
// keys pressed by injection, the cursor counter and the latest message box. The fixture starts the
// backend before a test and shuts it down after, and the tests count on that for their starting
// values, such as tick 0 and an empty box log.
TEST_F(OsOffscreenState, TickCountIsVirtualAndWraps) {
    EXPECT_EQ(GetTickCount(), 0u);
    AdvanceTickCount(16);
    EXPECT_EQ(GetTickCount(), 16u);
    SetTickCount(0xFFFFFFF0u);
    EXPECT_EQ(GetTickCount(), 0xFFFFFFF0u);
    // 0xFFFFFFF0 plus 0x20 is 0x100000010, and the low 32 bits leave 0x10.
    AdvanceTickCount(0x20);
    EXPECT_EQ(GetTickCount(), 0x10u);
}

// Each key is checked up, then down, then up again, so no case leaves a key pressed for the next
// one.
TEST_F(OsOffscreenState, AsyncKeyStateFollowsInjectedKeys) {
    constexpr int kLeftShift = 0xA0, kRightShift = 0xA1;
    struct Case {
        int injected;
        int queried;
    };
    const Case cases[] = {
        {'A', 'A'},
        {VK_ESCAPE, VK_ESCAPE},
        {VK_F1 + 4, VK_F1 + 4},
        {VK_SHIFT, VK_SHIFT},
        {VK_SHIFT, kLeftShift},  // injected like Win32 input: the left key
        {kRightShift, VK_SHIFT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.injected << " queried as " << c.queried);
        // The mask keeps the high bit, which tells whether the key is down now. Win32 also uses
        // the low bit, for a press since the last call.
        EXPECT_EQ(GetAsyncKeyState(c.queried) & 0x8000, 0);
        InjectKey(c.injected, true);
        EXPECT_EQ(GetAsyncKeyState(c.queried) & 0x8000, 0x8000);
        // 'Z' is injected in no case, so it shows that a press does not leak to another key.
        EXPECT_EQ(GetAsyncKeyState('Z') & 0x8000, 0);
        InjectKey(c.injected, false);
        EXPECT_EQ(GetAsyncKeyState(c.queried) & 0x8000, 0);
    }
}

// The press must survive neither as key state nor as a waiting message. The second Init also
// leaves a running backend for TearDown to shut down.
TEST_F(OsOffscreenState, ShutdownForgetsKeysAndTicks) {
    InjectKey('A', true);
    SetTickCount(500);
    Shutdown();
    ASSERT_TRUE(Init(Backend::offscreen));
    EXPECT_EQ(GetAsyncKeyState('A'), 0);
    EXPECT_EQ(GetTickCount(), 0u);
    EXPECT_TRUE(Drain().empty());
}

// ShowCursor returns the counter after the change, so two hides need two shows to get back to 0.
TEST_F(OsOffscreenState, CursorCounterShowsFromZeroUp) {
    EXPECT_EQ(ShowCursor(false), -1);
    EXPECT_EQ(ShowCursor(false), -2);
    EXPECT_EQ(ShowCursor(true), -1);
    EXPECT_EQ(ShowCursor(true), 0);
}

TEST_F(OsOffscreenState, MessageBoxesAreLoggedAndAnsweredOk) {
    EXPECT_EQ(OffscreenMessageBoxes().count, 0);
    EXPECT_EQ(MessageBox(nullptr, "first", "Caption", MB_OK), IDOK);
    const std::string longText(2100, 't');
    EXPECT_EQ(MessageBox(nullptr, longText.c_str(), "Shader error", MB_OK), IDOK);

    // The count covers both boxes, while the caption and text are those of the last one.
    const MessageBoxLog& log = OffscreenMessageBoxes();
    EXPECT_EQ(log.count, 2);
    EXPECT_STREQ(log.caption, "Shader error");
    // The text is cut to the log's buffer less its terminating zero. Taking the length from sizeof
    // keeps the check right if the buffer is resized.
    EXPECT_EQ(std::string(log.text), longText.substr(0, sizeof log.text - 1));
}

// A compiler's log of thousands of lines: the box keeps its first lines and
// says how many more there were; those go to stderr.
TEST_F(OsOffscreenState, MessageBoxShowsTheFirstLinesAndSendsTheRestToStderr) {
    // Above 30 lines the box holds 31: the first 30 and one that tells how many are left. For 5000
    // lines it must say 4970 more.
    const struct {
        int lines;
        bool endsWithNewline;
        int shownLines;
    } cases[] = {{30, true, 30}, {30, false, 30}, {31, true, 31}, {5000, true, 31}, {100, false, 31}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.lines) + (c.endsWithNewline ? " lines + newline" : " lines"));
        std::string text;
        for (int i = 1; i <= c.lines; ++i) {
            text += "shader.hlsl(" + std::to_string(i) + "): error";
            if (i < c.lines || c.endsWithNewline) text += '\n';
        }
        testing::internal::CaptureStderr();
        MessageBox(nullptr, text.c_str(), "Error", MB_OK);
        const std::string stderrText = testing::internal::GetCapturedStderr();
        const std::string shown = OffscreenMessageBoxes().text;
        if (c.lines <= 30) {
            EXPECT_EQ(shown, text);
            continue;
        }
        const std::string last = "shader.hlsl(" + std::to_string(c.lines) + "): error";
        EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n') + 1, c.shownLines) << shown;
        EXPECT_EQ(shown.find("shader.hlsl(31)"), std::string::npos);
        EXPECT_NE(shown.find("and " + std::to_string(c.lines - 30) + " more lines, written to stderr"),
                  std::string::npos) << shown;
        EXPECT_NE(stderrText.find("shader.hlsl(31): error"), std::string::npos);
        EXPECT_NE(stderrText.find(last), std::string::npos);
        // A second copy of the 5000 lines would add over 100,000 bytes, far beyond the 2000
        // allowed for other wording.
        EXPECT_LT(stderrText.size(), text.size() + 2000);  // the lines once, not twice
    }
}

// A plain TEST, since these calls are made without Init.
TEST(OsModule, OnlyTheProgramHasAHandle) {
    EXPECT_NE(GetModuleHandle(nullptr), nullptr);
    EXPECT_EQ(GetModuleHandle("other.dll"), nullptr);
}

}  // namespace
