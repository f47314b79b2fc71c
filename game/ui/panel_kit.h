// Building blocks of the modal panels (settings, consent, review): objects laid out by anchors,
// painted rounded rectangles, labels that follow the language switch and two-tone buttons
// (a face over a darker back, as the HUD's upgrade buttons are drawn).
#pragma once
#include <functional>
#include <string>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"

namespace junk::panel_kit {

// The panels' colours: the HUD's dark slate and gold, green for yes, grey for no.
inline const Color kShade = Color(0, 0, 0, 0.62f);
inline const Color kCard = Color::Hex(0x263042ff);
inline const Color kInset = Color::Hex(0x34405aff);
inline const Color kText = Color::Hex(0xffffffff);
inline const Color kTextDim = Color::Hex(0xb8c2d6ff);
inline const Color kGold = Color::Hex(0xffc53dff);
inline const Color kGreen = Color::Hex(0x3ccf6eff);
inline const Color kGreenBack = Color::Hex(0x23934aff);
inline const Color kGrey = Color::Hex(0x5d6880ff);
inline const Color kGreyBack = Color::Hex(0x3c4457ff);
inline const Color kRed = Color::Hex(0xe5484dff);
inline const Color kRedBack = Color::Hex(0xa3262bff);
inline const Color kBlue = Color::Hex(0x3d8bffff);
inline const Color kBlueBack = Color::Hex(0x2559a8ff);

GameObject* Node(Transform* parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 pos,
                 Vec2 size);
/// Centred on a point of the parent given in fractions of it.
GameObject* At(Transform* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size);
GameObject* Stretch(Transform* parent, const std::string& name);
Image* Paint(GameObject* go, Color c, float radius = 0, const std::string& sprite = {});
/// A label showing the string table's `id`, following the language switch.
Text* Label(Transform* parent, const std::string& name, const std::string& id, float size, Color c, Vec2 anchor,
            Vec2 pos, Vec2 box, Text::Alignment align = Text::Alignment::MiddleCenter);
/// A label of a fixed text (a glyph, a number).
Text* Glyph(Transform* parent, const std::string& name, const std::string& text, float size, Color c, Vec2 anchor,
            Vec2 pos, Vec2 box, Text::Alignment align = Text::Alignment::MiddleCenter);

/// A two-tone button: the back plate `name` with a raised face that is the button.
struct TwoTone {
  GameObject* root = nullptr;  // the back plate
  Image* back = nullptr;
  Image* face = nullptr;
  Button* button = nullptr;
  Text* label = nullptr;  // null when built without a label id
};
TwoTone MakeTwoTone(Transform* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, Color face,
                    Color back, const std::string& labelId, float fontSize);

/// The screen point at the middle of a button (for taps by the bot and tests).
Vec2 ScreenCenter(const Component* c);
/// Whether a button can be tapped now: active, interactable and its panel faded in.
bool Tappable(const Button* b);

}  // namespace junk::panel_kit

namespace junk::panel_kit {

/// Stops the player walking while a panel is open and gives back what it was when the panel
/// closes (a panel opened over a frozen moment does not set the player free).
class ActorHold {
 public:
  void Hold();
  void Release();
  bool holding() const { return holding_; }

 private:
  bool holding_ = false;
  bool couldMove_ = false;
};

/// A panel over the game: its content is its first child, it fades in and out over 0.3 s on
/// real time (the settings panel is the pause: it fades at time scale 0), holds the player
/// while open and is closed by the back key (PanelStack).
class ModalPanel : public Component {
 public:
  Ref<CanvasGroup> canvasGroup;
  bool isOpen() const { return open_; }

 protected:
  /// Shows the content and fades it in; `onBack` is what the back key does. False (and
  /// nothing done) when already open.
  bool ShowPanel(std::function<void()> onBack);
  /// Fades the content out and deactivates it; false when not open.
  bool HidePanel();
  /// The panel went away with its object: lets go of the player and of the back key at once.
  void DropPanel();
  GameObject* Content() const;
  /// Stops the game's clock while the panel is up (true) and gives back the time scale it
  /// had (false); a repeated call does nothing.
  void Pause(bool paused);

 private:
  bool open_ = false;
  ActorHold hold_;
  bool paused_ = false;
  float timeScaleBefore_ = 1;
};

}  // namespace junk::panel_kit
