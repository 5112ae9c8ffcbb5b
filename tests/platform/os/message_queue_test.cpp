// The message queue on the offscreen backend: peeking and its filters, the
// quit message, translation, and a frame loop like the program's driven by
// injected keys and closes.
#include "offscreen_fixture.h"

namespace {

using namespace os;
using os_test::Offscreen;

// The value of Win32's WM_USER, where the range for a program's own messages begins.
constexpr uint32_t kUser = 0x0400;
// The Win32 key code for the right shift key alone; the queue is expected to report it as plain
// VK_SHIFT.
constexpr int kRightShift = 0xA1;

using OsMessageQueue = Offscreen;

TEST_F(OsMessageQueue, PeekTakesOneMessageAtATimeInOrderAndNoRemoveLeavesIt) {
    // wParam serves as a serial number, to show the order in which the messages come out.
    for (WParam i = 0; i < 3; ++i) ASSERT_TRUE(PostMessage(nullptr, kUser, i, 0));

    Message message{};
    // A range of 0 to 0 means no range filter, as in Win32.
    ASSERT_TRUE(PeekMessage(&message, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(message.wParam, 0u);
    for (WParam i = 0; i < 3; ++i) {
        ASSERT_TRUE(PeekMessage(&message, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(message.message, kUser);
        EXPECT_EQ(message.wParam, i);
    }
    // Three posted and three taken: the peek that left its message in place added no copy.
    EXPECT_FALSE(PeekMessage(&message, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(OsMessageQueue, QuitComesOnceAfterEarlierMessagesWithItsCode) {
    // Posted first but expected last: quit waits until the ordinary messages are gone, so the
    // message posted after it is still delivered.
    PostQuitMessage(7);
    ASSERT_TRUE(PostMessage(nullptr, kUser, 1, 0));

    std::vector<Message> messages = Drain();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].message, kUser);
    EXPECT_EQ(messages[1].message, WM_QUIT);
    EXPECT_EQ(messages[1].wParam, 7u);
    EXPECT_EQ(messages[1].window, nullptr);

    // Left in place by PM_NOREMOVE, gone once removed.
    PostQuitMessage(3);
    Message message{};
    ASSERT_TRUE(PeekMessage(&message, nullptr, 0, 0, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessage(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.wParam, 3u);
    EXPECT_FALSE(PeekMessage(&message, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(OsMessageQueue, FiltersSelectByWindowAndMessageRange) {
    Window* window = MakeWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(PostMessage(nullptr, kUser, 0, 0));
    ASSERT_TRUE(PostMessage(window, kUser + 1, 0, 0));
    ASSERT_TRUE(PostMessage(nullptr, kUser + 2, 0, 0));

    struct Case {
        Window* window;
        uint32_t min, max;
        uint32_t expected;  // 0: nothing matches
    };
    // A null window matches messages of any window, which is why the fourth row finds the one
    // posted to the window. The fifth finds nothing, because that window's only posted message is
    // kUser + 1, just below the range.
    const Case cases[] = {
        {nullptr, 0, 0, kUser},
        {window, 0, 0, kUser + 1},
        {nullptr, kUser + 2, kUser + 2, kUser + 2},
        {nullptr, kUser + 1, kUser + 5, kUser + 1},
        {window, kUser + 2, kUser + 5, 0},
        {nullptr, WM_KEYDOWN, WM_KEYUP, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "filter " << c.min << ".." << c.max
                                        << (c.window ? " window" : ""));
        Message message{};
        // PM_NOREMOVE leaves all three messages queued, so the rows do not depend on each other.
        bool found = PeekMessage(&message, c.window, c.min, c.max, PM_NOREMOVE);
        EXPECT_EQ(found, c.expected != 0);
        if (found) {
            EXPECT_EQ(message.message, c.expected);
        }
    }
}

TEST_F(OsMessageQueue, QuitIgnoresTheRangeFilterButNotAWindowFilter) {
    Window* window = MakeWindow();
    ASSERT_NE(window, nullptr);
    PostQuitMessage(0);
    Message message{};
    // The quit message belongs to no window, so a peek for one window does not see it.
    EXPECT_FALSE(PeekMessage(&message, window, 0, 0, PM_NOREMOVE));
    // A range that names only WM_KEYDOWN still yields WM_QUIT, so a loop that filters by message
    // can also learn that it should end.
    ASSERT_TRUE(PeekMessage(&message, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));
    EXPECT_EQ(message.message, WM_QUIT);
}

TEST_F(OsMessageQueue, MessagesCarryTheTickCountTheyWereQueuedAt) {
    SetTickCount(1234);
    ASSERT_TRUE(PostMessage(nullptr, kUser, 0, 0));
    AdvanceTickCount(10);
    Message message{};
    ASSERT_TRUE(PeekMessage(&message, nullptr, 0, 0, PM_REMOVE));
    // The time is set on posting, not on removal, which would give 1244.
    EXPECT_EQ(message.time, 1234u);
}

TEST_F(OsMessageQueue, TranslateQueuesTheCharacterOfATypingKeyNext) {
    struct Case {
        // Letter and digit keys use the code of the capital letter or digit, so 'A' is the key and
        // 'a' the character it types without shift.
        int key;
        bool shift;
        WParam character;  // 0: none
    };
    const Case cases[] = {
        {'A', false, 'a'},        {'A', true, 'A'},         {'7', false, '7'},
        {VK_SPACE, false, ' '},   {VK_RETURN, false, '\r'}, {VK_ESCAPE, false, 0x1B},
        {VK_F1, false, 0},        {VK_LEFT, false, 0},
    };
    Window* window = MakeWindow();
    ASSERT_NE(window, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << (c.shift ? " with shift" : ""));
        // Shift is already up again when the key's message is translated: the
        // character still follows the shift state the key was pressed with.
        if (c.shift) InjectKey(VK_SHIFT, true);
        InjectKey(c.key, true);
        InjectKey(c.key, false);
        if (c.shift) InjectKey(VK_SHIFT, false);

        Message down{};
        // Skips the shift key's own message. The press was queued before the release, so the first
        // message with this key code must be the key going down.
        do {
            ASSERT_TRUE(PeekMessage(&down, nullptr, 0, 0, PM_REMOVE));
        } while (down.wParam != static_cast<WParam>(c.key));
        ASSERT_EQ(down.message, WM_KEYDOWN);
        // True for F1 and the arrow as well, which type nothing: the result does not tell whether
        // a character was queued.
        EXPECT_TRUE(TranslateMessage(&down));

        // The release is already queued by now, so the character must be put in front of it. With
        // no character, the release itself comes next.
        Message next{};
        ASSERT_TRUE(PeekMessage(&next, nullptr, 0, 0, PM_REMOVE));
        if (c.character) {
            EXPECT_EQ(next.message, WM_CHAR);
            EXPECT_EQ(next.wParam, c.character);
            EXPECT_EQ(next.window, window);
        } else {
            EXPECT_EQ(next.message, WM_KEYUP);
        }
        // Clears the releases still queued, which the next row would otherwise meet first.
        Drain();
    }
}

TEST_F(OsMessageQueue, InjectedKeysReachTheWindowWithWin32KeyData) {
    Window* window = MakeWindow();
    ASSERT_NE(window, nullptr);
    InjectKey('Q', true);
    InjectKey('Q', true);  // held: auto-repeat
    InjectKey('Q', false);
    InjectKey(kRightShift, true);

    std::vector<Message> messages = Drain();
    ASSERT_EQ(messages.size(), 4u);
    // In Win32 key data, bit 30 says the key was down before and bit 31 that it is being released;
    // the low bits hold the repeat count. The release of Q, with count 1, is therefore 0xC0000001.
    const LParam previousDown = LParam{1} << 30, released = LParam{1} << 31;
    const struct {
        uint32_t message;
        WParam key;
        LParam lParam;
    } expected[] = {
        {WM_KEYDOWN, 'Q', 1},
        {WM_KEYDOWN, 'Q', 1 | previousDown},
        {WM_KEYUP, 'Q', 1 | previousDown | released},
        {WM_KEYDOWN, VK_SHIFT, 1},
    };
    // The size was asserted to be 4 above, which keeps expected[i] in range.
    for (size_t i = 0; i < messages.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(messages[i].window, window);
        EXPECT_EQ(messages[i].message, expected[i].message);
        EXPECT_EQ(messages[i].wParam, expected[i].key);
        EXPECT_EQ(messages[i].lParam, expected[i].lParam);
    }
}

TEST_F(OsMessageQueue, ProgramLoopQuitsOnEscapeAndOnCloseOnly) {
    struct Case {
        const char* name;
        std::vector<int> keys;  // pressed and released in turn
        bool close;
        bool quits;
    };
    const Case cases[] = {
        {"escape", {VK_ESCAPE}, false, true},
        {"other keys", {'A', VK_SPACE, VK_F1, VK_RETURN, VK_LEFT}, false, false},
        {"keys then escape", {'W', 'S', VK_ESCAPE}, false, true},
        {"close", {}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window* window = MakeWindow();
        ASSERT_NE(window, nullptr);
        // A frame with no input yet must not quit, so a quit seen later comes from this row's keys
        // or close.
        ASSERT_FALSE(PumpFrame().has_value());
        for (int key : c.keys) {
            InjectKey(key, true);
            InjectKey(key, false);
        }
        if (c.close) InjectClose(window);

        // One frame must work through all the keys injected above: in the third row, escape comes
        // after two other keys.
        std::optional<WParam> quit = PumpFrame();
        EXPECT_EQ(quit.has_value(), c.quits);
        if (quit) {
            EXPECT_EQ(*quit, 0u);
        }
        // The quit was taken by the frame before, so it must not be reported a second time.
        EXPECT_FALSE(PumpFrame().has_value());
        DestroyWindow(window);
        // Empties the queue, so nothing from this row or its window reaches the next.
        Drain();
    }
}

}  // namespace
