// The look catalogue. Sizes are in metres at the default proportions; parts on one side are
// written for the left and mirrored. Every look differs in shape as well as colour, so the
// looks read apart from the game camera's height.
#include "game/player/body_looks.h"

namespace junk {

namespace {
using J = HumanJoint;
using M = MeshKind;

// Shorthands: a part, and a part mirrored onto the right side.
LookPart P(J j, M m, Vec3 at, Vec3 size, uint32_t rgba, Vec3 euler = {0, 0, 0}) { return {j, m, at, size, rgba, euler, false}; }
// The part is stored once, with its last field set, and stands for two. On a limb joint the copy
// belongs to the opposite joint, so x = 0 is the middle of the limb. Head and Spine have no
// opposite, so only x tells the two apart: an ear at x = -0.22 pairs with one at 0.22, and a part
// at x = 0 would land on itself.
LookPart Both(J j, M m, Vec3 at, Vec3 size, uint32_t rgba, Vec3 euler = {0, 0, 0}) { return {j, m, at, size, rgba, euler, true}; }

// Colours are written as rrggbbaa, so the closing ff is full opacity. Leaving those two digits out
// would shift the channels along and turn blue into alpha.
constexpr uint32_t kSkin = 0xf2c29bff;

// The pieces most looks share.
void Shirt(std::vector<LookPart>& out, uint32_t rgba, Vec3 size = {0.48f, 0.27f, 0.32f}, bool sleeves = true) {
  // The centre is that of the bare torso in BareSkin and the default size is larger (0.48 against
  // 0.4 wide), so the skin stays inside the cloth. The default depth of 0.32 puts the chest at z =
  // 0.16, which badges and pockets must pass to be seen.
  out.push_back(P(J::Spine, M::Capsule, {0, 0.22f, 0}, size, rgba));
  // Short sleeves: they sit higher and are shorter than the bare upper arm, whose lower end stays
  // in view. Looks with longer sleeves add their own capsule.
  if (sleeves) out.push_back(Both(J::ShoulderL, M::Capsule, {0, -0.07f, 0}, {0.15f, 0.1f, 0.15f}, rgba));
}
// Pelvis, thighs and, unless `shins` is false, lower legs, each a little thicker than the bare
// part beneath. A caller that passes false must cover the lower legs itself or leave them bare.
void Trousers(std::vector<LookPart>& out, uint32_t rgba, bool shins = true) {
  out.push_back(P(J::Pelvis, M::Box, {0, -0.01f, 0}, {0.37f, 0.2f, 0.26f}, rgba));
  out.push_back(Both(J::HipL, M::Capsule, {0, -0.18f, 0}, {0.2f, 0.21f, 0.2f}, rgba));
  if (shins) out.push_back(Both(J::KneeL, M::Capsule, {0, -0.16f, 0}, {0.17f, 0.19f, 0.17f}, rgba));
}
// The ball is set back and up from the head's centre so that it covers the skull but not the face:
// at eye height, y = 0.23, it reaches only about z = 0.17 in front, while the head reaches about
// 0.21.
void ShortHair(std::vector<LookPart>& out, uint32_t rgba) {
  out.push_back(P(J::Head, M::Sphere, {0, 0.3f, -0.04f}, {0.47f, 0.34f, 0.46f}, rgba));
}

// Builds the whole catalogue in one go: heads, then torsos, then pants. Later parts of a look
// usually lie on earlier ones and are made slightly larger or pushed outward, since two faces at
// the same depth would flicker.
std::vector<BodyLook> MakeLooks() {
  std::vector<BodyLook> looks;
  // Starts a new look and hands back its part list to fill. The reference points into `looks`, and
  // the next call may reallocate that vector, so a list has to be finished before another look is
  // started; the block around each look keeps `p` from outliving its turn.
  auto look = [&](std::string_view id, SkinCategory c) -> std::vector<LookPart>& {
    looks.push_back({id, c, {}});
    return looks.back().parts;
  };
  const SkinCategory H = SkinCategory::Head, T = SkinCategory::Torso, L = SkinCategory::Pants;

  // --- Heads ---
  {
    auto& p = look("head.default", H);
    ShortHair(p, 0x5a3a22ff);
    p.push_back(P(J::Head, M::Box, {0, 0.39f, 0.16f}, {0.3f, 0.06f, 0.1f}, 0x5a3a22ff, {25, 0, 0}));  // fringe
  }
  {
    auto& p = look("head.cap", H);
    // Narrower than the cap's crown and lower, so it shows only under the rim: the hair goes down
    // to y = 0.09, the crown to 0.19.
    p.push_back(P(J::Head, M::Sphere, {0, 0.24f, -0.08f}, {0.44f, 0.3f, 0.36f}, 0x4a3020ff));  // hair at the back
    p.push_back(P(J::Head, M::Sphere, {0, 0.33f, -0.01f}, {0.47f, 0.28f, 0.47f}, 0xd33a2cff));
    // The peak runs from about z = 0.14 to 0.36. Its back end lies inside the crown, whose front
    // is near 0.23, so no gap opens between them.
    p.push_back(P(J::Head, M::Box, {0, 0.34f, 0.25f}, {0.32f, 0.025f, 0.22f}, 0xb02a20ff, {-8, 0, 0}));
    p.push_back(P(J::Head, M::Sphere, {0, 0.47f, -0.01f}, {0.06f, 0.04f, 0.06f}, 0xf2f2f2ff));
    p.push_back(P(J::Head, M::Box, {0, 0.39f, 0.21f}, {0.12f, 0.07f, 0.02f}, 0xf2f2f2ff, {-20, 0, 0}));  // badge
  }
  {
    auto& p = look("head.hard_hat", H);
    p.push_back(P(J::Head, M::Sphere, {0, 0.33f, 0}, {0.5f, 0.36f, 0.5f}, 0xf2c21bff));
    p.push_back(P(J::Head, M::Cylinder, {0, 0.3f, 0.03f}, {0.6f, 0.014f, 0.62f}, 0xe8b410ff));
    // The ridge tops out at y = 0.525, just over the dome's 0.51; any lower and it would sink into
    // the shell at the middle.
    p.push_back(P(J::Head, M::Box, {0, 0.5f, 0}, {0.07f, 0.05f, 0.42f}, 0xe8b410ff));
  }
  {
    auto& p = look("head.beanie", H);
    p.push_back(P(J::Head, M::Sphere, {0, 0.34f, -0.02f}, {0.48f, 0.34f, 0.48f}, 0x2c4a8aff));
    p.push_back(P(J::Head, M::Cylinder, {0, 0.33f, -0.02f}, {0.5f, 0.04f, 0.5f}, 0x4a6cb0ff));
    p.push_back(P(J::Head, M::Sphere, {0, 0.52f, -0.02f}, {0.13f, 0.13f, 0.13f}, 0xf4f1eaff));
  }
  {
    auto& p = look("head.long_hair", H);
    const uint32_t hair = 0xd9a441ff;
    ShortHair(p, hair);
    p.push_back(P(J::Head, M::Capsule, {0, 0.08f, -0.13f}, {0.42f, 0.2f, 0.18f}, hair));
    p.push_back(P(J::Head, M::Sphere, {0, -0.1f, -0.14f}, {0.3f, 0.18f, 0.14f}, hair));  // ends on the neck
    p.push_back(Both(J::Head, M::Capsule, {-0.2f, 0.1f, -0.03f}, {0.08f, 0.15f, 0.18f}, hair));
    p.push_back(P(J::Head, M::Box, {0, 0.38f, 0.17f}, {0.34f, 0.07f, 0.1f}, hair, {20, 0, 0}));  // fringe
  }
  {
    auto& p = look("head.cowboy_hat", H);
    ShortHair(p, 0x3a2418ff);
    p.push_back(P(J::Head, M::Cylinder, {0, 0.38f, 0}, {0.82f, 0.014f, 0.72f}, 0x8b5a2bff));
    p.push_back(P(J::Head, M::Cylinder, {0, 0.48f, 0}, {0.3f, 0.1f, 0.28f}, 0x8b5a2bff));
    // The hat band is 0.01 wider and deeper than the crown it circles, which is what keeps it
    // visible.
    p.push_back(P(J::Head, M::Cylinder, {0, 0.41f, 0}, {0.31f, 0.022f, 0.29f}, 0x3a2414ff));
  }
  {
    auto& p = look("head.headphones", H);
    ShortHair(p, 0x2a2420ff);
    p.push_back(P(J::Head, M::Box, {0, 0.47f, 0}, {0.24f, 0.04f, 0.07f}, 0x303238ff));
    p.push_back(Both(J::Head, M::Box, {-0.19f, 0.39f, 0}, {0.04f, 0.2f, 0.07f}, 0x303238ff, {0, 0, -35}));
    // Turned 90 degrees about z, the cylinder's axis points sideways, so here the y size is the
    // cup's thickness and x and z give its round face. The dark disc after it is centred 0.03
    // further out and shows on the outside.
    p.push_back(Both(J::Head, M::Cylinder, {-0.245f, 0.2f, 0}, {0.17f, 0.035f, 0.17f}, 0xe0383aff, {0, 0, 90}));
    p.push_back(Both(J::Head, M::Cylinder, {-0.275f, 0.2f, 0}, {0.12f, 0.012f, 0.12f}, 0x303238ff, {0, 0, 90}));
  }
  {
    auto& p = look("head.mohawk", H);
    const uint32_t crest = 0x3ccb3cff;
    p.push_back(P(J::Head, M::Sphere, {0, 0.27f, -0.04f}, {0.45f, 0.3f, 0.45f}, 0xc99a78ff));  // shaved sides
    // The crest is four boxes in a row from front to back. Their heights (0.47, 0.51, 0.5, 0.44)
    // follow the curve of the skull, and the first and last lean opposite ways to round off the
    // ends.
    p.push_back(P(J::Head, M::Box, {0, 0.47f, 0.13f}, {0.07f, 0.12f, 0.09f}, crest, {20, 0, 0}));
    p.push_back(P(J::Head, M::Box, {0, 0.51f, 0.04f}, {0.07f, 0.15f, 0.1f}, crest));
    p.push_back(P(J::Head, M::Box, {0, 0.5f, -0.06f}, {0.07f, 0.15f, 0.1f}, crest));
    p.push_back(P(J::Head, M::Box, {0, 0.44f, -0.16f}, {0.07f, 0.13f, 0.09f}, crest, {-25, 0, 0}));
  }

  // --- Torsos ---
  {
    auto& p = look("torso.default", T);
    Shirt(p, 0x2f7fd8ff);
    p.push_back(P(J::Spine, M::Cylinder, {0, 0.45f, 0}, {0.2f, 0.02f, 0.19f}, 0x1f5ea8ff));   // collar
    p.push_back(P(J::Spine, M::Box, {0, 0.3f, 0.16f}, {0.12f, 0.09f, 0.02f}, 0xf2c230ff));   // logo
  }
  {
    auto& p = look("torso.vest", T);
    Shirt(p, 0x8a939bff);
    // Wider than the shirt but shorter, so the grey shirt still shows at the neck and the sleeves.
    p.push_back(P(J::Spine, M::Capsule, {0, 0.19f, 0}, {0.51f, 0.23f, 0.35f}, 0xc8f03aff));
    // The bands are 0.02 wider and deeper than the vest, so they stand out 0.01 on each side.
    // Their front at z = 0.185 also passes the opening's 0.183, so they run across it unbroken.
    for (float y : {0.1f, 0.25f})
      p.push_back(P(J::Spine, M::Box, {0, y, 0}, {0.53f, 0.035f, 0.37f}, 0xdde3e8ff));
    p.push_back(P(J::Spine, M::Box, {0, 0.2f, 0.178f}, {0.03f, 0.3f, 0.01f}, 0x8a939bff));  // opening
  }
  {
    auto& p = look("torso.overalls", T);
    Shirt(p, 0xc8452eff);
    // This look dresses only the torso. The matching legs are a separate look, pants.overall_legs,
    // with a denim value of its own, so a change of shade here does not carry over.
    const uint32_t denim = 0x3d6fa8ff;
    // The bib's front is at z = 0.13 + 0.04 = 0.17, ahead of the shirt's 0.16; the pocket further
    // down reaches 0.18 to lie on the bib in turn.
    p.push_back(P(J::Spine, M::Box, {0, 0.16f, 0.13f}, {0.32f, 0.26f, 0.08f}, denim));
    p.push_back(P(J::Spine, M::Box, {0, 0.14f, -0.13f}, {0.34f, 0.22f, 0.08f}, denim));
    p.push_back(Both(J::Spine, M::Box, {-0.12f, 0.36f, 0}, {0.06f, 0.03f, 0.34f}, denim));
    p.push_back(Both(J::Spine, M::Box, {-0.12f, 0.32f, 0.155f}, {0.06f, 0.08f, 0.03f}, denim));
    p.push_back(Both(J::Spine, M::Sphere, {-0.12f, 0.28f, 0.175f}, {0.045f, 0.045f, 0.03f}, 0xf2c230ff));
    p.push_back(P(J::Spine, M::Box, {0, 0.16f, 0.175f}, {0.14f, 0.1f, 0.01f}, 0x2f5a8cff));  // pocket
  }
  {
    auto& p = look("torso.hoodie", T);
    const uint32_t green = 0x3e8e5aff;
    p.push_back(P(J::Spine, M::Capsule, {0, 0.21f, 0}, {0.52f, 0.28f, 0.36f}, green));
    p.push_back(Both(J::ShoulderL, M::Capsule, {0, -0.1f, 0}, {0.17f, 0.14f, 0.17f}, green));
    p.push_back(P(J::Spine, M::Sphere, {0, 0.42f, -0.15f}, {0.36f, 0.2f, 0.2f}, 0x2f7046ff));  // hood
    p.push_back(P(J::Spine, M::Box, {0, 0.1f, 0.175f}, {0.28f, 0.11f, 0.03f}, 0x2f7046ff));    // pocket
    p.push_back(Both(J::Spine, M::Box, {-0.05f, 0.34f, 0.17f}, {0.015f, 0.12f, 0.015f}, 0xf4f1eaff));
  }
  {
    auto& p = look("torso.tank_top", T);
    // No sleeves, so the bare arms show. The body is slimmer than the usual shirt but must stay
    // above the bare torso's 0.4 by 0.26.
    Shirt(p, 0xf0eee8ff, {0.44f, 0.26f, 0.3f}, false);
    p.push_back(P(J::Spine, M::Box, {0, 0.2f, 0}, {0.45f, 0.06f, 0.31f}, 0xd8402cff));  // stripe
    p.push_back(Both(J::Spine, M::Box, {-0.11f, 0.43f, 0}, {0.07f, 0.03f, 0.2f}, 0xf0eee8ff));  // straps
  }
  {
    auto& p = look("torso.jacket", T);
    const uint32_t brown = 0x7a4a2aff;
    Shirt(p, brown, {0.5f, 0.28f, 0.34f});
    // Long sleeves laid over the short ones that Shirt has already added; at 0.16 against 0.15
    // they hide them.
    p.push_back(Both(J::ShoulderL, M::Capsule, {0, -0.1f, 0}, {0.16f, 0.13f, 0.16f}, brown));
    p.push_back(P(J::Spine, M::Cylinder, {0, 0.45f, -0.01f}, {0.28f, 0.05f, 0.26f}, 0x4e2e18ff));  // collar
    p.push_back(Both(J::Spine, M::Box, {-0.07f, 0.46f, 0.11f}, {0.1f, 0.08f, 0.02f}, 0x4e2e18ff, {-20, 0, 30}));
    p.push_back(P(J::Spine, M::Box, {0, 0.21f, 0.172f}, {0.022f, 0.3f, 0.015f}, 0xc8ccd0ff));  // zip
    p.push_back(Both(J::Spine, M::Box, {-0.13f, 0.1f, 0.168f}, {0.1f, 0.02f, 0.01f}, 0x4e2e18ff));  // pockets
  }
  {
    auto& p = look("torso.plaid", T);
    Shirt(p, 0xb8322aff);
    const uint32_t dark = 0x3a1a18ff, light = 0xe8c0a0ff;
    // One box per stripe goes right through the body and comes out 2.5 mm at the front and at the
    // back, so a single part draws both sides.
    for (float x : {-0.15f, -0.05f, 0.05f, 0.15f})
      p.push_back(P(J::Spine, M::Box, {x, 0.22f, 0}, {0.03f, 0.42f, 0.325f}, dark));
    for (float y : {0.1f, 0.22f, 0.34f})
      p.push_back(P(J::Spine, M::Box, {0, y, 0}, {0.485f, 0.03f, 0.325f}, dark));
    // Slightly larger than the dark stripes (0.33 deep against 0.325), so the light line passes
    // over the upright ones instead of being cut by them.
    p.push_back(P(J::Spine, M::Box, {0, 0.16f, 0}, {0.49f, 0.012f, 0.33f}, light));
    p.push_back(Both(J::ShoulderL, M::Cylinder, {0, -0.07f, 0}, {0.155f, 0.015f, 0.155f}, dark));
    p.push_back(Both(J::Spine, M::Box, {-0.06f, 0.45f, 0.09f}, {0.1f, 0.03f, 0.08f}, dark, {0, 30, 0}));  // collar
  }

  // --- Pants ---
  {
    auto& p = look("pants.default", L);
    Trousers(p, 0x35507eff);
    // The belt is 0.01 wider and deeper than the trousers' pelvis box. Its front is at z = 0.135,
    // and the buckle reaches 0.142.
    p.push_back(P(J::Pelvis, M::Box, {0, 0.08f, 0}, {0.38f, 0.045f, 0.27f}, 0x5a3a22ff));  // belt
    p.push_back(P(J::Pelvis, M::Box, {0, 0.08f, 0.137f}, {0.07f, 0.05f, 0.01f}, 0xd8c060ff));
  }
  {
    auto& p = look("pants.shorts", L);
    const uint32_t khaki = 0xc9a86aff;
    p.push_back(P(J::Pelvis, M::Box, {0, -0.01f, 0}, {0.37f, 0.2f, 0.26f}, khaki));
    // Trousers is not used here because the legs end above the knee; the lower legs get no part
    // and stay bare.
    p.push_back(Both(J::HipL, M::Capsule, {0, -0.1f, 0}, {0.22f, 0.13f, 0.22f}, khaki));
    p.push_back(Both(J::HipL, M::Cylinder, {0, -0.2f, 0}, {0.225f, 0.015f, 0.225f}, 0xa88a52ff));  // hem
  }
  {
    auto& p = look("pants.work", L);
    Trousers(p, 0x6e6a3aff);
    p.push_back(Both(J::HipL, M::Box, {-0.1f, -0.2f, 0.01f}, {0.06f, 0.13f, 0.13f}, 0x56522cff));  // cargo
    // Fixed at the knee joint itself, y = 0, and pushed forward, so the pads turn with the lower
    // leg.
    p.push_back(Both(J::KneeL, M::Box, {0, 0, 0.085f}, {0.17f, 0.13f, 0.07f}, 0x2b2b2bff));     // knee pads
    p.push_back(P(J::Pelvis, M::Box, {0, 0.08f, 0}, {0.38f, 0.045f, 0.27f}, 0x2b2b2bff));
  }
  {
    auto& p = look("pants.joggers", L);
    Trousers(p, 0x7d8088ff);
    // The side stripe is split into a thigh piece and a shin piece on their own joints, so that it
    // bends with the leg.
    p.push_back(Both(J::HipL, M::Box, {-0.1f, -0.18f, 0}, {0.012f, 0.38f, 0.04f}, 0xf4f4f4ff));
    p.push_back(Both(J::KneeL, M::Box, {-0.085f, -0.14f, 0}, {0.012f, 0.3f, 0.04f}, 0xf4f4f4ff));
    p.push_back(Both(J::KneeL, M::Cylinder, {0, -0.3f, 0}, {0.16f, 0.03f, 0.16f}, 0x4a4c52ff));  // cuffs
  }
  {
    auto& p = look("pants.overall_legs", L);
    const uint32_t denim = 0x5b8fc9ff;
    p.push_back(P(J::Pelvis, M::Box, {0, 0.01f, 0}, {0.38f, 0.24f, 0.27f}, denim));
    p.push_back(Both(J::HipL, M::Capsule, {0, -0.18f, 0}, {0.22f, 0.21f, 0.22f}, denim));
    p.push_back(Both(J::KneeL, M::Capsule, {0, -0.15f, 0}, {0.2f, 0.18f, 0.2f}, denim));
    p.push_back(P(J::Pelvis, M::Box, {0, 0.14f, 0.1f}, {0.3f, 0.1f, 0.06f}, denim));  // the bib's foot
    p.push_back(Both(J::HipL, M::Box, {-0.115f, -0.14f, 0}, {0.03f, 0.04f, 0.1f}, 0xf2c230ff));  // rivets
    // One-sided on purpose: it names the right hip directly and is not mirrored, so its x is
    // positive to point outward, where the mirrored parts use a negative one.
    p.push_back(P(J::HipR, M::Box, {0.11f, -0.2f, -0.02f}, {0.03f, 0.18f, 0.03f}, 0x8b5a2bff));  // hammer loop
  }
  {
    auto& p = look("pants.camo", L);
    Trousers(p, 0x5c6b3aff);
    const uint32_t a = 0x3b4526ff, b = 0x7a6440ff, c = 0x8c9460ff;
    // Patches are thin boxes half sunk into the cloth: this one ends at z = 0.135, 5 mm past the
    // pelvis front at 0.13. Those on the pelvis are placed singly, while those on the legs are
    // mirrored and match left to right.
    p.push_back(P(J::Pelvis, M::Box, {-0.1f, 0, 0.125f}, {0.12f, 0.08f, 0.02f}, a));
    p.push_back(P(J::Pelvis, M::Box, {0.09f, -0.05f, -0.125f}, {0.14f, 0.07f, 0.02f}, b));
    p.push_back(Both(J::HipL, M::Box, {0, -0.1f, 0.095f}, {0.1f, 0.07f, 0.02f}, a));
    p.push_back(Both(J::HipL, M::Box, {-0.095f, -0.22f, 0}, {0.02f, 0.09f, 0.08f}, b));
    p.push_back(Both(J::HipL, M::Box, {0.02f, -0.28f, -0.09f}, {0.09f, 0.06f, 0.02f}, c));
    p.push_back(Both(J::KneeL, M::Box, {0, -0.12f, 0.08f}, {0.08f, 0.07f, 0.02f}, b));
    p.push_back(Both(J::KneeL, M::Box, {-0.08f, -0.2f, 0}, {0.02f, 0.08f, 0.07f}, a));
  }
  {
    auto& p = look("pants.rolled", L);
    const uint32_t beige = 0xd8c9a0ff;
    // The full shins are left out because they would run on below the roll; a shorter capsule of
    // the same width takes their place.
    Trousers(p, beige, false);
    p.push_back(Both(J::KneeL, M::Capsule, {0, -0.08f, 0}, {0.17f, 0.11f, 0.17f}, beige));
    p.push_back(Both(J::KneeL, M::Cylinder, {0, -0.17f, 0}, {0.2f, 0.04f, 0.2f}, 0xb8a77aff));  // the roll
  }
  return looks;
}
}  // namespace

// Swaps left and right, so applying it twice gives the joint back. Joints without a side, such as
// Head and Spine, fall to the default and return unchanged; a new paired joint needs a case in
// both directions.
HumanJoint MirrorJoint(HumanJoint j) {
  switch (j) {
    case J::ShoulderL: return J::ShoulderR;
    case J::ElbowL: return J::ElbowR;
    case J::HandL: return J::HandR;
    case J::HipL: return J::HipR;
    case J::KneeL: return J::KneeR;
    case J::FootL: return J::FootR;
    case J::ShoulderR: return J::ShoulderL;
    case J::ElbowR: return J::ElbowL;
    case J::HandR: return J::HandL;
    case J::HipR: return J::HipL;
    case J::KneeR: return J::KneeL;
    case J::FootR: return J::FootL;
    default: return j;
  }
}

// Built on the first call and kept unchanged for the rest of the run, so references and pointers
// into it stay good.
const std::vector<BodyLook>& BodyLooks() {
  static const std::vector<BodyLook> looks = MakeLooks();
  return looks;
}

// Both the category and the id have to match: asking for "torso.vest" among heads gives null, as
// does an unknown id, and the caller must check for it. The pointer leads into the shared
// catalogue and is not the caller's to free.
const BodyLook* FindBodyLook(SkinCategory category, std::string_view id) {
  for (const BodyLook& l : BodyLooks())
    if (l.category == category && l.id == id) return &l;
  return nullptr;
}

// The uncovered body. Its torso, pelvis and legs are thinner than the garments made for them, so
// enlarging one here can push skin through the clothes: the thigh is 0.16 wide, the trousers over
// it 0.2.
const std::vector<LookPart>& BareSkin() {
  static const std::vector<LookPart> parts = {
      P(J::Head, M::Sphere, {0, 0.2f, 0}, {0.44f, 0.44f, 0.42f}, kSkin),
      P(J::Head, M::Sphere, {0, 0.17f, 0.215f}, {0.08f, 0.08f, 0.07f}, 0xeaa884ff),  // nose
      Both(J::Head, M::Sphere, {-0.22f, 0.19f, 0}, {0.06f, 0.1f, 0.08f}, kSkin),     // ears
      P(J::Spine, M::Cylinder, {0, 0.46f, 0}, {0.15f, 0.05f, 0.15f}, kSkin),          // neck
      P(J::Spine, M::Capsule, {0, 0.22f, 0}, {0.4f, 0.24f, 0.26f}, kSkin),
      Both(J::ShoulderL, M::Capsule, {0, -0.135f, 0}, {0.12f, 0.15f, 0.12f}, kSkin),
      Both(J::ElbowL, M::Capsule, {0, -0.12f, 0}, {0.11f, 0.14f, 0.11f}, kSkin),
      Both(J::HandL, M::Sphere, {0, -0.02f, 0.01f}, {0.13f, 0.14f, 0.12f}, kSkin),
      P(J::Pelvis, M::Box, {0, -0.01f, 0}, {0.34f, 0.18f, 0.24f}, kSkin),
      Both(J::HipL, M::Capsule, {0, -0.185f, 0}, {0.16f, 0.2f, 0.16f}, kSkin),
      Both(J::KneeL, M::Capsule, {0, -0.17f, 0}, {0.13f, 0.19f, 0.13f}, kSkin),
  };
  return parts;
}

// Face features and footwear, in colours of their own. The face parts only just break the surface:
// an eye reaches z = 0.205 where the head is at about 0.194. The soles go down to y = -0.06, below
// the boots' -0.045, and so are the lowest part of the figure's feet.
const std::vector<LookPart>& BareDetails() {
  static const std::vector<LookPart> parts = {
      Both(J::Head, M::Sphere, {-0.08f, 0.23f, 0.185f}, {0.055f, 0.075f, 0.04f}, 0x2a2026ff),  // eyes
      Both(J::Head, M::Box, {-0.08f, 0.295f, 0.19f}, {0.08f, 0.018f, 0.02f}, 0x4a3020ff),      // brows
      P(J::Head, M::Box, {0, 0.1f, 0.195f}, {0.1f, 0.022f, 0.02f}, 0xa84a3aff),                // mouth
      Both(J::FootL, M::Box, {0, 0.01f, 0.05f}, {0.17f, 0.11f, 0.28f}, 0x4a3426ff),            // boots
      Both(J::FootL, M::Box, {0, -0.045f, 0.05f}, {0.18f, 0.03f, 0.3f}, 0x231a14ff),           // soles
  };
  return parts;
}

}  // namespace junk
