// The review prompt: a small dialog ("enjoying the game? rate it") with a button that opens
// the store page ("Settings.StoreUrl") in the browser and a "later". The game asks for it
// after moments a player enjoyed (the end of a renovation's tiling, the first assist-car ride);
// a request while the dialog shows is ignored. The player stands still while it is open.
#pragma once
#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "game/ui/panel_kit.h"

namespace junk {

class NativeReview : public panel_kit::ModalPanel {
 public:
  Ref<Button> btnRate, btnLater;

  /// The current engine's review prompt, or null.
  static NativeReview* Instance() { return Engine::CurrentSingle<NativeReview>(); }
  /// Builds the dialog (hidden) under `parent`, a full-screen interface object.
  static NativeReview* Create(Transform* parent);

  /// Asks the player for a review; nothing when there is no prompt or it already shows.
  static void RewiewRequest();
  /// The same as RewiewRequest.
  static void Request() { RewiewRequest(); }

  /// Opens the store page and closes the dialog.
  void Rate();
  /// Closes the dialog.
  void Later();
  /// How many times the dialog has been shown in this run.
  int shownCount() const { return shown_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Open();
  void Close();

  int shown_ = 0;
  ConnectionBag buttons_;
};

}  // namespace junk
