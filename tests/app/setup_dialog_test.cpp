// The setup dialog's procedure over scripted display-mode lists, on the
// offscreen backend where a test plays the user.

#include <gtest/gtest.h>

#include <vector>

#include "app/setup_dialog.h"
#include "app/settings.h"
#include "platform/os/dialog.h"

namespace {

using Modes = std::vector<os::DisplayMode>;

// The defaults match the 32-bit depth that SetUp puts in displaySettings, so a mode given by size
// alone passes the depth filter.
os::DisplayMode M(int w, int h, int bits = 32, int hz = 60) { return {w, h, bits, hz}; }

class SetupDialog : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(os::Init(os::Backend::offscreen));
        // displaySettings is global and a Run writes to it, so each test starts again from 1280 x
        // 720 at 32 bits with both boxes clear.
        displaySettings = {1280, 720, 32, 0, 0};
    }
    void TearDown() override { os::Shutdown(); }

    // Opens the dialog over the modes; `act` plays the user. Returns the result.
    int Open(Modes modes, std::function<void(os::Dialog*)> act) {
        os::SetOffscreenDisplayModes(std::move(modes));
        // The lambda holds act and this fixture by reference, so it is only good while Open is
        // running; RunSetupDialog below has to be called before Open returns.
        os::SetOffscreenDialogScript([&](os::Dialog* d) {
            // The three readings come before act, so they record what the dialog showed on
            // opening, not what the played user changed.
            count = int(os::SendDlgItemMessage(d, idResolution, os::CB_GETCOUNT, 0, 0));
            selected = int(os::SendDlgItemMessage(d, idResolution, os::CB_GETCURSEL, 0, 0));
            windowedTicked = int(os::SendDlgItemMessage(d, idWindowed, os::BM_GETCHECK, 0, 0));
            act(d);
        });
        return RunSetupDialog(os::GetModuleHandle(nullptr));
    }

    // Reads the program's own mode table rather than the combo box. Tests compare it alongside
    // count, which comes from the box, so that the two lists are held to the same length.
    std::vector<std::pair<int, int>> Listed() const {
        std::vector<std::pair<int, int>> list;
        for (int i = 0; i < modeCount; ++i) list.emplace_back(modeTable[i].width, modeTable[i].height);
        return list;
    }

    // -2 marks a value the script never recorded; it can't be mistaken for a count, an index or
    // CB_ERR.
    int count = -2, selected = -2, windowedTicked = -2;
};

void PressRun(os::Dialog* d) { os::PressDialogButton(d, os::IDOK); }

TEST_F(SetupDialog, ListsModesOfTheDepthInSystemOrderDroppingOnlyConsecutiveRepeats) {
    const struct {
        const char* what;
        Modes modes;
        std::vector<std::pair<int, int>> listed;
        int preselected;
    } cases[] = {
        {"order kept, not sorted", {M(1920, 1080), M(800, 600), M(1280, 720)},
         {{1920, 1080}, {800, 600}, {1280, 720}}, 2},
        {"refresh-rate repeats listed once", {M(800, 600, 32, 60), M(800, 600, 32, 75), M(1280, 720, 32, 60), M(1280, 720, 32, 75)},
         {{800, 600}, {1280, 720}}, 1},
        {"a returning resolution is listed again; the later one is preselected",
         {M(1280, 720), M(800, 600), M(1280, 720)}, {{1280, 720}, {800, 600}, {1280, 720}}, 2},
        {"other depths skipped", {M(640, 480, 16), M(1024, 768, 32), M(1280, 720, 8)}, {{1024, 768}}, 0},
        {"without 1280 x 720 the last item is preselected", {M(1024, 768), M(1600, 900)},
         {{1024, 768}, {1600, 900}}, 1},
        {"a repeat across a skipped depth still counts as consecutive", {M(800, 600), M(800, 600, 16), M(800, 600)},
         {{800, 600}}, 0},
    };
    for (const auto& c : cases) {
        // The previous case's Run stored its selected mode: the depth case, for example, leaves
        // 1024 x 768 behind. Without this reset the next case would open with that size instead of
        // 1280 x 720.
        displaySettings = {1280, 720, 32, 0, 0};
        EXPECT_EQ(Open(c.modes, PressRun), 1) << c.what;
        EXPECT_EQ(Listed(), c.listed) << c.what;
        EXPECT_EQ(count, int(c.listed.size())) << c.what;
        EXPECT_EQ(selected, c.preselected) << c.what;
    }
}

TEST_F(SetupDialog, TheListEndsAt4096Entries) {
    Modes modes;
    // Widths run from 640 to 5639 with no two alike, so dropping repeats can't shorten the list
    // and only the limit can.
    for (int i = 0; i < 5000; ++i) modes.push_back(M(640 + i, 480));
    Open(modes, PressRun);
    EXPECT_EQ(modeCount, 4096);
    EXPECT_EQ(count, 4096);
    // The first 4096 modes are the ones kept: the last entry is 4735 wide, and the 904 modes after
    // it are left out.
    EXPECT_EQ(modeTable[4095].width, 640 + 4095);
}

TEST_F(SetupDialog, RunWritesTheChoiceCancelKeepsTheDefaults) {
    const Modes modes = {M(800, 600), M(1280, 720), M(1920, 1080)};
    EXPECT_EQ(Open(modes, [](os::Dialog* d) {
                  // Index 2 is 1920 x 1080, while 1280 x 720 at index 1 is the default, so the
                  // checks below can tell a written choice from an untouched setting.
                  os::SendDlgItemMessage(d, idResolution, os::CB_SETCURSEL, 2, 0);
                  os::SendDlgItemMessage(d, idWindowed, os::BM_SETCHECK, os::BST_CHECKED, 0);
                  PressRun(d);
              }),
              1);
    EXPECT_EQ(displaySettings.width, 1920);
    EXPECT_EQ(displaySettings.height, 1080);
    EXPECT_EQ(displaySettings.windowed, 1);
    EXPECT_EQ(displaySettings.multisampling, 0);
    EXPECT_EQ(displaySettings.bitsPerPixel, 32);

    // The Run above left 1920 x 1080 windowed here; the defaults must be back before Cancel can be
    // shown to keep them.
    displaySettings = {1280, 720, 32, 0, 0};
    EXPECT_EQ(Open(modes, [](os::Dialog* d) {
                  // The user changes both the size and the box before cancelling, so a dialog that
                  // stored its controls on Cancel would fail the checks below.
                  os::SendDlgItemMessage(d, idResolution, os::CB_SETCURSEL, 0, 0);
                  os::SendDlgItemMessage(d, idWindowed, os::BM_SETCHECK, os::BST_CHECKED, 0);
                  os::PressDialogButton(d, os::IDCANCEL);
              }),
              0);
    EXPECT_EQ(displaySettings.width, 1280);
    EXPECT_EQ(displaySettings.windowed, 0);
}

TEST_F(SetupDialog, TheSettingsTickTheBoxesAndRunWithoutTouchingKeepsThem) {
    // Set after SetUp and before Open, since the dialog takes its opening ticks from the settings.
    displaySettings.windowed = 1;
    displaySettings.multisampling = 1;
    EXPECT_EQ(Open({M(1280, 720)}, PressRun), 1);
    EXPECT_EQ(windowedTicked, os::BST_CHECKED);
    EXPECT_EQ(displaySettings.windowed, 1);
    EXPECT_EQ(displaySettings.multisampling, 1) << "the hidden box keeps what the settings gave it";
}

TEST_F(SetupDialog, RunWithAnEmptyListKeepsTheDefaultSize) {
    // The only mode is 16-bit and the settings ask for 32, so the list comes out empty. Run still
    // returns 1, nothing is selected, and 640 x 480 must not reach the settings.
    EXPECT_EQ(Open({M(640, 480, 16)}, PressRun), 1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(selected, int(os::CB_ERR));
    EXPECT_EQ(displaySettings.width, 1280);
    EXPECT_EQ(displaySettings.height, 720);
}

TEST_F(SetupDialog, WithoutAScreenTheDialogCannotBeShown) {
    os::SetOffscreenDisplayModes({M(1280, 720)});
    // Called directly rather than through Open, so this test installs no script to play the user.
    // The result -1 is distinct from 1 for Run and 0 for Cancel.
    EXPECT_EQ(RunSetupDialog(os::GetModuleHandle(nullptr)), -1);
}

}  // namespace
