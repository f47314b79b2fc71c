// The data-consent panel: asked on the first start ("Settings.Consent" -1) and again from the
// settings panel. Page 1 explains in a few lines and offers agreeing; page 2 holds the
// choice as a switch (share data or not) and plays on with it. The switch decides which
// variant of the agree and play buttons shows: with sharing on, agreeing gives consent; with
// it off, the buttons play on without.
//
// The answer is kept in "Settings.Consent": 1 given (the video service is told too), 0
// refused. Closing the panel without an answer (the back key) leaves it -1: it is asked again
// at the next start. The analytics follow the key.
#pragma once
#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "game/ui/panel_kit.h"

namespace junk {

class GDPR_UI : public panel_kit::ModalPanel {
 public:
  // Authored ---------------------------------------------------------------------------------
  Ref<GameObject> goPage_1, goPage_2;
  /// Page 1: agree (sharing on) / play without sharing (sharing off).
  Ref<GameObject> goBtnAgree_1, goBtnAgree_2;
  /// Page 2: play without sharing (sharing off) / save and play (sharing on).
  Ref<GameObject> goBtnPlay_1, goBtnPlay_2;
  Ref<Button> btnAgree_1, btnAgree_2, btnPlay_1, btnPlay_2;
  Ref<Button> btnOptions, btnBack, btnRefuse, btnPrivacy_1, btnPrivacy_2, btnShare;
  /// The share switch's face and its "on" / "off" word.
  Ref<Image> shareFace;
  Ref<Text> shareState;

  /// The current engine's consent panel, or null.
  static GDPR_UI* Instance() { return Engine::CurrentSingle<GDPR_UI>(); }
  /// Builds the panel (hidden) under `parent`, a full-screen interface object.
  static GDPR_UI* Create(Transform* parent);

  /// false: the "without sharing" variants show; true: the consenting ones.
  void SwitchState(bool b);
  /// 1 or 2 shows that page; any other value changes nothing.
  void SwitchPage(int page);
  /// Opens the privacy-policy page in the browser.
  void OpenPrivacyUrl();

  /// Shows the panel on page 1 with the switch as the last answer left it (on when never
  /// asked); nothing while it is open.
  void Open();
  /// Hides it without an answer.
  void Close();
  /// The player agrees: consent 1, the video service is told, the panel closes.
  void Agree();
  /// The player refuses: consent 0, the panel closes.
  void Refuse();

  bool sharing() const { return state_; }
  /// 1 or 2.
  int page() const { return page_; }
  /// The button a player who agrees taps next on what shows now (on page 2 with sharing off,
  /// the switch); null while closed or fading in.
  Button* AgreeTarget() const;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Answer(int consent);

  bool state_ = true;
  int page_ = 1;
  ConnectionBag buttons_;
};

}  // namespace junk
