// Building blocks of the HUD and its panels (settings, consent, review, the material choice, the
// skins screen): objects laid out by anchors, painted rounded rectangles, labels that follow the
// language switch, icons, and two-tone buttons (a face over a darker back, as the HUD's upgrade
// buttons are drawn). Every panel takes its colours, type sizes, paddings and corners from here,
// so they look like one game.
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
/// The HUD's pieces over the level: a see-through slate.
inline const Color kHudPanel = Color::Hex(0x1e2533e6);
/// Money's gold darkened (a coin's rim, the shade under a gold icon), the gems' cyan, the
/// rewarded video's pink with its back.
inline const Color kGoldDark = Color::Hex(0xb97a12ff);
inline const Color kGem = Color::Hex(0x4fd2ffff);
inline const Color kVideo = Color::Hex(0xff5a8cff);
inline const Color kVideoBack = Color::Hex(0xb8325eff);

// The type scale, in canvas units (1080 x 1920 reference): a panel's title, a heading (a row's or
// a card's name, a tab), body text, a button's word, a caption (small notes, units), and the
// HUD's counters.
inline constexpr float kTitleSize = 68;
inline constexpr float kHeadingSize = 50;
inline constexpr float kBodySize = 44;
inline constexpr float kButtonSize = 50;
inline constexpr float kCaptionSize = 34;
inline constexpr float kValueSize = 56;

// Spacing: inside a card around its content, between neighbours; the corners of a card, of a row
// or tile inside it, and of the HUD's pills (half their height: 96 high).
inline constexpr float kPad = 40;
inline constexpr float kGap = 20;
inline constexpr float kCardRadius = 48;
inline constexpr float kRowRadius = 32;
inline constexpr float kPillRadius = 48;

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

/// An icon (engine/ui/widgets.h) `size` units high in colour `c`, centred on `pos` from the
/// parent's point `anchor`. Its box is square; the label takes no taps.
Text* IconLabel(Transform* parent, const std::string& name, Icon icon, float size, Color c, Vec2 anchor, Vec2 pos);
/// Shows `icon` on a label made by IconLabel (or any label).
void SetIcon(Text* label, Icon icon);
/// A card: the panel's rounded plate.
Image* Card(GameObject* go, Color c = kCard);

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
/// A two-tone button with an icon before its word (or the icon alone without a word): the
/// icon sits at the face's left, the word in the room after it. `icon` is its label.
struct IconButton : TwoTone {
  Text* icon = nullptr;
};
IconButton MakeIconButton(Transform* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, Color face,
                          Color back, Icon icon, const std::string& labelId, float fontSize = kButtonSize);
/// The round close button of a panel's corner: a red two-tone disc with the cross.
TwoTone MakeCloseButton(Transform* parent, Vec2 anchor, Vec2 pos, float side = 100);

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
