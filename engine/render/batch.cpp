// Canvas geometry: panels with rounded corners, the fill modes of images, and text labels.
#include "engine/render/batch.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/canvas.h"

namespace junk::render {

// Turns canvas images and text labels into plain triangles appended to a Batch, three vertices
// each with nothing shared between them. AppendImage and AppendText take a RectFrame from the
// item's corners, work out their shape in rectangle space with y up, and map the points to the
// screen through RectFrame::At. AppendTextAt skips the frame and only shifts the glyph quads.
// Nothing here clears the batch, so the order of calls is the order of the vertices.
void Batch::Triangle(Vec3 a, Vec2 ua, Vec3 b, Vec2 ub, Vec3 c, Vec2 uc, const Color& col) {
  Vertex(a, ua, col);
  Vertex(b, ub, col);
  Vertex(c, uc, col);
}

// uv.x, uv.y goes to p[0] and uv.z, uv.w to p[2], without the vertical flip that UVAt makes.
void Batch::Quad(const std::array<Vec3, 4>& p, Vec4 uv, const Color& c) {
  Vec2 u0{uv.x, uv.y}, u1{uv.z, uv.y}, u2{uv.z, uv.w}, u3{uv.x, uv.w};
  Triangle(p[0], u0, p[1], u1, p[2], u2, c);
  Triangle(p[0], u0, p[2], u2, p[3], u3, c);
}

// Only corners 0, 1 and 3 are read, so the shape is taken to be a parallelogram. A side of zero
// length gets a default axis, which avoids a division by zero.
RectFrame RectFrame::From(const std::array<Vec2, 4>& c) {
  RectFrame f;
  f.origin = c[0];
  Vec2 x = c[1] - c[0], y = c[3] - c[0];
  f.width = glm::length(x);
  f.height = glm::length(y);
  f.xAxis = f.width > 0 ? x / f.width : Vec2(1, 0);
  f.yAxis = f.height > 0 ? y / f.height : Vec2(0, 1);
  return f;
}

namespace {

// v is flipped because rectangle y runs up: fy 0 gives uv.w and fy 1 gives uv.y.
Vec2 UVAt(Vec4 uv, float fx, float fy) { return {Lerp(uv.x, uv.z, fx), Lerp(uv.w, uv.y, fy)}; }

/// A rounded rectangle [x0,x1]x[y0,y1] as a fan around its centre; UVs from the full box.
void RoundedRect(Batch& out, const RectFrame& f, float x0, float y0, float x1, float y1, float radius, Vec4 uv,
                 const Color& c) {
  auto uvOf = [&](Vec2 p) {
    return UVAt(uv, f.width > 0 ? p.x / f.width : 0, f.height > 0 ? p.y / f.height : 0);
  };
  // The radius is capped at half the shorter side so that corner arcs cannot overlap: a 100 by 20
  // box with radius 30 gets 10.
  float r = std::min({radius, (x1 - x0) * 0.5f, (y1 - y0) * 0.5f});
  if (r <= 0.5f) {
    Vec2 a{x0, y0}, b{x1, y0}, d{x1, y1}, e{x0, y1};
    out.Triangle(f.At(a.x, a.y), uvOf(a), f.At(b.x, b.y), uvOf(b), f.At(d.x, d.y), uvOf(d), c);
    out.Triangle(f.At(a.x, a.y), uvOf(a), f.At(d.x, d.y), uvOf(d), f.At(e.x, e.y), uvOf(e), c);
    return;
  }
  std::vector<Vec2> ring;
  // Segments per corner grow with the radius: 10 gives 5, while 40 would give 20 and is held at
  // 12.
  const int steps = std::clamp(static_cast<int>(r / 2), 4, 12);
  const Vec2 centres[4] = {{x1 - r, y0 + r}, {x1 - r, y1 - r}, {x0 + r, y1 - r}, {x0 + r, y0 + r}};
  for (int k = 0; k < 4; ++k) {
    float start = -kPi / 2 + static_cast<float>(k) * kPi / 2;
    // Both ends of each arc are included, so the straight sides appear when the last point of one
    // corner joins the first of the next.
    for (int s = 0; s <= steps; ++s) {
      float a = start + kPi / 2 * static_cast<float>(s) / static_cast<float>(steps);
      ring.push_back(centres[k] + Vec2(std::cos(a), std::sin(a)) * r);
    }
  }
  Vec2 mid{(x0 + x1) * 0.5f, (y0 + y1) * 0.5f};
  for (size_t i = 0; i < ring.size(); ++i) {
    Vec2 a = ring[i], b = ring[(i + 1) % ring.size()];
    out.Triangle(f.At(mid.x, mid.y), uvOf(mid), f.At(a.x, a.y), uvOf(a), f.At(b.x, b.y), uvOf(b), c);
  }
}

/// Where a ray from `c` along angle `a` leaves the rectangle [0,w]x[0,h].
Vec2 RayToEdge(Vec2 c, float a, float w, float h) {
  Vec2 d{std::cos(a), std::sin(a)};
  float t = 1e9f;
  // The nearest edge the ray heads for wins. The small threshold matters when the centre lies on
  // an edge or corner: the cosine of 90 degrees may come out slightly negative, and dividing by it
  // would give a distance of 0 and collapse the point onto the centre.
  if (d.x > 1e-6f) t = std::min(t, (w - c.x) / d.x);
  if (d.x < -1e-6f) t = std::min(t, -c.x / d.x);
  if (d.y > 1e-6f) t = std::min(t, (h - c.y) / d.y);
  if (d.y < -1e-6f) t = std::min(t, -c.y / d.y);
  if (t > 1e8f) t = 0;
  Vec2 p = c + d * t;
  return {std::clamp(p.x, 0.f, w), std::clamp(p.y, 0.f, h)};
}

}  // namespace

std::vector<Vec2> RadialFillFan(float w, float h, int method, int origin, float amount, bool clockwise) {
  amount = Clamp01(amount);
  // Wraps the origin into 0..3, negatives included, so it can index the tables below: -1 becomes
  // 3.
  origin = ((origin % 4) + 4) % 4;
  const float deg = kPi / 180;
  Vec2 centre{w * 0.5f, h * 0.5f};
  float start = 0, span = 360;  // clockwise: from `start` downward by `span`
  if (method == static_cast<int>(Image::FillMethod::Radial90)) {
    const Vec2 corners[4] = {{0, 0}, {0, h}, {w, h}, {w, 0}};
    const float starts[4] = {90, 0, -90, 180};
    centre = corners[origin];
    start = starts[origin];
    span = 90;
  } else if (method == static_cast<int>(Image::FillMethod::Radial180)) {
    const Vec2 mids[4] = {{w * 0.5f, 0}, {0, h * 0.5f}, {w * 0.5f, h}, {w, h * 0.5f}};
    const float starts[4] = {180, 90, 0, -90};
    centre = mids[origin];
    start = starts[origin];
    span = 180;
  } else {
    const float starts[4] = {-90, 0, 90, 180};
    start = starts[origin];
  }
  float a0, a1;  // sweep from a0 to a1 (a1 < a0 when clockwise)
  if (clockwise) {
    a0 = start * deg;
    a1 = (start - span * amount) * deg;
  } else {
    // Counterclockwise fills start at the far end of the same span. For Radial90 at origin 0 and
    // amount 0.5, clockwise runs from 90 down to 45 degrees, this one from 0 up to 45.
    a0 = (start - span) * deg;
    a1 = (start - span + span * amount) * deg;
  }
  std::vector<float> angles;
  const int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(a1 - a0) / (4 * deg))));
  for (int i = 0; i <= steps; ++i) angles.push_back(Lerp(a0, a1, static_cast<float>(i) / steps));
  // The rectangle's corners inside the sweep keep the fan's outline straight along the edges.
  const Vec2 corners[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  float lo = std::min(a0, a1), hi = std::max(a0, a1);
  for (const Vec2& k : corners) {
    Vec2 d = k - centre;
    // A corner that coincides with the centre has no direction, so it is skipped.
    if (glm::dot(d, d) < 1e-6f) continue;
    float a = std::atan2(d.y, d.x);
    // atan2 stays within half a turn of zero but the sweep may not, so whole turns are tried. A
    // full clockwise fill from -90 runs to -450 degrees, where a corner at 45 counts as -315.
    for (float turn : {-2 * kPi, 0.f, 2 * kPi, -4 * kPi, 4 * kPi})
      if (a + turn > lo && a + turn < hi) angles.push_back(a + turn);
  }
  // The corners were added last, so the angles are put back in sweep order; otherwise the fan
  // would fold over itself.
  if (clockwise) std::sort(angles.begin(), angles.end(), std::greater<float>());
  else std::sort(angles.begin(), angles.end());
  std::vector<Vec2> fan{centre};
  if (amount <= 0) return fan;
  for (float a : angles) fan.push_back(RayToEdge(centre, a, w, h));
  return fan;
}

void AppendImage(Batch& out, const UIDrawItem& item, Vec4 uv) {
  const Image& img = *item.image;
  RectFrame f = RectFrame::From(item.corners);
  const Color& c = item.color;
  float radius = img.cornerRadius * item.pixelScale;
  if (img.type != Image::Type::Filled) {
    RoundedRect(out, f, 0, 0, f.width, f.height, radius, uv, c);
    return;
  }
  float amount = Clamp01(img.fillAmount);
  if (amount <= 0) return;
  switch (img.fillMethod) {
    case Image::FillMethod::Horizontal: {
      // The strip is narrowed but UVs still come from the full frame, so the picture is cropped,
      // not squeezed. At amount 0.25 a 200 wide image draws 0..50, or 150..200 with fillOrigin 1.
      float w = f.width * amount;
      if (img.fillOrigin == 1) RoundedRect(out, f, f.width - w, 0, f.width, f.height, radius, uv, c);
      else RoundedRect(out, f, 0, 0, w, f.height, radius, uv, c);
      return;
    }
    case Image::FillMethod::Vertical: {
      float h = f.height * amount;
      if (img.fillOrigin == 1) RoundedRect(out, f, 0, f.height - h, f.width, f.height, radius, uv, c);
      else RoundedRect(out, f, 0, 0, f.width, h, radius, uv, c);
      return;
    }
    default: break;
  }
  // Radial fills do not use the corner radius.
  std::vector<Vec2> fan = RadialFillFan(f.width, f.height, static_cast<int>(img.fillMethod), img.fillOrigin, amount,
                                        img.fillClockwise);
  auto uvOf = [&](Vec2 p) { return UVAt(uv, f.width > 0 ? p.x / f.width : 0, f.height > 0 ? p.y / f.height : 0); };
  for (size_t i = 1; i + 1 < fan.size(); ++i)
    out.Triangle(f.At(fan[0].x, fan[0].y), uvOf(fan[0]), f.At(fan[i].x, fan[i].y), uvOf(fan[i]),
                 f.At(fan[i + 1].x, fan[i + 1].y), uvOf(fan[i + 1]), c);
}

void AppendTextAt(Batch& out, const TextLayout& layout, Vec2 topLeft, float alignX, const Color& c) {
  float blockW = layout.width();
  for (const TextQuad& q : layout.quads) {
    float lw = layout.lineWidths[static_cast<size_t>(q.line)];
    // Shifts each line inside the block: with a block 100 wide, a line of 60 and alignX 0.5, it
    // moves by 20.
    float dx = topLeft.x + (blockW - lw) * alignX;
    Vec3 p0{q.min.x + dx, q.min.y + topLeft.y, 0}, p1{q.max.x + dx, q.min.y + topLeft.y, 0};
    Vec3 p2{q.max.x + dx, q.max.y + topLeft.y, 0}, p3{q.min.x + dx, q.max.y + topLeft.y, 0};
    out.Quad({p0, p1, p2, p3}, {q.uvMin.x, q.uvMin.y, q.uvMax.x, q.uvMax.y}, c);
  }
}

void AppendText(Batch& out, const UIDrawItem& item, const GlyphAtlas& atlas) {
  const Text& t = *item.text;
  float px = t.fontSize * item.pixelScale;
  if (px < 1 || t.text.empty()) return;
  TextLayout layout = atlas.Layout(t.text, px);
  RectFrame f = RectFrame::From(item.corners);
  int a = static_cast<int>(t.alignment);
  // Relies on the alignment values running row by row, three to a row: 5 gives column 2 and row 1,
  // so right and middle.
  float ax = static_cast<float>(a % 3) * 0.5f;   // 0 left, 0.5 centre, 1 right
  float ay = static_cast<float>(a / 3) * 0.5f;   // 0 upper, 0.5 middle, 1 lower
  float bw = layout.width(), bh = layout.height();
  // Block top-left in rectangle space (y up), then each glyph mapped through the frame.
  float left = (f.width - bw) * ax;
  // With height 100 and a block of 20, top is 100, 60 or 20 for upper, middle and lower. A block
  // taller than the rectangle spills over its edges.
  float top = f.height - (f.height - bh) * ay;
  // Appends the whole layout once. The offset is applied before the frame mapping, so outline and
  // bold shifts turn with the label.
  auto emit = [&](Vec2 offset, const Color& c, float grow) {
    for (const TextQuad& q : layout.quads) {
      float lw = layout.lineWidths[static_cast<size_t>(q.line)];
      float dx = left + (bw - lw) * ax + offset.x;
      float x0 = q.min.x + dx - grow, x1 = q.max.x + dx + grow;
      float y0 = q.min.y + top + offset.y - grow, y1 = q.max.y + top + offset.y + grow;
      out.Quad({f.At(x0, y0), f.At(x1, y0), f.At(x1, y1), f.At(x0, y1)},
               {q.uvMin.x, q.uvMin.y, q.uvMax.x, q.uvMax.y}, c);
    }
  };
  if (t.outline) {
    float w = std::max(1.f, t.outlineWidth * item.pixelScale);
    Color oc = t.outlineColor;
    // The outline fades together with the label's own alpha.
    oc.a *= item.color.a;
    // Eight copies, 45 degrees apart, go in before the main text so that it comes later in the
    // batch.
    for (int i = 0; i < 8; ++i) {
      float ang = static_cast<float>(i) * kPi / 4;
      emit({std::cos(ang) * w, std::sin(ang) * w}, oc, 0);
    }
  }
  // Bold is a second copy shifted along the text by 3% of the size, at least one pixel: 1.5 at
  // size 50.
  if (t.bold) emit({std::max(1.f, px * 0.03f), 0}, item.color, 0);
  emit({0, 0}, item.color, 0);
}

}  // namespace junk::render
