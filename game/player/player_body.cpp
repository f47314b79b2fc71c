// The body: building it, swapping looks, finding a slot's renderers.
#include "game/player/player_body.h"

#include <map>

#include "game/player/body_looks.h"

namespace junk {

namespace {
// Object names that tell a part's slot; a look's parts are named for its category.
constexpr const char* kLookNames[kSkinCategoryCount] = {"HeadLook", "TorsoLook", "PantsLook"};
constexpr const char* kSkinName = "Skin";
constexpr const char* kDetailName = "Detail";

// One shared material per colour in an engine, so every body part of a colour batches.
struct BodyMaterials : EngineSystem {
  using EngineSystem::EngineSystem;
  // The key is the whole colour with its alpha, so two colours that differ in alpha alone get
  // separate materials.
  std::map<uint32_t, MaterialPtr> byColor;
  MaterialPtr Of(uint32_t rgba) {
    // Indexing adds an empty entry for a new colour, and the reference lets the next line fill it
    // in place.
    MaterialPtr& m = byColor[rgba];
    if (!m) m = Material::Create("body", Color::Hex(rgba));
    return m;
  }
};

// Makes one object per part, or two for a mirrored one. A part whose joint the rig lacks is
// skipped.
void Hang(const HumanRig& rig, const LookPart& part, const char* name, BodyMaterials& materials) {
  auto one = [&](HumanJoint j, Vec3 at, Vec3 euler) {
    Transform* joint = rig[j];
    if (!joint) return;
    // The object must be a direct child of the joint and carry this name, since Named searches by
    // exactly that.
    GameObject* go = joint->gameObject().engine().CreateObject(name, joint);
    go->transform().setLocalPosition(at);
    go->transform().setLocalEulerAngles(euler);
    go->transform().setLocalScale(part.size);
    go->AddComponent<MeshRenderer>(part.mesh, materials.Of(part.rgba));
  };
  one(part.joint, part.at, part.euler);
  // Reflects the part across the body's middle plane: x changes sign, and so do the turns about y
  // and z. A part at (0.1, 0.2, 0) turned (10, 20, 30) gets a twin at (-0.1, 0.2, 0) turned (10,
  // -20, -30).
  if (part.mirrored) one(MirrorJoint(part.joint), {-part.at.x, part.at.y, part.at.z}, {part.euler.x, -part.euler.y, -part.euler.z});
}
}  // namespace

// The joints have to exist before the component is added, because PlayerBody looks its rig up
// under its own transform and is not handed this one.
PlayerBody* PlayerBody::Build(GameObject& model, const HumanProportions& proportions) {
  HumanRig rig = HumanRig::Build(model.transform(), proportions);
  BodyMaterials& materials = model.engine().Get<BodyMaterials>();
  for (const LookPart& p : BareSkin()) Hang(rig, p, kSkinName, materials);
  for (const LookPart& p : BareDetails()) Hang(rig, p, kDetailName, materials);
  auto* body = model.AddComponent<PlayerBody>();
  for (int c = 0; c < kSkinCategoryCount; ++c) body->PutOn(static_cast<SkinCategory>(c), kDefaultLooks[c]);
  return body;
}

void PlayerBody::Awake() { rig_ = HumanRig::Find(transform()); }

bool PlayerBody::HasPart(SkinCategory category, std::string_view partId) const {
  return FindBodyLook(category, partId) != nullptr;
}

const std::string& PlayerBody::Worn(SkinCategory category) const {
  // Static, so the reference returned for a category out of range stays valid after the call.
  static const std::string none;
  const int c = static_cast<int>(category);
  return c >= 0 && c < kSkinCategoryCount ? worn_[c] : none;
}

void PlayerBody::Wear(SkinCategory category, std::string_view partId) {
  // Asking for the look already worn returns here, which saves destroying and rebuilding the same
  // parts.
  if (!HasPart(category, partId) || Worn(category) == partId) return;
  PutOn(category, partId);
}

void PlayerBody::PutOn(SkinCategory category, std::string_view partId) {
  const BodyLook* look = FindBodyLook(category, partId);
  // Leaving before anything is removed means an unknown id keeps the old look on.
  if (!look) return;
  // Covers a call that comes before Awake has found the joints.
  if (!rig_.complete()) rig_ = HumanRig::Find(transform());
  const int c = static_cast<int>(category);
  // The old look leaves the hierarchy now, so nothing finds it (nor draws it) in its last frame.
  for (MeshRenderer* r : LookRenderers(category)) {
    // LookRenderers returned a list of its own, so unparenting parts here does not disturb a walk
    // over the joints' children.
    GameObject& go = r->gameObject();
    go.SetActive(false);
    go.transform().SetParent(nullptr, false);
    engine().Destroy(&go);
  }
  BodyMaterials& materials = engine().Get<BodyMaterials>();
  for (const LookPart& p : look->parts) Hang(rig_, p, kLookNames[c], materials);
  worn_[c] = std::string(partId);
}

// Collects in joint order. The pointers are good only until those parts are destroyed, so callers
// should fetch the list again after a change of look.
std::vector<MeshRenderer*> PlayerBody::Named(std::string_view name) const {
  std::vector<MeshRenderer*> out;
  for (int j = 0; j < kHumanJointCount; ++j) {
    Transform* joint = rig_[static_cast<HumanJoint>(j)];
    if (!joint) continue;
    for (Transform* c : joint->children())
      if (c->gameObject().name() == name)
        if (auto* r = c->gameObject().GetComponent<MeshRenderer>()) out.push_back(r);
  }
  return out;
}

std::vector<MeshRenderer*> PlayerBody::LookRenderers(SkinCategory category) const {
  const int c = static_cast<int>(category);
  if (c < 0 || c >= kSkinCategoryCount) return {};
  return Named(kLookNames[c]);
}

std::vector<MeshRenderer*> PlayerBody::SlotRenderers(int slot) const {
  // Slot numbers do not follow the order of kLookNames (pants are slot 2 but third in that list),
  // so each is mapped by hand.
  switch (slot) {
    case kDetailsSlot: return Named(kDetailName);
    case kHeadSlot: return LookRenderers(SkinCategory::Head);
    case kPantsSlot: return LookRenderers(SkinCategory::Pants);
    case kTorsoSlot: return LookRenderers(SkinCategory::Torso);
    case kSkinSlot: {
      std::vector<MeshRenderer*> out = Named(kSkinName);
      // The torso look's renderers belong to this slot and to kTorsoSlot, so effects running on
      // both slots touch the same renderers.
      for (MeshRenderer* r : LookRenderers(SkinCategory::Torso)) out.push_back(r);
      return out;
    }
    default: return {};
  }
}

}  // namespace junk
