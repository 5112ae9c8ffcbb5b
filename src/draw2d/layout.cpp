/*
 * Cuts the area outside a box into at most four rectangles.
 */
#include "draw2d/layout.h"

int PartsAround(PixelSpan columns, PixelSpan rows, int32_t width, int32_t height, gpu::Rect (&around)[4]) {
    // The side parts take the full height, so corners are covered once.
    const gpu::Rect parts[] = {{0, 0, columns.left, height},
                               {columns.right, 0, width, height},
                               {columns.left, 0, columns.right, rows.left},
                               {columns.left, rows.right, columns.right, height}};
    int count = 0;
    // A box flush with an edge gets no part there.
    for (const gpu::Rect& part : parts)
        if (part.left < part.right && part.top < part.bottom) around[count++] = part;
    return count;
}
