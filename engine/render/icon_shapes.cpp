// The icons' shapes, each a few signed-distance primitives joined and cut: discs and rings,
// rounded boxes, strokes (capsules), polygons. Distances are in the icon's square [-1, 1]²,
// y up; negative inside.
#include "engine/render/icon_shapes.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace junk::render {

// Gives each icon two sources: a code point in the icon font, or a shape computed here. Distance
// builds a shape by joining, cutting and intersecting primitives, and returns how far a point lies
// from its edge. DrawIconShape samples that at every pixel centre and turns it into coverage
// bytes. GlyphAtlas::Pack asks for the code point first and draws the shape when it gets 0 or the
// font lacks the glyph. The functions hold no state, so they can be called in any order.
char32_t IconFontCodePoint(Icon icon) {
  switch (icon) {
    case Icon::Gem: return 0xF219;
    case Icon::Settings: return 0xF013;
    case Icon::Power: return 0xF0E7;
    case Icon::Capacity: return 0xF187;
    case Icon::Scale: return 0xF065;
    case Icon::Video: return 0xF03D;
    case Icon::Play: return 0xF04B;
    case Icon::Lock: return 0xF023;
    case Icon::Unlock: return 0xF09C;
    case Icon::Check: return 0xF00C;
    case Icon::Close: return 0xF00D;
    case Icon::ArrowLeft: return 0xF060;
    case Icon::ArrowRight: return 0xF061;
    case Icon::ArrowUp: return 0xF062;
    case Icon::ArrowDown: return 0xF063;
    case Icon::SoundOn: return 0xF028;
    case Icon::Music: return 0xF001;
    case Icon::Star: return 0xF005;
    case Icon::Magnet: return 0xF076;
    case Icon::Car: return 0xF1B9;
    case Icon::Clock: return 0xF017;
    case Icon::Language: return 0xF0AC;
    case Icon::Privacy: return 0xF132;
    case Icon::Consent: return 0xF058;
    case Icon::Quit: return 0xF011;
    case Icon::Question: return 0xF128;
    case Icon::Exclamation: return 0xF12A;
    case Icon::Flag: return 0xF11E;
    case Icon::Wrench: return 0xF0AD;
    case Icon::Brush: return 0xF1FC;
    case Icon::Hand: return 0xF25A;
    case Icon::Gift: return 0xF06B;
    case Icon::Plus: return 0xF067;
    case Icon::Cart: return 0xF07A;
    // Drawn by us everywhere: the font has no coin, shirt, sofa, crossed-out speaker or
    // vibrating phone.
    case Icon::Coin:
    case Icon::Skins:
    case Icon::SoundOff:
    case Icon::VibrationOn:
    case Icon::VibrationOff:
    case Icon::Furniture:
    case Icon::Count: break;
  }
  // Zero means that the font has no picture, and Pack then draws the shape. The switch has no
  // default, so a compiler that warns about unhandled enumerators points here when Icon grows.
  return 0;
}

// The primitives and shapes keep to a named namespace of their own: the unity build compiles
// this file together with others of the folder, which have a Box and a Ring of their own.
namespace icon_sdf {

// Primitives -------------------------------------------------------------------------------------

float Circle(Vec2 p, Vec2 c, float r) { return glm::length(p - c) - r; }
float Ring(Vec2 p, Vec2 c, float r, float halfWidth) { return std::fabs(glm::length(p - c) - r) - halfWidth; }

// half is the full outer size, rounding included: the box is first shrunk by round and then grown
// by it, which rounds the corners. So round must not exceed the smaller half side; when equal to
// it, the ends become half circles. The first term measures outside the shrunk box, the second
// inside.
float Box(Vec2 p, Vec2 c, Vec2 half, float round = 0) {
  Vec2 q = glm::abs(p - c) - half + Vec2(round);
  return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.f) - round;
}

float Stroke(Vec2 p, Vec2 a, Vec2 b, float halfWidth) {
  Vec2 pa = p - a, ba = b - a;
  // The nearest point on the segment, as a fraction of its length; clamping it to 0..1 gives the
  // round ends. The small minimum keeps a stroke with equal ends from dividing by zero, which then
  // is a disc.
  float h = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-9f), 0.f, 1.f);
  return glm::length(pa - ba * h) - halfWidth;
}

float Polyline(Vec2 p, std::initializer_list<Vec2> pts, float halfWidth) {
  // A value larger than any distance in the icon, so the first stroke replaces it. Neighbouring
  // strokes share an end point, and their round ends make the bend round.
  float d = 1e9f;
  const Vec2* prev = nullptr;
  for (const Vec2& v : pts) {
    if (prev) d = std::min(d, Stroke(p, *prev, v, halfWidth));
    prev = &v;
  }
  return d;
}

/// Any simple polygon, convex or not.
float Polygon(Vec2 p, const std::vector<Vec2>& v) {
  const size_t n = v.size();
  // Distances stay squared until the end, so only one square root is taken. The list must not be
  // empty, since v[0] is read here.
  float d = glm::dot(p - v[0], p - v[0]);
  float s = 1;
  for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
    Vec2 e = v[j] - v[i], w = p - v[i];
    // The nearest point of the edge, as in Stroke but without a guard: two neighbouring vertices
    // must not coincide, or this divides by zero.
    Vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.f, 1.f);
    d = std::min(d, glm::dot(b, b));
    // Counts the edges crossed by a horizontal ray from p, each crossing flipping the sign, so an
    // odd count ends negative, which is inside. The two cases are edges running up and down, so
    // the winding does not matter. One comparison includes equality and the other does not, so a
    // vertex shared by two edges is not counted twice.
    const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

// Turns counter-clockwise with y up: (1, 0) by 90 degrees gives (0, 1). The shapes turn the point
// and not themselves, so a point turned by -45 shows the shape turned by +45.
Vec2 Rotate(Vec2 p, float degrees) {
  const float a = degrees * kPi / 180, c = std::cos(a), s = std::sin(a);
  return {c * p.x - s * p.y, s * p.x + c * p.y};
}

float Join(float a, float b) { return std::min(a, b); }
// Order matters: b is removed from a. The result is negative only where p is inside a and outside
// b.
float Cut(float a, float b) { return std::max(a, -b); }
// For all three operators the sign is right, but far from an edge the value may be less than the
// true distance. That is enough here, as DrawIconShape needs it only within half a pixel of the
// edge.
float Meet(float a, float b) { return std::max(a, b); }

// Shapes shared by several icons -----------------------------------------------------------------

float Speaker(Vec2 p) {
  // The box ends at x = -0.42 and the cone begins at -0.5; the overlap hides the joint.
  return Join(Box(p, {-0.62f, 0}, {0.2f, 0.26f}, 0.04f),
              Polygon(p, {{-0.5f, 0.26f}, {0.02f, 0.7f}, {0.02f, -0.7f}, {-0.5f, -0.26f}}));
}

float Phone(Vec2 p) {
  float d = Box(p, {0, 0}, {0.34f, 0.74f}, 0.12f);
  d = Cut(d, Box(p, {0, 0.06f}, {0.23f, 0.5f}, 0.03f));
  return Join(d, Circle(p, {0, -0.6f}, 0.06f));
}

float RightArrow(Vec2 p) {
  // The shaft's round end reaches 0.33, well inside the head that starts at 0.15, so it does not
  // show.
  return Join(Stroke(p, {-0.8f, 0}, {0.2f, 0}, 0.13f), Polygon(p, {{0.88f, 0}, {0.15f, 0.66f}, {0.15f, -0.66f}}));
}

float LockBody(Vec2 p) {
  float d = Box(p, {0, -0.32f}, {0.72f, 0.56f}, 0.12f);
  d = Cut(d, Circle(p, {0, -0.22f}, 0.14f));
  return Cut(d, Box(p, {0, -0.45f}, {0.06f, 0.18f}, 0.05f));
}

float Shackle(Vec2 p, Vec2 centre, float leftBottom, float rightBottom) {
  // centre.y - p.y is negative above the centre, so the intersection keeps only the upper half of
  // the ring. The two legs then continue from its ends, each down to its own height.
  float arc = Meet(Ring(p, centre, 0.42f, 0.12f), centre.y - p.y);
  arc = Join(arc, Stroke(p, {centre.x - 0.42f, centre.y}, {centre.x - 0.42f, leftBottom}, 0.12f));
  return Join(arc, Stroke(p, {centre.x + 0.42f, centre.y}, {centre.x + 0.42f, rightBottom}, 0.12f));
}

float Star(Vec2 p) {
  std::vector<Vec2> v;
  for (int i = 0; i < 10; ++i) {
    // Ten corners, 36 degrees apart from the top, alternate between the outer and the inner
    // radius. The shift by -0.06 centres the star: its tips reach 0.84 at the top and about -0.79
    // at the bottom.
    const float a = kPi / 2 + static_cast<float>(i) * kPi / 5;
    const float r = i % 2 == 0 ? 0.9f : 0.38f;
    v.push_back({std::cos(a) * r, std::sin(a) * r - 0.06f});
  }
  return Polygon(p, v);
}

float Distance(Icon icon, Vec2 p) {
  switch (icon) {
    case Icon::Coin: {
      // A disc with a groove inside its rim and a star struck in the middle.
      float d = Circle(p, {0, 0}, 0.9f);
      d = Cut(d, Ring(p, {0, 0}, 0.7f, 0.05f));
      // Scaling the point up shrinks the star, to tips of about 0.43. The distance is divided by
      // the same factor to return to the icon's units; otherwise its edge would come out 2.1 times
      // too sharp.
      return Cut(d, Star(p * 2.1f) / 2.1f);
    }
    case Icon::Gem: {
      float d = Polygon(p, {{-0.92f, 0.3f}, {-0.5f, 0.78f}, {0.5f, 0.78f}, {0.92f, 0.3f}, {0, -0.9f}});
      d = Cut(d, Stroke(p, {-0.92f, 0.3f}, {0.92f, 0.3f}, 0.035f));
      d = Cut(d, Polyline(p, {{-0.2f, 0.78f}, {-0.36f, 0.3f}, {0, -0.9f}}, 0.035f));
      return Cut(d, Polyline(p, {{0.2f, 0.78f}, {0.36f, 0.3f}, {0, -0.9f}}, 0.035f));
    }
    case Icon::Settings: {
      float d = Circle(p, {0, 0}, 0.6f);
      // Turning the point back by 45 degrees per step lets the same box serve as each of the eight
      // teeth. They start at 0.56, inside the disc of 0.6, so they grow out of it without a gap.
      for (int k = 0; k < 8; ++k) d = Join(d, Box(Rotate(p, -45.f * static_cast<float>(k)), {0, 0.74f}, {0.15f, 0.18f}, 0.05f));
      return Cut(d, Circle(p, {0, 0}, 0.27f));
    }
    case Icon::Skins: {
      // A T-shirt with short sleeves and a round neck.
      float d = Polygon(p, {{-0.28f, 0.82f}, {-0.9f, 0.5f}, {-0.7f, 0.04f}, {-0.5f, 0.14f}, {-0.5f, -0.84f},
                            {0.5f, -0.84f}, {0.5f, 0.14f}, {0.7f, 0.04f}, {0.9f, 0.5f}, {0.28f, 0.82f}}) - 0.04f;
      return Cut(d, Circle(p, {0, 0.94f}, 0.3f));
    }
    case Icon::Power:
      return Polygon(p, {{0.3f, 0.92f}, {-0.62f, -0.08f}, {-0.06f, -0.08f}, {-0.3f, -0.92f}, {0.62f, 0.12f},
                         {0.06f, 0.12f}});
    // The body ends at 0.34 and the lid starts at 0.38, which leaves the dark line between them
    // without a cut.
    case Icon::Capacity: {
      // A crate: the lid over the body, a hand hole in the front.
      float d = Join(Box(p, {0, 0.58f}, {0.9f, 0.2f}, 0.06f), Box(p, {0, -0.22f}, {0.78f, 0.56f}, 0.06f));
      return Cut(d, Box(p, {0, 0.04f}, {0.26f, 0.08f}, 0.08f));
    }
    case Icon::Scale: {
      // Starts from a distance that any Join replaces. The signs mirror one corner bracket and its
      // diagonal into all four corners.
      float d = 1e9f;
      for (float sx : {-1.f, 1.f})
        for (float sy : {-1.f, 1.f}) {
          d = Join(d, Polyline(p, {{sx * 0.82f, sy * 0.35f}, {sx * 0.82f, sy * 0.82f}, {sx * 0.35f, sy * 0.82f}}, 0.1f));
          d = Join(d, Stroke(p, {sx * 0.22f, sy * 0.22f}, {sx * 0.6f, sy * 0.6f}, 0.1f));
        }
      return d;
    }
    case Icon::Video:
      return Join(Box(p, {-0.22f, 0}, {0.6f, 0.44f}, 0.14f), Polygon(p, {{0.3f, 0}, {0.92f, 0.46f}, {0.92f, -0.46f}}));
    // Subtracting from a distance grows the shape by that much and rounds its corners.
    case Icon::Play: return Polygon(p, {{-0.45f, 0.72f}, {0.78f, 0}, {-0.45f, -0.72f}}) - 0.08f;
    case Icon::Lock: return Join(LockBody(p), Shackle(p, {0, 0.3f}, 0, 0));
    // The shackle is moved right by its own radius. Its left leg stands at x = 0 and sinks into
    // the body's top, while the right one at 0.84 hangs free beside the body, which ends at 0.72.
    case Icon::Unlock: return Join(LockBody(p), Shackle(p, {0.42f, 0.42f}, 0.28f, 0));
    case Icon::Check: return Polyline(p, {{-0.72f, 0.02f}, {-0.25f, -0.48f}, {0.76f, 0.6f}}, 0.14f);
    case Icon::Close:
      return Join(Stroke(p, {-0.62f, -0.62f}, {0.62f, 0.62f}, 0.14f), Stroke(p, {-0.62f, 0.62f}, {0.62f, -0.62f}, 0.14f));
    case Icon::ArrowRight: return RightArrow(p);
    case Icon::ArrowLeft: return RightArrow({-p.x, p.y});
    // The other arrows map the point and not the shape: the top tip (0, 0.88) becomes (0.88, 0),
    // the tip of the right arrow.
    case Icon::ArrowUp: return RightArrow({p.y, -p.x});
    case Icon::ArrowDown: return RightArrow({-p.y, p.x});
    case Icon::SoundOn: {
      Vec2 q = p + Vec2(0.1f, 0);
      const std::vector<Vec2> wedge{{0.02f, 0}, {1.6f, 1.2f}, {1.6f, -1.2f}};
      float d = Speaker(q);
      // The wedge opens to the right from the ring's centre and keeps only that part of the ring,
      // a sound wave. The next line does the same with a larger radius.
      d = Join(d, Meet(Ring(q, {0.02f, 0}, 0.36f, 0.07f), Polygon(q, wedge)));
      return Join(d, Meet(Ring(q, {0.02f, 0}, 0.66f, 0.07f), Polygon(q, wedge)));
    }
    case Icon::SoundOff: {
      Vec2 q = p + Vec2(0.16f, 0);
      float d = Speaker(q);
      // Uses p where the speaker uses q, so the cross keeps its place on the right while the
      // speaker moves left to make room.
      d = Join(d, Stroke(p, {0.34f, -0.28f}, {0.84f, 0.28f}, 0.09f));
      return Join(d, Stroke(p, {0.34f, 0.28f}, {0.84f, -0.28f}, 0.09f));
    }
    case Icon::Music: {
      float d = Join(Circle(p, {-0.42f, -0.55f}, 0.24f), Circle(p, {0.5f, -0.38f}, 0.24f));
      d = Join(d, Stroke(p, {-0.22f, -0.55f}, {-0.22f, 0.6f}, 0.075f));
      d = Join(d, Stroke(p, {0.7f, -0.38f}, {0.7f, 0.8f}, 0.075f));
      // The beam's ends, -0.295 and 0.775, are the outer edges of the two stems, so its corners
      // line up with them.
      return Join(d, Polygon(p, {{-0.295f, 0.46f}, {0.775f, 0.68f}, {0.775f, 0.9f}, {-0.295f, 0.7f}}));
    }
    case Icon::VibrationOn: {
      float d = Phone(p);
      for (float s : {-1.f, 1.f})
        d = Join(d, Polyline(p, {{s * 0.56f, 0.5f}, {s * 0.82f, 0.25f}, {s * 0.56f, 0}, {s * 0.82f, -0.25f},
                                 {s * 0.56f, -0.5f}},
                             0.055f));
      return d;
    }
    case Icon::VibrationOff: {
      // The cut is wider than the stroke joined after it, 0.17 against 0.08, which leaves a gap of
      // 0.09 on either side of the line.
      float d = Cut(Phone(p), Stroke(p, {-0.8f, -0.8f}, {0.8f, 0.8f}, 0.17f));
      return Join(d, Stroke(p, {-0.78f, -0.78f}, {0.78f, 0.78f}, 0.08f));
    }
    case Icon::Star: return Star(p);
    case Icon::Magnet: {
      // Keeps the lower half of the ring; the two boxes continue its ends upward at the same
      // width. The cut at 0.47 then separates the pole tips from the arms.
      float d = Meet(Ring(p, {0, 0.02f}, 0.55f, 0.2f), p.y - 0.02f);
      for (float s : {-1.f, 1.f}) d = Join(d, Box(p, {s * 0.55f, 0.4f}, {0.2f, 0.38f}));
      return Cut(d, Box(p, {0, 0.47f}, {1, 0.035f}));
    }
    case Icon::Car: {
      float d = Join(Box(p, {0, -0.15f}, {0.9f, 0.3f}, 0.14f),
                     Polygon(p, {{-0.5f, 0.12f}, {-0.3f, 0.6f}, {0.35f, 0.6f}, {0.58f, 0.12f}}));
      d = Cut(d, Polygon(p, {{-0.36f, 0.2f}, {-0.22f, 0.5f}, {-0.02f, 0.5f}, {-0.02f, 0.2f}}));
      d = Cut(d, Polygon(p, {{0.06f, 0.2f}, {0.06f, 0.5f}, {0.27f, 0.5f}, {0.44f, 0.2f}}));
      for (float s : {-1.f, 1.f}) {
        // The arch is cut before the smaller wheel is joined, so a ring of 0.08 stays open around
        // it. The other way round, the cut would remove the wheel.
        d = Cut(d, Circle(p, {s * 0.5f, -0.45f}, 0.27f));
        d = Join(d, Circle(p, {s * 0.5f, -0.45f}, 0.19f));
      }
      return d;
    }
    case Icon::Clock: {
      float d = Ring(p, {0, 0}, 0.8f, 0.1f);
      d = Join(d, Stroke(p, {0, 0}, {0, 0.5f}, 0.08f));
      return Join(d, Stroke(p, {0, 0}, {0.36f, -0.2f}, 0.08f));
    }
    case Icon::Language: {
      // A globe: the outline, a meridian, the equator and two parallels.
      float inner = Stroke(p, {-0.8f, 0}, {0.8f, 0}, 0.06f);
      inner = Join(inner, Stroke(p, {0, -0.8f}, {0, 0.8f}, 0.06f));
      for (float y : {-0.42f, 0.42f}) inner = Join(inner, Stroke(p, {-0.7f, y}, {0.7f, y}, 0.05f));
      // The meridian is a circle squeezed in x: it crosses the equator at 0.8 / 2.2, about 0.36.
      // Dividing by 2.2 makes the distance right there.
      inner = Join(inner, std::fabs(glm::length(Vec2(p.x * 2.2f, p.y)) - 0.8f) / 2.2f - 0.05f);
      // The lines end in round caps near the rim, so they are trimmed to the globe before the
      // outline is joined.
      return Join(Ring(p, {0, 0}, 0.82f, 0.08f), Meet(inner, Circle(p, {0, 0}, 0.82f)));
    }
    case Icon::Privacy: {
      float d = Polygon(p, {{0, 0.92f}, {0.78f, 0.62f}, {0.7f, -0.1f}, {0, -0.92f}, {-0.7f, -0.1f}, {-0.78f, 0.62f}});
      return Cut(d, Polyline(p, {{-0.32f, 0.02f}, {-0.06f, -0.26f}, {0.38f, 0.3f}}, 0.09f));
    }
    case Icon::Consent:
      return Cut(Circle(p, {0, 0}, 0.88f), Polyline(p, {{-0.45f, 0.02f}, {-0.12f, -0.32f}, {0.48f, 0.34f}}, 0.12f));
    case Icon::Quit: {
      // The wedge opens the ring at the top, and the bar then stands free in the gap.
      float ring = Cut(Ring(p, {0, -0.05f}, 0.66f, 0.11f), Polygon(p, {{0, -0.05f}, {-0.62f, 1.2f}, {0.62f, 1.2f}}));
      return Join(ring, Stroke(p, {0, 0.05f}, {0, 0.85f}, 0.11f));
    }
    case Icon::Question: {
      float arc = Cut(Ring(p, {0, 0.38f}, 0.36f, 0.12f),
                      Polygon(p, {{0, 0.38f}, {-1.5f, 0.38f}, {-1.5f, -1.6f}, {0.75f, -0.92f}}));
      // The hook starts at (0.18, 0.07), where the cut polygon's edge crosses the ring's middle
      // line, so arc and hook meet without a step.
      arc = Join(arc, Polyline(p, {{0.18f, 0.07f}, {0, -0.1f}, {0, -0.3f}}, 0.12f));
      return Join(arc, Circle(p, {0, -0.7f}, 0.15f));
    }
    case Icon::Exclamation:
      return Join(Polygon(p, {{-0.14f, 0.88f}, {0.14f, 0.88f}, {0.08f, -0.3f}, {-0.08f, -0.3f}}) - 0.03f,
                  Circle(p, {0, -0.68f}, 0.15f));
    case Icon::Flag:
      return Join(Stroke(p, {-0.62f, -0.9f}, {-0.62f, 0.86f}, 0.08f),
                  Polygon(p, {{-0.56f, 0.86f}, {0.85f, 0.86f}, {0.6f, 0.5f}, {0.85f, 0.14f}, {-0.56f, 0.14f}}));
    case Icon::Wrench: {
      float d = Join(Stroke(p, {-0.62f, -0.62f}, {0.3f, 0.3f}, 0.14f), Circle(p, {0.45f, 0.45f}, 0.38f));
      // Turning by -45 about the head's outer side lays the box's long side across the handle, and
      // the cut opens the head at its far end.
      d = Cut(d, Box(Rotate(p - Vec2(0.62f, 0.62f), -45), {0, 0}, {0.13f, 0.32f}));
      return Cut(d, Circle(p, {-0.62f, -0.62f}, 0.05f));
    }
    case Icon::Brush: {
      // On screen the brush is tilted by 45 degrees: the handle's end, (0, 1.02) in q, appears at
      // about (-0.72, 0.72), at the upper left.
      Vec2 q = Rotate(p, -45);  // the brush upright, handle at the top
      float d = Stroke(q, {0, 0.25f}, {0, 1.02f}, 0.1f);
      d = Join(d, Box(q, {0, 0.06f}, {0.21f, 0.12f}, 0.03f));
      return Join(d, Polygon(q, {{-0.21f, -0.1f}, {0.21f, -0.1f}, {0.21f, -0.55f}, {0, -1.0f}, {-0.21f, -0.55f}}));
    }
    case Icon::Furniture: {
      // A sofa: its back, the seat, two arms and the feet.
      float d = Join(Box(p, {0, 0.3f}, {0.6f, 0.3f}, 0.1f), Box(p, {0, -0.22f}, {0.6f, 0.18f}, 0.06f));
      d = Cut(d, Box(p, {0, -0.01f}, {0.62f, 0.03f}));
      for (float s : {-1.f, 1.f}) {
        // The slit runs from 0.58 to 0.66 and the arm joined afterwards starts at 0.62, so a line
        // of 0.04 remains between seat and arm.
        d = Cut(d, Box(p, {s * 0.62f, -0.05f}, {0.04f, 0.5f}));
        d = Join(d, Box(p, {s * 0.76f, -0.05f}, {0.14f, 0.4f}, 0.08f));
        d = Join(d, Box(p, {s * 0.62f, -0.58f}, {0.07f, 0.14f}, 0.02f));
      }
      return d;
    }
    case Icon::Hand: return Join(Circle(p, {0, 0}, 0.3f), Ring(p, {0, 0}, 0.66f, 0.08f));
    case Icon::Gift: {
      float d = Join(Box(p, {0, -0.34f}, {0.72f, 0.5f}, 0.04f), Box(p, {0, 0.3f}, {0.86f, 0.16f}, 0.04f));
      d = Cut(d, Box(p, {0, -0.12f}, {0.04f, 0.8f}));
      d = Cut(d, Box(p, {0, 0.12f}, {0.9f, 0.03f}));
      // The bow is joined after the ribbon's cut, which reaches up to 0.68 and would otherwise
      // take a piece out of both loops.
      for (float s : {-1.f, 1.f}) d = Join(d, Ring(p, {s * 0.25f, 0.66f}, 0.18f, 0.07f));
      return d;
    }
    case Icon::Plus:
      return Join(Stroke(p, {-0.7f, 0}, {0.7f, 0}, 0.15f), Stroke(p, {0, -0.7f}, {0, 0.7f}, 0.15f));
    case Icon::Cart: {
      float d = Polygon(p, {{-0.58f, 0.5f}, {0.9f, 0.5f}, {0.7f, -0.18f}, {-0.44f, -0.18f}});
      d = Join(d, Polyline(p, {{-0.9f, 0.72f}, {-0.64f, 0.72f}, {-0.42f, -0.36f}, {0.72f, -0.36f}}, 0.07f));
      return Join(d, Join(Circle(p, {-0.3f, -0.7f}, 0.15f), Circle(p, {0.6f, -0.7f}, 0.15f)));
    }
    case Icon::Count: break;
  }
  // Not an icon: a plain disc, so that something shows.
  return Circle(p, {0, 0}, 0.6f);
}

}  // namespace icon_sdf

float IconShapeDistance(Icon icon, Vec2 p) { return icon_sdf::Distance(icon, p); }

// coverage must hold side rows of stride bytes, of which the first side bytes are written. Values
// are overwritten, not blended, so the area should belong to this icon alone, as its cell in Pack
// does.
void DrawIconShape(Icon icon, uint8_t* coverage, int stride, int side) {
  if (side <= 0) return;
  const float px = 2.f / static_cast<float>(side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      // Samples at pixel centres, with y turned round because row 0 is the top. For side 80 the
      // first pixel lies at (-0.9875, 0.9875).
      const Vec2 p{(static_cast<float>(x) + 0.5f) * px - 1, 1 - (static_cast<float>(y) + 0.5f) * px};
      // The edge is a ramp one pixel wide: a distance of 0 gives 0.5, half a pixel inside gives 1
      // and half a pixel outside gives 0. For side 80, a distance of 0.00625 is a quarter pixel
      // and is stored as 64.
      const float a = std::clamp(0.5f - IconShapeDistance(icon, p) / px, 0.f, 1.f);
      coverage[static_cast<size_t>(y) * static_cast<size_t>(stride) + static_cast<size_t>(x)] =
          static_cast<uint8_t>(a * 255.f + 0.5f);
    }
}

}  // namespace junk::render
