// Puts the chosen skins on the character: a component on the player that hands every skin the
// avatar announces to the body's SkinWearer (a component on the player or below it). A player
// without a wearer wears nothing and nothing fails. The first time a wearer is found, skins
// whose part it has no look for leave the catalogue.
#pragma once
#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "game/core/skin_wearer.h"
#include "game/skins/skins_avatar.h"

namespace junk {

class SkinPresenter : public Component {
 public:
  /// The body this presenter dresses (searched on the object and below it), or null.
  SkinWearer* Wearer() const;

  void Awake() override;
  void Start() override;
  void OnDestroy() override { updated_.Disconnect(); }

 private:
  void OnSkinUpdated(SkinCategory category, SkinData* data);
  /// The wearer, checked against the catalogue the first time one is there.
  SkinWearer* CheckedWearer();
  ScopedConnection updated_;
  bool checked_ = false;
};

}  // namespace junk
