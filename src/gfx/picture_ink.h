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
// Clear runs narrower than this (sprocket holes, the gaps of a glyph) are
// drawn: a rectangle more costs more than the few pixels it would spare.
constexpr int inkMinClearRun = 16;

// Rows that leave the same runs clear form one band; the ink of a band is
// the runs between its clear ones, and a band's rectangle joins the one
// above it when both span the same texels. The rectangles do not overlap.
PictureInk InkOf(const picture::Image& image);
