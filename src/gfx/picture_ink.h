// Where a picture holds ink: the rectangles outside which it is wholly
// transparent, so that a picture drawn alpha-blended may be drawn as those
// rectangles alone. Worked out once, from the pixels a texture is made of.
#pragma once

#include "platform/picture/picture.h"

struct PictureInk {
    static constexpr int maxRects = 12;
    struct Rect {
        float uLeft, vTop, uRight, vBottom;  // texture units, 0..1
    };
    // True: draw the whole picture (it has no clear area worth leaving out,
    // or its ink takes more rectangles than maxRects, or it is not known).
    bool whole = true;
    int count = 0;  // rects used when not whole; none for a clear picture
    Rect rects[maxRects];
};

// Texels within inkMargin of a texel with any alpha count as ink: a bilinear
// read outside every rectangle then weighs only transparent texels, whatever
// the picture's size on screen and a little rounding of where it lands.
constexpr int inkMargin = 2;
// Ink is looked for in square blocks of inkBlock texels: a picture's clear
// windows and its surroundings are left out, its small clear gaps (sprocket
// holes, the insides of glyphs) are drawn, since a rectangle more costs more
// than the few pixels it would spare.
constexpr int inkBlock = 16;

// The rectangles are whole blocks (cut at the picture's edges), joined
// along each row of blocks and down the rows where the same columns are
// inked; they do not overlap. A picture with no clear block is drawn whole.
PictureInk InkOf(const picture::Image& image);
