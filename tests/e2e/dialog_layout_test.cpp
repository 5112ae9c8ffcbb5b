// The setup dialog as GTK lays it out on a virtual display, at GDK_SCALE 1
// and 2: each visible item's rectangle on the screen (os::GetDlgItemRect,
// the combo box closed), read when Run is pressed. No two overlap, and each
// label is level with the field it names.
//
// GTK reads GDK_SCALE once, when it starts, so each scale shows the dialog
// in a child process of its own, which writes the rectangles to a pipe.

#include <cstring>
#include <map>
#include <sstream>

#include "app/setup_dialog.h"
#include "app/settings.h"
#include "app/shell.h"
#include "e2e/real_window.h"
#include "platform/os/dialog.h"

namespace {

struct Shown {
    int index;  // in the template
    os::Rect rect;
};

int rectsOut = -1;  // the child's end of the pipe

// The setup dialog's own procedure, which first writes where every visible
// item is when Run is pressed.
intptr_t RecordingProc(os::Dialog* dialog, uint32_t message, os::WParam wParam, os::LParam lParam) {
    if (message == os::WM_COMMAND && (wParam & 0xFFFF) == os::IDOK) {
        std::string lines;
        for (int i = 0; i < setupDialogTemplate.itemCount; ++i) {
            os::Rect r{};
            if (os::GetDlgItemRect(dialog, i, &r))
                lines += std::to_string(i) + " " + std::to_string(r.left) + " " +
                         std::to_string(r.top) + " " + std::to_string(r.right) + " " +
                         std::to_string(r.bottom) + "\n";
        }
        if (write(rectsOut, lines.data(), lines.size()) != ssize_t(lines.size())) _exit(3);
    }
    return SetupDialogProc(dialog, message, wParam, lParam);
}

// In the child: the dialog on `display` at `scale`; exits 0 after Run.
[[noreturn]] void ShowDialog(const std::string& display, const char* scale) {
    setenv("DISPLAY", display.c_str(), 1);
    setenv("GDK_SCALE", scale, 1);
    unsetenv("GDK_DPI_SCALE");
    displaySettings = {1280, 720, 32, 1, 0};  // windowed: the check box ticked
    if (!os::Init(os::Backend::windowed)) _exit(4);
    const intptr_t result = os::DialogBoxParam(os::GetModuleHandle(nullptr), &setupDialogTemplate,
                                               nullptr, RecordingProc, 0);
    os::Shutdown();
    _exit(result == 1 ? 0 : 5);
}

bool Overlap(const os::Rect& a, const os::Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::string Describe(const Shown& s) {
    const os::DialogItem& item = setupDialogTemplate.items[s.index];
    std::ostringstream out;
    out << "item " << s.index << " (" << (item.text ? item.text : "id " + std::to_string(item.id))
        << ") at " << s.rect.left << "," << s.rect.top << " to " << s.rect.right << ","
        << s.rect.bottom;
    return out.str();
}

int IndexOf(const char* text, int id) {
    for (int i = 0; i < setupDialogTemplate.itemCount; ++i) {
        const os::DialogItem& item = setupDialogTemplate.items[i];
        if (text ? item.text && std::strcmp(item.text, text) == 0 : item.id == id) return i;
    }
    return -1;
}

class DialogLayout : public RealWindow, public ::testing::WithParamInterface<const char*> {
protected:
    int DisplayNumber() const override { return 600 + getpid() % 300; }

    // The rectangles the dialog reports at the parameter's scale.
    std::vector<Shown> ShowAndRead() {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) return {};
        program = fork();
        if (program == 0) {
            close(pipeEnds[0]);
            rectsOut = pipeEnds[1];
            ShowDialog(display, GetParam());
        }
        close(pipeEnds[1]);
        const std::string dialog = WaitForWindow("Morvane");
        EXPECT_FALSE(dialog.empty()) << "no setup dialog";
        Shell("xdotool windowactivate --sync " + dialog + " key Return", display);
        std::string text;
        char buffer[512];
        for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, size_t(n));
        close(pipeEnds[0]);
        const int status = WaitFor(program, 10s);
        program = -1;
        EXPECT_EQ(status, 0) << "the dialog did not end with Run";
        std::vector<Shown> shown;
        std::istringstream in(text);
        Shown s{};
        while (in >> s.index >> s.rect.left >> s.rect.top >> s.rect.right >> s.rect.bottom)
            shown.push_back(s);
        return shown;
    }
};

TEST_P(DialogLayout, VisibleItemsDoNotOverlapAndLabelsAreLevelWithTheirFields) {
    const std::vector<Shown> shown = ShowAndRead();
    int visible = 0;
    for (int i = 0; i < setupDialogTemplate.itemCount; ++i)
        visible += (setupDialogTemplate.items[i].style & os::WS_VISIBLE) != 0;
    ASSERT_EQ(int(shown.size()), visible) << "a visible item has no rectangle, or a hidden one has";

    std::map<int, os::Rect> at;
    for (const Shown& s : shown) {
        EXPECT_GT(s.rect.right, s.rect.left) << Describe(s);
        EXPECT_GT(s.rect.bottom, s.rect.top) << Describe(s);
        at[s.index] = s.rect;
    }
    for (size_t a = 0; a < shown.size(); ++a)
        for (size_t b = a + 1; b < shown.size(); ++b)
            EXPECT_FALSE(Overlap(shown[a].rect, shown[b].rect))
                << Describe(shown[a]) << " overlaps " << Describe(shown[b]);

    // A label and its field share a middle line, to a device pixel a scale.
    const int slack = std::atoi(GetParam());
    const struct {
        const char* label;
        int field;
    } pairs[] = {{"Resolution:", idResolution}, {"Windowed", idWindowed}};
    for (const auto& pair : pairs) {
        const int label = IndexOf(pair.label, 0), field = IndexOf(nullptr, pair.field);
        ASSERT_TRUE(at.count(label) && at.count(field)) << pair.label;
        const int labelMiddle = at[label].top + at[label].bottom;  // twice the middle
        const int fieldMiddle = at[field].top + at[field].bottom;
        EXPECT_LE(std::abs(labelMiddle - fieldMiddle), 2 * slack)
            << pair.label << " is not level with its field: " << Describe({label, at[label]})
            << ", " << Describe({field, at[field]});
    }
}

INSTANTIATE_TEST_SUITE_P(GdkScale, DialogLayout, ::testing::Values("1", "2"),
                         [](const auto& info) { return std::string("x") + info.param; });

}  // namespace
