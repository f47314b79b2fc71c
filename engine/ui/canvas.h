// The interface canvas model: canvases scaled to the screen, rectangles laid out by anchors
// and pivots, canvas groups, and the graphics (images, text labels) a renderer draws.
//
// Sections:
//   UIRect, UIGroupState   plain values
//   Canvas                 a screen-space root: reference resolution and scale factor
//   RectTransform          anchors, pivot, anchored position and size of one UI object
//   CanvasGroup            alpha, interactable and raycast blocking for a whole subtree
//   Graphic, Image, Text   what gets drawn and hit by the pointer
//   BuildUIDrawList        every visible graphic of every canvas, in draw order
//
// Units: canvas units are the reference resolution's pixels (1080x1920 by default); screen
// pixels are canvas units times the canvas scale factor. Both have their origin at the
// bottom-left, y up. A UI object is any object under a Canvas; its layout comes from its
// RectTransform (an object without one takes its parent's rectangle) plus the localScale
// and the rotation about Z of its Transform. The Transform's localPosition is not used.
//
// Layout of a child inside its parent's rectangle P (Unity-style):
//   anchor box   = from P.min + anchorMin * P.size  to  P.min + anchorMax * P.size
//   size         = anchor box size + sizeDelta
//   pivot point  = anchor box min + anchor box size * pivot + anchoredPosition
//   rectangle    = size placed so that `pivot` (0..1 in each axis) sits on the pivot point
//
// Draw order: canvases by sortingOrder (higher on top, ties in creation order); inside a
// canvas parents before children and earlier siblings before later ones.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace junk {

/// An axis-aligned rectangle: (x, y) is its bottom-left corner.
struct UIRect {
  float x = 0, y = 0, width = 0, height = 0;
  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 size() const { return {width, height}; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  /// Edges count as inside.
  bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
};

/// What the canvas groups above an object (itself included) add up to.
struct UIGroupState {
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};

class Canvas : public Component {
 public:
  Vec2 referenceResolution{1080, 1920};
  /// 0 scales by the width ratio, 1 by the height ratio, in between a logarithmic mix.
  float matchWidthOrHeight = 0.5f;
  /// Higher draws on top and is hit first.
  int sortingOrder = 0;

  /// The scale factor for a screen size: screen pixels per canvas unit.
  static float ScaleFor(Vec2 screen, Vec2 reference, float match);
  /// Screen pixels per canvas unit for the current screen (Input's screen size).
  float scaleFactor() const;
  /// The screen size in pixels (from Input; 540x960 before Input exists).
  Vec2 screenSize() const;
  /// The canvas size in canvas units (the screen divided by the scale factor).
  Vec2 size() const;
  /// True when no Canvas sits above this one; nested canvases are laid out as plain children.
  bool isRootCanvas() const;

  void OnEnable() override;
  void OnDisable() override;
};

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};

  /// Sets both anchors (for example (0,0),(1,1) to stretch over the parent).
  void SetAnchors(Vec2 min, Vec2 max) {
    anchorMin = min;
    anchorMax = max;
  }
  /// The root Canvas above (or on) this object, or null when it is not under a canvas.
  Canvas* canvas() const;
  /// The rectangle in its own space, relative to the pivot.
  UIRect rect() const;
  /// Own space to canvas units (translation, rotation about Z and scale of the parents).
  glm::mat3 localToCanvas() const;
  /// Corners in canvas units: bottom-left, bottom-right, top-right, top-left.
  std::array<Vec2, 4> canvasCorners() const;
  /// The bounding rectangle in canvas units.
  UIRect canvasRect() const;
  /// Corners in screen pixels, same order as canvasCorners.
  std::array<Vec2, 4> screenCorners() const;
  /// The bounding rectangle in screen pixels.
  UIRect screenRect() const;
  /// A screen pixel in this object's own space (the space of rect()).
  Vec2 ScreenToLocal(Vec2 screen) const;
  /// Whether a screen pixel falls inside the (possibly rotated) rectangle.
  bool ContainsScreenPoint(Vec2 screen) const;
  /// The pivot's position in canvas units.
  Vec2 canvasPosition() const;
  /// Moves the object so its pivot lands on `canvasPos` (changes anchoredPosition).
  void setCanvasPosition(Vec2 canvasPos);
};

class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  /// Stops the effect of the groups above.
  bool ignoreParentGroups = false;

  /// The combined state of the enabled groups on `go` and its parents.
  static UIGroupState Resolve(const GameObject& go);
};

/// Base of everything drawn on a canvas.
class Graphic : public Component {
 public:
  Color color = Color::White();
  /// Whether the pointer can hit it (a hit blocks whatever is below).
  bool raycastTarget = true;
  /// Colour multiplier set by the button or slider that uses this graphic.
  Color tint = Color::White();

  RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }
};

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
  /// Where filling starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
  /// Radial90: the corner 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right.
  /// Radial180: 0 bottom, 1 left, 2 top, 3 right. Radial360: 0 bottom, 1 right, 2 top, 3 left.

  std::string sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  float fillAmount = 1;
  bool fillClockwise = true;
  bool preserveAspect = false;
  /// Rounded corners, in canvas units (0: square).
  float cornerRadius = 0;
};

class Text : public Graphic {
 public:
  enum class Alignment {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
  };
  std::string text;  // UTF-8
  float fontSize = 36;  // canvas units
  Alignment alignment = Alignment::MiddleCenter;
  bool bold = false;
  bool outline = false;
  Color outlineColor = Color::Black();
  float outlineWidth = 2;  // canvas units
};

/// One graphic ready to draw.
struct UIDrawItem {
  const Graphic* graphic = nullptr;
  const Image* image = nullptr;  // set for images
  const Text* text = nullptr;    // set for text labels
  /// Screen-pixel corners: bottom-left, bottom-right, top-right, top-left.
  std::array<Vec2, 4> corners{};
  /// Their bounding rectangle.
  UIRect screenRect;
  /// Rotation about the screen normal, degrees counter-clockwise.
  float rotationDegrees = 0;
  /// Screen pixels per canvas unit at this graphic (canvas scale times the objects' scales):
  /// font size, outline width and corner radius in pixels are their value times this.
  float pixelScale = 1;
  /// The graphic's colour times its tint, with the canvas groups' alpha applied.
  Color color;
  int canvasSortingOrder = 0;
};

/// Every visible graphic of every active root canvas, in draw order. Graphics whose final
/// alpha is 0 are left out. The pointers are valid until objects are next destroyed.
std::vector<UIDrawItem> BuildUIDrawList(Engine& engine);

namespace ui_detail {
/// A graphic with its layout, as the draw list and the event system's hit test see it.
struct Placed {
  Graphic* graphic;
  glm::mat3 toCanvas;
  UIRect rect;
  UIGroupState group;
  float scaleFactor;
  int sortingOrder;
};
/// Walks every active root canvas in draw order. With `raycastOnly` only the graphics a
/// pointer can hit are listed (raycast targets under groups that block raycasts).
void CollectGraphics(Engine& engine, std::vector<Placed>& out, bool raycastOnly = false);
}  // namespace ui_detail

}  // namespace junk
