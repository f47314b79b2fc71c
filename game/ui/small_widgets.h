// Small interface widgets: labels that follow the language, the coming-soon caption, light
// streaks over buttons, gradient-animated texts and the frame-rate readout. Also the debug
// switches the front end sets from its flags (DebugView).
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"

namespace junk {

/// A colour gradient over 0..1: keys by time, linear between them.
struct TextGradient {
  std::vector<std::pair<float, Color>> keys;
  Color Evaluate(float t) const;
  /// Gold to white to orange and back: the game's cheerful caption colours.
  static TextGradient Festive();
};

/// Debug switches of a run, set by the front end's flags before the first frame.
struct DebugView : EngineSystem {
  using EngineSystem::EngineSystem;
  bool showFps = false;
  bool showGodPanel = false;
  /// A display to open once the HUD is up ("bankrupt", "fail", "balance", "notification"),
  /// or empty.
  std::string display;
  /// The language to switch to first ("zh", "en"), or empty.
  std::string language;
};

/// The "coming soon" caption: rises and fades in, holds, fades out; a press while it plays
/// is ignored.
class Soon : public Component {
 public:
  Ref<Text> text;
  /// Where the caption starts and ends (anchored positions in its parent).
  Ref<RectTransform> startPos;
  Ref<RectTransform> endPos;
  SequenceRef sequence;

  void ShowText();
};

/// A light streak that crosses its button again and again.
class UIShine : public Component {
 public:
  Ref<RectTransform> shine;
  Ref<RectTransform> endPos;
  float duration = 0.6f;
  float delay = 2.f;
  Vec2 shineStartPos{0, 0};
  SequenceRef shineSequence;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

/// Cycles a label's colour through a gradient, one cycle every half second.
class TextGradientAnim : public Component {
 public:
  Ref<Text> text;
  TextGradient textGradient = TextGradient::Festive();
  RoutineHandle corou;

  void OnEnable() override;
  void OnDisable() override;
};

/// The frame-rate readout in the top-left corner (F2 shows or hides it).
class FpsDrawer : public Component {
 public:
  Color color = Color::White();
  /// Smoothed frame time, seconds.
  float deltaTime = 0;
  float fps = 0;
  float displayTimer = 0;
  std::string textFPS;
  /// The label it draws into (on its own canvas above the HUD).
  Ref<Text> label;

  /// Where the readout goes on a screen, in screen pixels from the top-left, and its font
  /// size in pixels.
  struct Layout {
    float x, y, width, height;
    int fontSize;
  };
  static Layout LayoutFor(int screenWidth, int screenHeight);

  /// One interface pass: smooths the frame time and, once a second, refreshes the number.
  void Tick(float unscaledDelta);
  /// Places the label for the current screen.
  void Place();

  void Start() override;
  void Update() override;
};

}  // namespace junk
