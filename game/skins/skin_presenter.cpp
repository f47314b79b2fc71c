/*
 * Dresses the body in each skin the avatar announces. Awake subscribes before Start calls Load, so
 * those announcements are heard; if the avatar was loaded earlier, Start applies its current skins
 * itself.
 */
#include "game/skins/skin_presenter.h"

namespace junk {

SkinWearer* SkinPresenter::Wearer() const { return GetComponentInChildren<SkinWearer>(true); }

void SkinPresenter::Awake() {
  SkinsAvatar& avatar = engine().Get<SkinsAvatar>();
  updated_ = avatar.SkinUpdated.Subscribe([this](SkinCategory c, SkinData* d) { OnSkinUpdated(c, d); });
}

void SkinPresenter::Start() {
  SkinsAvatar& avatar = engine().Get<SkinsAvatar>();
  CheckedWearer();
  if (!avatar.loaded()) {
    avatar.Load();  // announces every part
    return;
  }
  for (int c = 0; c < kSkinCategoryCount; ++c)
    if (SkinData* d = avatar.GetData(static_cast<SkinCategory>(c))) OnSkinUpdated(static_cast<SkinCategory>(c), d);
}

SkinWearer* SkinPresenter::CheckedWearer() {
  SkinWearer* w = Wearer();
  if (w && !checked_) {
    // Set before the call, since an announced default re-enters this method through OnSkinUpdated
    // and would otherwise start the check again.
    checked_ = true;
    engine().Get<SkinsAvatar>().DropUnwearable(*w);  // may announce defaults, which come back here
    w = Wearer();
  }
  return w;
}

void SkinPresenter::OnSkinUpdated(SkinCategory category, SkinData* data) {
  if (!data) return;
  if (SkinWearer* w = CheckedWearer()) w->Wear(category, data->partId);
}

}  // namespace junk
