// The party archive as an organiser gets it: unpacked into a folder whose
// path has spaces, every program in it imports only what a fresh Windows
// has (plus OpenGL and the mpg123 DLL beside it), and the show runs from
// there in a wine prefix made for it alone.

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>

#include "windows/e2e/wine_program.h"

namespace winshow {
namespace {

// DLLs of a fresh 64-bit Windows 10 that the build's programs may import.
const std::set<std::string> kSystemDlls = {
    "advapi32.dll", "bcrypt.dll",   "cfgmgr32.dll", "comctl32.dll", "comdlg32.dll",
    "dwmapi.dll",   "gdi32.dll",    "imm32.dll",    "kernel32.dll", "msvcrt.dll",
    "ole32.dll",    "oleaut32.dll", "setupapi.dll", "shell32.dll",  "shlwapi.dll",
    "user32.dll",   "uxtheme.dll",  "version.dll",  "winmm.dll",    "ws2_32.dll",
};

// The DLLs a program imports, lower case, from objdump's private headers.
std::vector<std::string> Imports(const fs::path& file) {
    std::vector<std::string> names;
    const std::string out = Shell("x86_64-w64-mingw32-objdump -p '" + file.string() +
                                      "' | sed -n 's/^[[:space:]]*DLL Name: //p'",
                                  ":0");
    std::istringstream lines(out);
    for (std::string name; std::getline(lines, name);) {
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        if (!name.empty()) names.push_back(name);
    }
    return names;
}

class Archive : public WineProgram {
protected:
    void TearDown() override {
        if (!prefix.empty())
            Shell("WINEPREFIX='" + prefix.string() + "' wineserver -k </dev/null >/dev/null", display);
        WineProgram::TearDown();
    }

    // Unpacks the archive under a path with spaces; the folder of brevantis.exe.
    fs::path Unpack() {
        const std::string zip = Env("BREVANTIS_WINDOWS_ZIP");
        EXPECT_TRUE(fs::exists(zip)) << "no archive at \"" << zip << "\" (scripts/windows makes it)";
        const fs::path into = Scratch("brevantis archive") / "Party Machine" / "Entries 2027";
        fs::create_directories(into);
        Shell("unzip -q '" + zip + "' -d '" + into.string() + "' && echo done", display);
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(into))
            if (e.path().filename() == "brevantis.exe") return e.path().parent_path();
        return {};
    }

    fs::path prefix;
};

TEST_F(Archive, ImportsOnlySystemDllsOpenGlAndTheMpg123DllBesideIt) {
    const fs::path dir = Unpack();
    ASSERT_FALSE(dir.empty()) << "brevantis.exe is in the archive";
    ASSERT_TRUE(fs::exists(dir / "libmpg123-0.dll"));
    int programs = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string(), ext = e.path().extension().string();
        if (ext != ".exe" && ext != ".dll") continue;
        ++programs;
        const std::vector<std::string> imports = Imports(e.path());
        EXPECT_FALSE(imports.empty()) << name << ": objdump read its imports";
        for (const std::string& dll : imports) {
            const bool beside = name == "brevantis.exe" && (dll == "opengl32.dll" || dll == "libmpg123-0.dll");
            EXPECT_TRUE(kSystemDlls.count(dll) || beside) << name << " imports " << dll;
        }
    }
    EXPECT_GE(programs, 2) << "brevantis.exe and libmpg123-0.dll";
}

TEST_F(Archive, RunsFromAFolderWithSpacesInAFreshPrefix) {
    const fs::path dir = Unpack();
    ASSERT_FALSE(dir.empty());
    ASSERT_TRUE(fs::exists(dir / "Data") && fs::exists(dir / "Shaders"));
    prefix = scratch / "wine prefix";
    fs::create_directories(prefix);
    programEnvironment = {"WINEPREFIX=" + prefix.string()};
    // The new prefix's own wineserver and services, started apart from the program.
    Shell("export WINEPREFIX='" + prefix.string() +
              "'; (wineserver -p; wine cmd /c exit) </dev/null >/dev/null 2>&1",
          display);
    ASSERT_TRUE(fs::exists(prefix / "system.reg") || fs::exists(prefix / "drive_c"));
    const std::string window = StartShowIn(dir);
    ASSERT_FALSE(window.empty()) << "no window titled \"Morvane - Brevantis\"";
    std::this_thread::sleep_for(1s);
    Shell("xdotool windowactivate --sync " + window + " key Escape", display);
    EXPECT_EQ(WaitFor(program, 20s), 0);
    program = -1;
}

}  // namespace
}  // namespace winshow
