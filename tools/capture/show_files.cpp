// The shader sets, fonts and pictures of the show checked after the start-up.

#include "show_files.h"

#include <cstring>
#include <map>

#include "app/shell.h"
#include "commands/executor.h"
#include "draw2d/draw2d.h"
#include "draw2d/fonts.h"
#include "gfx/program_shaders.h"
#include "gfx/shader_set.h"
#include "post/effect_table.h"
#include "post/post_processor.h"
#include "script/demo_script.h"

namespace {

struct NotedSet {
    // Not owned. Its shaders are looked at only in MissingShowFiles, so the set has to live until
    // then; the strings are copies.
    const ShaderSet* set;
    std::string source, pixelEntry;
};
std::vector<NotedSet> notedSets;

void NoteSet(ShaderSet* set, const ShaderRecipe& recipe) {
    notedSets.push_back({set, recipe.sourcePath, recipe.pixelEntry});
}

// The sets a missing one of does not change the show's frames.
bool Counts(const NotedSet& noted) {
    if (noted.source == programShaders::kBloomSource) return false;
    // A row without a steady entry is skipped first, as comparing a string with a null pointer is
    // undefined.
    for (const postEffects::Row& row : postEffects::rows)
        if (row.steady.pixelEntry && noted.pixelEntry == row.steady.pixelEntry) return false;
    return true;
}

// A source's packed file as it is opened: the extension ".shader", '/'.
std::string PackedFile(std::string source) {
    // For example, a\b.hlsl becomes a/b.shader; a name without a dot just gets the extension
    // added.
    for (char& c : source) c = c == '\\' ? '/' : c;
    const size_t dot = source.rfind('.');
    return (dot == std::string::npos ? source : source.substr(0, dot)) + ".shader";
}

std::string Narrow(const std::wstring& wide) {
    std::string text;
    // Characters outside ASCII become '?', so the result suits messages, not opening files.
    for (const wchar_t c : wide) text += c < 128 ? char(c) : '?';
    return text;
}

}  // namespace

void WatchShowFiles() {
    notedSets.clear();
    // Has to be set before the start-up loads its shaders: a set loaded earlier is never noted and
    // so cannot be reported.
    shaderLoading.loaded = NoteSet;
}

std::vector<std::string> MissingShowFiles() {
    std::vector<std::string> lines;
    std::map<std::string, std::string> setsOf;  // a packed file: its sets that failed
    for (const NotedSet& noted : notedSets) {
        // A set counts as made only with both its vertex and its pixel shader; a null set is a
        // failed one.
        if (!Counts(noted) || (noted.set && noted.set->vertexShader && noted.set->pixelShader))
            continue;
        std::string& entries = setsOf[PackedFile(noted.source)];
        // Failed sets of one file share a line, with their entries joined by commas; the map also
        // puts the lines in file order.
        entries += (entries.empty() ? "" : ", ") + noted.pixelEntry;
    }
    for (const auto& [file, entries] : setsOf)
        lines.push_back(file + ": its shader sets " + entries + " cannot be made");
    for (const ShowFont& font : kShowFonts)
        if (!draw2d.fontSlots[font.flags & fontSlotMask].atlas)
            lines.push_back(std::string("Data/") + font.file + ": the font cannot be made");
    if (!postProcessor.grainView) lines.push_back(std::string(kGrainPicture) + ": the picture cannot be made");
    // Empties the queue first, or a picture still waiting in it would be reported as missing
    // below.
    while (LoadNextQueuedPicture()) {
    }
    for (int slot = 0; slot < showPictureCount; ++slot)
        if (!pictureSlots[slot]) lines.push_back(Narrow(ShowPicturePath(slot)) + ": the picture cannot be made");
    return lines;
}
