// Live reload for the development build: every shader set is compiled from
// its plain source and recorded with what built it; the source and picture
// folders of the runtime tree are watched, and a changed file is loaded again
// between frames (a saved include: the sets of every source that includes
// it). A source that fails keeps the sets' last good shaders and leaves its
// first error line for the overlay until it compiles again; a picture that
// fails to load keeps the last good picture the same way.
//
// Nothing here allocates while no file changes: the watch is read into a
// fixed buffer, and the problems are fixed records.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/workbench.h"
#include "commands/executor.h"
#include "gfx/renderer.h"
#include "gfx/shader_reload.h"
#include "gfx/shader_set.h"
#include "gfx/textures.h"
#include "platform/os/os.h"
#include "post/post_processor.h"
#include "script/demo_script.h"

namespace {

struct RecordedSet {
    ShaderSet* set;
    ShaderRecipe recipe;
};

std::vector<RecordedSet> recordedSets;  // every set built since BeginLiveReload
os::FileWatch* watch = nullptr;
const char* const kWatchedFolders[] = {"Shaders", "Data", "Data/pictures"};

void Record(ShaderSet* set, const ShaderRecipe& recipe) { recordedSets.push_back({set, recipe}); }

// The program's file name with '/' for '\' ("Shaders\Bloom.hlsl").
bool SameFile(const char* programName, const char* path) {
    for (; *programName && *path; ++programName, ++path) {
        const char a = *programName == '\\' ? '/' : *programName;
        if (a != *path) return false;
    }
    return *programName == *path;
}

void Clear(const char* file) {
    Workbench& w = workbench;
    for (int i = 0; i < w.problemCount; ++i) {
        if (std::strcmp(w.problems[i].file, file) != 0) continue;
        w.problems[i] = w.problems[w.problemCount - 1];
        w.problemCount -= 1;
        return;
    }
}

void Report(const char* file, const std::string& line) {
    os::OutputDebugString(("reload: " + line + "\n").c_str());
    Workbench& w = workbench;
    Clear(file);
    if (w.problemCount == maxReloadProblems) return;
    ReloadProblem& problem = w.problems[w.problemCount++];
    std::snprintf(problem.file, sizeof problem.file, "%s", file);
    std::snprintf(problem.line, sizeof problem.line, "%s", line.c_str());
}

// Builds again every set made from sourcePath; true when one was. The first
// error is shown under sourcePath until it builds again.
bool RebuildSource(const char* sourcePath) {
    bool used = false;
    std::string error, firstError;
    for (RecordedSet& recorded : recordedSets) {
        if (!SameFile(recorded.recipe.sourcePath, sourcePath)) continue;
        used = true;
        // Each set keeps its own last good shaders; the first error is shown.
        if (!RebuildShaderSet(*recorded.set, recorded.recipe, &error) && firstError.empty())
            firstError = error;
    }
    if (!used) return false;
    if (firstError.empty()) {
        Clear(sourcePath);
    } else {
        Report(sourcePath, firstError);
    }
    return true;
}

// Whether the source at sourcePath includes path, directly or not.
bool Includes(const char* sourcePath, const char* path) {
    ExpandedShader source;
    ReadShaderSource(sourcePath, &source);  // lists the includes read before any failure
    for (const std::string& file : source.files)
        if (file == path) return true;
    return false;
}

// A saved source builds its own sets again; a saved include, the sets of
// every source that includes it.
bool ReloadShaders(const char* path) {
    std::vector<std::string> sources;
    for (const RecordedSet& recorded : recordedSets) {
        std::string source = recorded.recipe.sourcePath;
        std::replace(source.begin(), source.end(), '\\', '/');
        if (std::find(sources.begin(), sources.end(), source) != sources.end()) continue;
        if (source == path || Includes(source.c_str(), path)) sources.push_back(source);
    }
    for (const std::string& source : sources) RebuildSource(source.c_str());
    return !sources.empty();
}

// The picture slot the show loads from path, or -1.
int PictureSlot(const char* path) {
    const std::string narrow = path;
    const std::wstring wide(narrow.begin(), narrow.end());  // the show's paths are ASCII
    for (int slot = 0; slot < showPictureCount; ++slot)
        if (ShowPicturePath(slot) == wide) return slot;
    return -1;
}

bool ReloadPicture(const char* path) {
    bool loaded;
    if (std::strcmp(path, "Data/PardelGrain5.png") == 0) {
        loaded = postProcessor.loadGrain();
    } else {
        const int slot = PictureSlot(path);
        if (slot < 0) return false;
        const std::string narrow = path;
        const std::wstring wide(narrow.begin(), narrow.end());
        gpu::Ptr<gpu::ShaderResourceView> fresh;
        PictureInk ink;
        loaded = LoadPictureTexture(wide.c_str(), &fresh, &ink) == 0 && fresh;
        if (loaded) {
            pictureSlots[slot] = std::move(fresh);
            pictureInk[slot] = ink;
        }
    }
    if (loaded) {
        Clear(path);
    } else {
        Report(path, std::string(path) + ": not reloaded; kept the last good picture");
    }
    return true;
}

}  // namespace

void BeginLiveReload() {
    recordedSets.clear();
    recordedSets.reserve(64);
    shaderLoading = {true, Record};
    workbench.problemCount = 0;
    workbench.reloads = 0;
    workbench.watchNote[0] = '\0';
}

bool ReloadFile(const char* path) {
    const bool used = std::strncmp(path, "Shaders/", 8) == 0 ? ReloadShaders(path) : ReloadPicture(path);
    if (used) workbench.reloads += 1;
    return used;
}

void StartWatching() {
    os::CloseFileWatch(watch);
    watch = os::WatchFolders(kWatchedFolders, int(std::size(kWatchedFolders)));
    if (!watch) os::OutputDebugString("reload: the runtime tree's folders cannot be watched\n");
}

// A watched folder replaced as a whole (git checkout, some editors) is
// watched anew; its files follow as changed files and are reloaded.
void NoteReplacedFolder(const char* folder) {
    std::snprintf(workbench.watchNote, sizeof workbench.watchNote,
                  "%s replaced: watching the new folder", folder);
    os::OutputDebugString(("reload: " + std::string(workbench.watchNote) + "\n").c_str());
}

void ReloadChangedFiles() {
    char path[512];
    while (os::NextChangedFile(watch, path, sizeof path)) {
        const size_t length = std::strlen(path);
        if (length > 0 && path[length - 1] == '/') NoteReplacedFolder(path);
        else ReloadFile(path);
    }
}

void StopWatching() {
    os::CloseFileWatch(watch);
    watch = nullptr;
    recordedSets.clear();
    shaderLoading = {};
}
