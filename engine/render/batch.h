// The textured-triangle batch shared by sprites, particles, 3D text and the canvas, and
// the canvas geometry (rounded panels, horizontal/vertical/radial fills, text) built on it.
#pragma once
#include <array>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/glyph_atlas.h"

namespace junk {
struct UIDrawItem;
}

namespace junk::render {

struct BatchVertex {
  float x, y, z;
  float u, v;
  float r, g, b, a;
};

class Batch {
 public:
  std::vector<BatchVertex> vertices;
  void Clear() { vertices.clear(); }
  void Vertex(Vec3 p, Vec2 uv, const Color& c) { vertices.push_back({p.x, p.y, p.z, uv.x, uv.y, c.r, c.g, c.b, c.a}); }
  void Triangle(Vec3 a, Vec2 ua, Vec3 b, Vec2 ub, Vec3 c, Vec2 uc, const Color& col);
  /// A quad from four corners (bottom-left, bottom-right, top-right, top-left) and a UV box.
  void Quad(const std::array<Vec3, 4>& p, Vec4 uv, const Color& c);
};

/// Maps a point of a graphic's own rectangle (0..width, 0..height) to the screen through
/// its corners, so rotated and scaled graphics come out right.
struct RectFrame {
  Vec2 origin, xAxis, yAxis;  // unit vectors times 1 pixel of the rectangle
  float width = 0, height = 0;
  static RectFrame From(const std::array<Vec2, 4>& corners);
  Vec3 At(float x, float y) const {
    Vec2 p = origin + xAxis * x + yAxis * y;
    return {p.x, p.y, 0};
  }
};

/// Appends an image: plain, rounded (radius in pixels), or filled per its fill settings.
/// `uv` is the picture's box in the atlas (white for plain panels).
void AppendImage(Batch& out, const UIDrawItem& item, Vec4 uv);
/// Appends a text label laid out in the item's rectangle with its alignment.
void AppendText(Batch& out, const UIDrawItem& item, const GlyphAtlas& atlas);
/// Appends laid-out text whose block's top-left is at `topLeft` (screen pixels, y up).
void AppendTextAt(Batch& out, const TextLayout& layout, Vec2 topLeft, float alignX, const Color& c);

/// The polygon (in rectangle space) that a radial fill covers, as a fan around its first point.
std::vector<Vec2> RadialFillFan(float width, float height, int method, int origin, float amount, bool clockwise);

}  // namespace junk::render
