// The looks the character's body can wear, one list of primitive parts each, hung under the
// joints its category covers: a head look on the head, a torso look on the spine and the
// upper arms, a pants look on the pelvis and both legs.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/anim/pose.h"
#include "engine/gfx/mesh_renderer.h"
#include "game/core/skin_wearer.h"

namespace junk {

struct LookPart {
  HumanJoint joint = HumanJoint::Spine;
  MeshKind mesh = MeshKind::Box;
  Vec3 at{0};      // in the joint's space
  Vec3 size{1};
  uint32_t rgba = 0xffffffff;
  Vec3 euler{0};
  /// Mirrored onto the other side (joint and x) as well.
  bool mirrored = false;
};

struct BodyLook {
  std::string_view id;
  SkinCategory category = SkinCategory::Head;
  std::vector<LookPart> parts;
};

/// Every look, in catalogue order.
const std::vector<BodyLook>& BodyLooks();
/// The look `id` of `category`, or null.
const BodyLook* FindBodyLook(SkinCategory category, std::string_view id);
/// What every body has whatever it wears: skin (head, neck, arms, hands, legs) and the
/// details (eyes, mouth, boots).
const std::vector<LookPart>& BareSkin();
const std::vector<LookPart>& BareDetails();
/// The joint on the other side (ShoulderL to ShoulderR ...); middle joints map to themselves.
HumanJoint MirrorJoint(HumanJoint j);

}  // namespace junk
