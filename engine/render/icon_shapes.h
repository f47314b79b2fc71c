// The interface's icons as the glyph atlas draws them: the icon font's character for each icon
// and, for icons the font lacks (or when the font is missing), a shape of our own built from
// signed distances (discs, rounded boxes, strokes, polygons), so no icon is ever a blank.
#pragma once
#include <cstdint>

#include "engine/core/math.h"
#include "engine/ui/widgets.h"

namespace junk::render {

/// The character of the icon font (a solid icon set with an em of 1792 units) that shows
/// `icon`, or 0 where the font has none and the shape is always drawn.
char32_t IconFontCodePoint(Icon icon);

/// The signed distance from `p` to the icon's shape, in the shape's square [-1, 1]² (y up):
/// negative inside. The shapes keep a margin of about 0.08 from the square's edges.
float IconShapeDistance(Icon icon, Vec2 p);

/// Draws the shape into an 8-bit coverage bitmap of `side` x `side` pixels (row 0 at the top,
/// `stride` bytes a row), with a one-pixel soft edge.
void DrawIconShape(Icon icon, uint8_t* coverage, int stride, int side);

}  // namespace junk::render
