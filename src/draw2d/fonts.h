// Font loading: one TrueType file baked into one of draw2d's font slots (an
// R8 atlas and the records of the character codes 32..127), for DrawText.
// A slot's text is `pixelHeight` layout units high; it is baked at the pixel
// height the output asks for (FontBakeHeight: larger above 720 lines), into a
// 2048 x 2048 atlas, or a larger one only when the glyphs do not fit.
//
// Called at start-up on the render thread after Draw2DState::create, one load
// after another: all loads share one font-file buffer (1 MB) and one bake
// bitmap (2048 x 2048, grown for an atlas that needs more), allocated at the
// first load and kept for the run.
#pragma once

#include <cstdint>

constexpr uint32_t fontSlotMask = 0xFF;             // low 8 bits of the flags: the slot
constexpr uint32_t fontFromSystemDirectory = 0x100; // read from the system's fonts, not Data
constexpr int fontAtlasSize = 2048;                 // texels, both sides, where the glyphs fit
constexpr int fontAtlasLargest = 8192;              // texels, both sides: the largest atlas made
constexpr uint32_t fontFileBufferSize = 1048576;    // bytes; larger files are refused

// Loads "Data\" + fileName (or the system font directory + fileName) into
// slot flags & fontSlotMask, for text pixelHeight layout units high on an
// output of outputLines pixel rows (the letterbox's height). A file that
// cannot be opened, a slot number above 10, a path of 260 characters or more
// or a pixel height <= 0 leave the slot as it was. A file that is not a
// whole, readable TrueType font (larger than the buffer included) empties
// the slot: no atlas, zero records. Otherwise the slot gets a new atlas and
// records: the atlas is 2048 x 2048 where every glyph fits, else the first of
// 2048 x 4096, 4096 x 4096, 4096 x 8192 and 8192 x 8192 where they do;
// glyphs that fit none keep zero records. No result.
void LoadFont(const char* fileName, int32_t pixelHeight, uint32_t flags, float outputLines = 720);
