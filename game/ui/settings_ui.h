// The settings panel: the sound and vibration switches, the language, the privacy page, the
// data-consent answer and (where the front end allows it) quitting. It opens from the HUD's
// settings button or the back key and is the game's pause: while it is open the player stands
// still and game time stops; the panel's own fades run on real time.
//
// The back key (Esc, a gamepad's Start, a phone's back key) closes the panel in front
// (PanelStack) or, when none is open, opens this one.
//
// Settings: "Settings.Sound" and "Settings.Vibro" (1 on, 0 off; vibration goes to
// Haptic::SetEnabled), "Settings.Language" ("zh", "en"; empty until the first start chose one
// from the system), "Settings.PrivacyUrl".
#pragma once
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "game/core/strings.h"
#include "game/ui/panel_kit.h"

namespace junk {

/// The language a start uses: the one asked for on the command line, else the stored choice,
/// else the first of the system's locales that the game speaks; English when the system named
/// only languages the game does not speak, Chinese when it named none.
Language StartLanguage(const std::string& forced, const std::string& stored, const std::vector<std::string>& locales);

class SettingsUI : public panel_kit::ModalPanel {
 public:
  // Authored ---------------------------------------------------------------------------------
  Ref<Button> btnSound, btnVibro, btnClose;
  /// The pictures of the two switches (icon labels) and the icons they show.
  Ref<Text> imgSound, imgVibro;
  std::string soundOn = IconText(Icon::SoundOn), soundOff = IconText(Icon::SoundOff);
  std::string vibroOn = IconText(Icon::VibrationOn), vibroOff = IconText(Icon::VibrationOff);
  /// Face and back of each switch.
  Ref<Image> topBtnSound, bottomBtnSound, topBtnVibro, bottomBtnVibro;
  /// The "on" / "off" word on each switch.
  Ref<Text> stateSound, stateVibro;
  Color activeBtnColor = Color::Hex(0x3ccf6eff), activeBtnBottomColor = Color::Hex(0x23934aff);
  Color inactiveBtnColor = Color::Hex(0x5d6880ff), inactiveBtnBottomColor = Color::Hex(0x3c4457ff);
  /// The two language buttons, by Language (Chinese, English), and their faces.
  Ref<Button> btnLanguage[2];
  Ref<Image> imgLanguage[2];
  Ref<Button> btnPrivacy, btnConsent, btnQuit;
  /// The quit button's plate, shown only where the front end can quit.
  Ref<GameObject> goQuit;

  // Runtime ----------------------------------------------------------------------------------
  bool allowSound = true;
  bool allowVibration = true;

  /// The current engine's settings panel, or null.
  static SettingsUI* Instance() { return Engine::CurrentSingle<SettingsUI>(); }
  /// Builds the panel (hidden) under `parent`, a full-screen interface object.
  static SettingsUI* Create(Transform* parent);

  /// Opens the panel: the player stops, game time stops, the panel fades in.
  void Show();
  /// Closes it: the fade out, then game time and the player go on as before.
  void Hide();
  void SwitchSound();
  void SwitchVibro();
  /// Switches every label of the game to `l` and keeps the choice.
  void SetLanguage(Language l);
  /// Opens the privacy-policy page in the browser.
  void OpenPrivacy();
  /// Asks the data-consent question again.
  void ChangeConsent();
  /// Quits the app (desktop only).
  void Quit();
  /// The back key: closes the panel in front, or opens this one.
  void Back();

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  void LoadSettings();
  void ShowSwitch(bool on, Text* picture, Text* state, Image* top, Image* bottom, const std::string& onPic,
                  const std::string& offPic);
  void ShowSwitches();
  void ShowLanguage();

  ConnectionBag buttons_;   // while enabled
  ConnectionBag listens_;   // language and shop, for the component's life
};

}  // namespace junk
