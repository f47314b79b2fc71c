// The furniture models. Sizes in metres; a piece stands on y = 0 and faces +z, its back at -z.
// Parts are coloured from the palette of the piece's material and share one material per
// colour, so a room full of furniture draws in few batches.
#include "game/prefabs/furniture_prefabs.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "game/prefabs/prefab_util.h"

namespace junk::prefabs {

// Own names, kept apart from the other factories built in one batch with this file.
namespace furniture_models {
namespace {

// The colours one material paints furniture in. The fresh palette is light birch, sky-blue
// fabric and sunny accents; the designer one is walnut, teal velvet and burgundy with brass trim.
struct Palette {
  // The palettes below fill these fields by position, so a new or moved field needs the same
  // change in both lists. Otherwise the later colours shift to the wrong parts without a compile
  // error.
  Color wood, woodDark, fabric, cushion, accent, trim, metal, cream, dark, leaf, leafLight, pot, soil, blanket,
      rug, screen, glow;
};

// The table is built on the first call and lives until the program ends, so Build may keep a
// reference into it and Shelf may point at its colours.
const Palette& PaletteOf(int material) {
  static const Palette kPalettes[2] = {
      {
          Color::Hex(0xe6c38fff),  // wood: birch
          Color::Hex(0xbf9060ff),  // woodDark
          Color::Hex(0x5aa9e6ff),  // fabric: sky blue
          Color::Hex(0x9fd4f5ff),  // cushion
          Color::Hex(0xffc94aff),  // accent: sunflower
          Color::Hex(0xf7f3eaff),  // trim: white piping
          Color::Hex(0xc3cbd3ff),  // metal: brushed steel
          Color::Hex(0xfbf8f1ff),  // cream: sheets, pillows
          Color::Hex(0x353b47ff),  // dark: screens' frames
          Color::Hex(0x5cc25eff),  // leaf
          Color::Hex(0x93dc6bff),  // leafLight
          Color::Hex(0xf0835aff),  // pot: coral
          Color::Hex(0x6b4a33ff),  // soil
          Color::Hex(0x7fd1c0ff),  // blanket: mint
          Color::Hex(0xf6d36bff),  // rug: warm yellow
          Color::Hex(0x3f8fd2ff),  // screen
          Color::Hex(0xfff1c2ff),  // glow: lamp shade
      },
      {
          Color::Hex(0x6e4630ff),  // wood: walnut
          Color::Hex(0x3f2a1fff),  // woodDark
          Color::Hex(0x1f6f6cff),  // fabric: teal velvet
          Color::Hex(0x2f8a85ff),  // cushion
          Color::Hex(0x9e2f46ff),  // accent: burgundy
          Color::Hex(0xd4a72cff),  // trim: brass
          Color::Hex(0xd4a72cff),  // metal: brass
          Color::Hex(0xf1e6d2ff),  // cream
          Color::Hex(0x1b1b21ff),  // dark
          Color::Hex(0x2e7d4bff),  // leaf: deep green
          Color::Hex(0x4aa067ff),  // leafLight
          Color::Hex(0x26262cff),  // pot: black glaze
          Color::Hex(0x4a3424ff),  // soil
          Color::Hex(0x7b2a3cff),  // blanket: burgundy
          Color::Hex(0x8d2f43ff),  // rug: deep red
          Color::Hex(0x243a66ff),  // screen
          Color::Hex(0xffd98aff),  // glow
      },
  };
  // Every number except 1 gets the fresh palette, so an unexpected material still yields a
  // complete set of colours.
  return kPalettes[material == 1 ? 1 : 0];
}

// Puts the parts of one piece under its root, one shared material per colour.
class Build {
 public:
  // Keeps references to the engine and the palette and a pointer to the root, so it is meant to
  // live only while one piece is being built. The parts it makes belong to the root and remain
  // afterwards.
  Build(Engine& e, GameObject* root, int material) : p(PaletteOf(material)), e_(e), root_(&root->transform()) {}

  // `at` is the box's centre, so a box resting on the floor needs half its height as y: the
  // table's legs are 0.69 tall and sit at 0.345.
  GameObject* Box(const char* name, Vec3 at, Vec3 size, const Color& c, bool shadows = true) {
    return Part(e_, root_, name, MeshKind::Box, at, size, Paint(c), shadows);
  }
  // An upright cylinder `height` tall standing with its centre at `at`.
  GameObject* Cyl(const char* name, Vec3 at, float diameter, float height, const Color& c, bool shadows = true) {
    // The cylinder mesh is two units tall at scale 1, hence the halved height: the lamp's 1.2 stem
    // gets a y scale of 0.6. Glow and Shape take the raw scale, so their callers halve it
    // themselves.
    return Part(e_, root_, name, MeshKind::Cylinder, at, {diameter, height / 2, diameter}, Paint(c), shadows);
  }
  GameObject* Ball(const char* name, Vec3 at, Vec3 size, const Color& c, bool shadows = true) {
    return Part(e_, root_, name, MeshKind::Sphere, at, size, Paint(c), shadows);
  }
  // A part that gives off its own light (a lamp's shade, a screen).
  GameObject* Glow(const char* name, MeshKind mesh, Vec3 at, Vec3 size, const Color& c, float strength) {
    // The strength is part of the key because the emission is written to the shared material. The
    // lamp's bulb (0.90) and shade (0.35) have the same colour; under one key, the later call
    // would change the glow of both. Strengths that agree to two decimals share a material.
    char key[48];
    std::snprintf(key, sizeof key, "furniture glow %.2f", static_cast<double>(strength));
    MaterialPtr m = SharedMaterial(e_, key, c);
    // Emission is the part's own colour scaled by the strength, so a weak glow keeps its hue.
    m->SetColor(MaterialProps::kEmission, Color(c.r * strength, c.g * strength, c.b * strength, 1));
    return Part(e_, root_, name, mesh, at, size, m, false);
  }
  // For meshes that are turned or squashed, where neither a diameter nor a height would describe
  // the scale.
  GameObject* Shape(const char* name, MeshKind mesh, Vec3 at, Vec3 scale, const Color& c, bool shadows = true) {
    return Part(e_, root_, name, mesh, at, scale, Paint(c), shadows);
  }
  // Sets the local rotation in degrees and replaces an earlier one. The part turns about its own
  // centre, so its position stays as given.
  static void Turn(GameObject* go, Vec3 euler) { go->transform().setLocalEulerAngles(euler); }

  const Palette& p;

 private:
  // The result is shared by every part of that colour, so changing a property on it would show on
  // other furniture too.
  MaterialPtr Paint(const Color& c) { return SharedMaterial(e_, "furniture", c); }
  Engine& e_;
  Transform* root_;
};

// Sofa and armchair: feet, a base, arms with piping, seat and back cushions, throw pillows.
void Seating(Build& b, float width, int seats) {
  const Palette& p = b.p;
  // The depth and arms are fixed; everything else follows from the width. A 2.2 sofa has 1.8
  // between its arms and two 0.9 cushions, a 1.0 armchair has 0.6 and one cushion. `seats` divides
  // that space and must be at least 1.
  constexpr float kDepth = 0.9f, kArm = 0.2f;
  const float half = width / 2;
  for (float x : {-half + 0.12f, half - 0.12f})
    for (float z : {-0.33f, 0.33f}) b.Cyl("Foot", {x, 0.05f, z}, 0.07f, 0.1f, p.metal, false);
  b.Box("Base", {0, 0.21f, 0}, {width, 0.22f, kDepth - 0.04f}, p.fabric);
  b.Box("Back", {0, 0.61f, -0.34f}, {width - 2 * kArm, 0.58f, 0.2f}, p.fabric);
  for (float side : {-1.f, 1.f}) {
    // Set in by half an arm so that the outer face ends flush with the base: on the sofa the
    // centre is at 1.0 and the face at 1.1.
    b.Box("Arm", {side * (half - kArm / 2), 0.36f, 0}, {kArm, 0.52f, kDepth - 0.04f}, p.fabric);
    // A rolled arm: a bolster along the top, capped with piping at the front.
    GameObject* roll = b.Shape("ArmRoll", MeshKind::Cylinder, {side * (half - kArm / 2), 0.62f, 0},
                            {kArm + 0.02f, (kDepth - 0.06f) / 2, 0.16f}, p.fabric);
    // The turn lays the cylinder along z. Its y scale thus becomes the length (0.42 gives 0.84)
    // and its z scale the height of the roll.
    Build::Turn(roll, {90, 0, 0});
    GameObject* cap = b.Shape("ArmPiping", MeshKind::Cylinder, {side * (half - kArm / 2), 0.62f, kDepth / 2 - 0.025f},
                           {kArm + 0.03f, 0.012f, 0.17f}, p.trim, false);
    Build::Turn(cap, {90, 0, 0});
  }
  b.Box("BasePiping", {0, 0.315f, kDepth / 2 - 0.02f}, {width - 2 * kArm, 0.025f, 0.02f}, p.trim, false);
  const float inner = width - 2 * kArm;
  const float cushion = inner / static_cast<float>(seats);
  for (int i = 0; i < seats; ++i) {
    // Centre of cushion i, counted from the left arm: -0.45 and 0.45 on the sofa, 0 on the
    // armchair.
    const float x = -inner / 2 + cushion * (static_cast<float>(i) + 0.5f);
    // The cushion is 0.03 narrower than its share, which leaves a visible seam between neighbours.
    b.Box("SeatCushion", {x, 0.4f, 0.07f}, {cushion - 0.03f, 0.16f, 0.68f}, p.cushion);
    GameObject* back = b.Box("BackCushion", {x, 0.66f, -0.18f}, {cushion - 0.04f, 0.4f, 0.14f}, p.cushion);
    // A negative turn about x tips the top towards -z, so the cushion leans against the back.
    Build::Turn(back, {-10, 0, 0});
  }
  // Throw pillows lean in the corners: two on a sofa, one on an armchair.
  for (int i = seats > 1 ? 0 : 1; i < 2; ++i) {
    // With one seat the loop starts at 1, so the armchair's pillow is on the +x side. The sofa's
    // stand at -0.7 and 0.7, and the sign of `side` also mirrors their tilt.
    const float side = i == 0 ? -1.f : 1.f;
    GameObject* pillow = b.Box("Pillow", {side * (inner / 2 - 0.2f), 0.62f, -0.06f}, {0.34f, 0.32f, 0.1f}, p.accent);
    Build::Turn(pillow, {-14, 0, side * 8});
  }
}

void Table(Build& b) {
  const Palette& p = b.p;
  // The underside is at 0.69, which is also the height of the legs and the upper edge of the
  // apron. Moving the top means moving all three.
  b.Box("Top", {0, 0.72f, 0}, {1.6f, 0.06f, 0.9f}, p.wood);
  b.Box("Apron", {0, 0.64f, 0}, {1.44f, 0.1f, 0.74f}, p.woodDark);
  for (float x : {-0.72f, 0.72f})
    for (float z : {-0.37f, 0.37f}) b.Box("Leg", {x, 0.345f, z}, {0.08f, 0.69f, 0.08f}, p.woodDark);
  // Lies directly on the top's surface at 0.75 and rises 6 mm above it. The vase also starts at
  // 0.75.
  b.Box("Runner", {0, 0.753f, 0}, {0.36f, 0.006f, 0.86f}, p.accent, false);
  b.Cyl("Vase", {0.25f, 0.85f, 0.05f}, 0.12f, 0.2f, p.trim, false);
  // The highest point of the table, at 1.04; the height of 1.05 in Pieces allows for it.
  b.Ball("Flower", {0.25f, 0.98f, 0.05f}, {0.14f, 0.12f, 0.14f}, p.accent, false);
  b.Ball("Bowl", {-0.3f, 0.775f, -0.05f}, {0.3f, 0.08f, 0.3f}, p.cream, false);
  b.Ball("Fruit", {-0.33f, 0.81f, -0.04f}, {0.09f, 0.09f, 0.09f}, p.pot, false);
  b.Ball("Fruit", {-0.25f, 0.81f, -0.08f}, {0.09f, 0.09f, 0.09f}, p.leafLight, false);
}

void Chair(Build& b) {
  const Palette& p = b.p;
  for (float x : {-0.21f, 0.21f})
    for (float z : {-0.21f, 0.21f}) b.Box("Leg", {x, 0.225f, z}, {0.045f, 0.45f, 0.045f}, p.woodDark);
  for (float x : {-0.21f, 0.21f}) b.Box("Stretcher", {x, 0.14f, 0}, {0.03f, 0.03f, 0.38f}, p.woodDark, false);
  b.Box("Seat", {0, 0.47f, 0}, {0.5f, 0.05f, 0.5f}, p.wood);
  b.Box("SeatPad", {0, 0.51f, 0.01f}, {0.44f, 0.04f, 0.42f}, p.fabric);
  // The posts start inside the seat at 0.49 and end at 0.95, level with the upper edge of the back
  // rail.
  for (float x : {-0.21f, 0.21f}) b.Box("BackPost", {x, 0.72f, -0.22f}, {0.045f, 0.46f, 0.045f}, p.woodDark);
  b.Box("BackRail", {0, 0.92f, -0.22f}, {0.5f, 0.06f, 0.05f}, p.wood);
  b.Box("BackPanel", {0, 0.76f, -0.215f}, {0.38f, 0.22f, 0.03f}, p.fabric);
  b.Box("BackTrim", {0, 0.625f, -0.22f}, {0.4f, 0.025f, 0.035f}, p.trim, false);
}

void Lamp(Build& b) {
  const Palette& p = b.p;
  b.Cyl("Base", {0, 0.025f, 0}, 0.34f, 0.05f, p.dark);
  b.Cyl("BaseRing", {0, 0.06f, 0}, 0.2f, 0.03f, p.metal, false);
  b.Cyl("Stem", {0, 0.66f, 0}, 0.035f, 1.2f, p.metal);
  b.Ball("Joint", {0, 1.26f, 0}, Vec3(0.06f), p.metal, false);
  // The shade tapers in two steps; the bulb glows under it.
  b.Glow("Bulb", MeshKind::Sphere, {0, 1.3f, 0}, Vec3(0.1f), p.glow, 0.9f);
  // These y scales are half heights: the lower step spans 1.28 to 1.44 and the upper one 1.44 to
  // 1.56, so they meet without a gap.
  b.Glow("Shade", MeshKind::Cylinder, {0, 1.36f, 0}, {0.4f, 0.08f, 0.4f}, p.glow, 0.35f);
  b.Glow("ShadeTop", MeshKind::Cylinder, {0, 1.5f, 0}, {0.33f, 0.06f, 0.33f}, p.glow, 0.35f);
  // Slightly wider than the shade it surrounds (0.405 against 0.4), or its side would be hidden
  // within the shade.
  b.Cyl("ShadeRim", {0, 1.285f, 0}, 0.405f, 0.02f, p.trim, false);
  b.Cyl("ShadeCap", {0, 1.57f, 0}, 0.335f, 0.02f, p.trim, false);
  // Runs from the shade's underside at 1.28 down to 1.12, where the pull overlaps its end.
  b.Box("Cord", {0.1f, 1.2f, 0}, {0.008f, 0.16f, 0.008f}, p.trim, false);
  b.Ball("CordPull", {0.1f, 1.11f, 0}, Vec3(0.03f), p.metal, false);
}

void Bed(Build& b) {
  const Palette& p = b.p;
  for (float x : {-0.74f, 0.74f})
    for (float z : {-0.95f, 0.97f}) b.Box("Leg", {x, 0.05f, z}, {0.08f, 0.1f, 0.08f}, p.woodDark, false);
  b.Box("Frame", {0, 0.2f, 0.02f}, {1.6f, 0.2f, 2.0f}, p.wood);
  // The back face of the headboard is at z = -1.05 and the front of the footboard at 1.05;
  // together they give the bed its depth of 2.1.
  b.Box("Headboard", {0, 0.53f, -1.01f}, {1.6f, 0.96f, 0.08f}, p.wood);
  b.Box("HeadPanel", {0, 0.72f, -0.96f}, {1.36f, 0.46f, 0.04f}, p.fabric);
  b.Box("HeadCap", {0, 1.03f, -1.01f}, {1.6f, 0.04f, 0.08f}, p.trim, false);
  b.Box("Footboard", {0, 0.33f, 1.02f}, {1.6f, 0.26f, 0.06f}, p.wood);
  b.Box("Mattress", {0, 0.4f, 0.0f}, {1.5f, 0.2f, 1.9f}, p.cream);
  // The blanket's underside sinks 5 mm into the mattress, whose surface is at 0.5, so no gap shows
  // between the two.
  b.Box("Blanket", {0, 0.525f, 0.33f}, {1.54f, 0.06f, 1.24f}, p.blanket);
  // Covers the blanket's upper edge at z = -0.29 and stands 1 cm above it, like a sheet turned
  // back.
  b.Box("Fold", {0, 0.53f, -0.31f}, {1.54f, 0.07f, 0.14f}, p.cream);
  // The strips hang from the blanket's sides, centred 5 mm beyond its edges at 0.77, and stay
  // within the frame's half width of 0.8.
  for (float x : {-0.775f, 0.775f}) b.Box("Drape", {x, 0.44f, 0.33f}, {0.02f, 0.22f, 1.24f}, p.blanket, false);
  b.Box("BlanketBand", {0, 0.53f, 0.78f}, {1.56f, 0.065f, 0.1f}, p.trim, false);
  for (float x : {-0.36f, 0.36f}) {
    GameObject* pillow = b.Box("Pillow", {x, 0.58f, -0.7f}, {0.6f, 0.14f, 0.36f}, p.cream);
    Build::Turn(pillow, {-12, 0, 0});
  }
  b.Box("Cushion", {0.12f, 0.6f, -0.5f}, {0.34f, 0.26f, 0.09f}, p.accent)->transform().setLocalEulerAngles({-20, 0, 6});
}

void Shelf(Build& b) {
  const Palette& p = b.p;
  for (float x : {-0.58f, 0.58f}) b.Box("Side", {x, 0.9f, 0}, {0.04f, 1.8f, 0.4f}, p.wood);
  b.Box("Top", {0, 1.78f, 0}, {1.2f, 0.04f, 0.4f}, p.wood);
  // The boards are 1.12 wide, exactly the space between the inner faces of the sides at -0.56 and
  // 0.56.
  for (float y : {0.06f, 0.5f, 0.94f, 1.36f}) b.Box("Board", {0, y, 0}, {1.12f, 0.03f, 0.38f}, p.wood);
  b.Box("Back", {0, 0.9f, -0.19f}, {1.12f, 1.76f, 0.02f}, p.woodDark);
  // Books stand in a row on the second board, and lean and stack on the fourth.
  struct Book {
    float x, h, w;
    const Color* c;
  };
  const Book row[] = {{-0.5f, 0.3f, 0.06f, &p.fabric}, {-0.43f, 0.26f, 0.07f, &p.accent},
                      {-0.355f, 0.32f, 0.06f, &p.trim}, {-0.29f, 0.24f, 0.06f, &p.cushion}};
  // 0.515 is the upper surface of the second board (0.5 plus half its thickness). Adding half the
  // book's height stands each one on it: the 0.3 book is centred at 0.665.
  for (const Book& k : row) b.Box("Book", {k.x, 0.515f + k.h / 2, 0.02f}, {k.w, k.h, 0.26f}, *k.c, false);
  // The turn about z tips the top towards -x, so this book rests against the last one of the row.
  b.Box("Book", {-0.2f, 0.65f, 0.02f}, {0.05f, 0.27f, 0.24f}, p.pot, false)->transform().setLocalEulerAngles({0, 0, 18});
  b.Box("Basket", {0.3f, 0.625f, 0.01f}, {0.38f, 0.22f, 0.3f}, p.woodDark, false);
  b.Box("Box", {-0.25f, 1.06f, 0.0f}, {0.34f, 0.2f, 0.3f}, p.accent, false);
  b.Cyl("Vase", {0.32f, 1.06f, 0.0f}, 0.14f, 0.2f, p.trim, false);
  // The stack rises in steps of 0.045 with books 0.04 thick, and each is 0.04 narrower than the
  // one below: 0.32, 0.28, 0.24.
  for (int i = 0; i < 3; ++i)
    b.Box("Book", {0.18f, 1.39f + 0.045f * static_cast<float>(i), 0.02f},
          {0.32f - 0.04f * static_cast<float>(i), 0.04f, 0.24f}, i == 1 ? p.fabric : p.cushion, false);
  b.Box("Box", {0.0f, 0.175f, 0.01f}, {0.5f, 0.2f, 0.32f}, p.cream, false);
}

void Plant(Build& b) {
  const Palette& p = b.p;
  b.Cyl("Saucer", {0, 0.015f, 0}, 0.46f, 0.03f, p.trim, false);
  b.Cyl("Pot", {0, 0.21f, 0}, 0.4f, 0.38f, p.pot);
  b.Cyl("Rim", {0, 0.41f, 0}, 0.45f, 0.05f, p.pot);
  b.Cyl("Soil", {0, 0.43f, 0}, 0.38f, 0.02f, p.soil, false);
  b.Cyl("Stem", {0, 0.6f, 0}, 0.04f, 0.36f, p.woodDark, false);
  // Six leaves fan out over the pot, three stand up in the middle.
  for (int i = 0; i < 6; ++i) {
    // The angles run 15, 75, 135 and so on to 315. The offset of 15 keeps these leaves out of line
    // with the inner three at 0, 120 and 240.
    const float a = 60.f * static_cast<float>(i) + 15.f;
    const float r = glm::radians(a);
    // Sine for x and cosine for z match a yaw that starts at +z, so the same angle places the leaf
    // and turns it to lean outwards. With six leaves the two greens alternate evenly round the
    // pot.
    GameObject* leaf = b.Ball("Leaf", {0.13f * std::sin(r), 0.7f, 0.13f * std::cos(r)}, {0.15f, 0.46f, 0.05f},
                              i % 2 ? p.leaf : p.leafLight);
    Build::Turn(leaf, {40, a, 0});
  }
  for (int i = 0; i < 3; ++i) {
    const float a = 120.f * static_cast<float>(i);
    const float r = glm::radians(a);
    GameObject* leaf =
        b.Ball("Leaf", {0.05f * std::sin(r), 0.9f, 0.05f * std::cos(r)}, {0.14f, 0.52f, 0.05f}, p.leaf);
    // Tipped by only 14 degrees against the outer leaves' 40, so these stay nearly upright.
    Build::Turn(leaf, {14, a, 0});
  }
}

void Rug(Build& b) {
  const Palette& p = b.p;
  // Each layer stands on the floor, with its centre at half its height, and overlapping layers
  // differ in height: border 0.012, field 0.02, lines and medallion 0.024, heart and corners
  // 0.028. Equal heights would make the overlapping surfaces flicker.
  b.Box("Border", {0, 0.006f, 0}, {2.0f, 0.012f, 1.4f}, p.trim, false);
  b.Box("Field", {0, 0.01f, 0}, {1.82f, 0.02f, 1.22f}, p.rug, false);
  for (float z : {-0.48f, 0.48f}) b.Box("Line", {0, 0.012f, z}, {1.6f, 0.024f, 0.04f}, p.accent, false);
  for (float x : {-0.78f, 0.78f}) b.Box("Line", {x, 0.012f, 0}, {0.04f, 0.024f, 1.0f}, p.accent, false);
  b.Cyl("Medallion", {0, 0.012f, 0}, 0.56f, 0.024f, p.accent, false);
  b.Cyl("MedallionHeart", {0, 0.014f, 0}, 0.3f, 0.028f, p.trim, false);
  // The diamonds sit where the lines cross. They are 4 mm higher and so hide the spot where two
  // lines share one surface.
  for (float x : {-0.78f, 0.78f})
    for (float z : {-0.48f, 0.48f})
      b.Box("Corner", {x, 0.014f, z}, {0.12f, 0.028f, 0.12f}, p.trim, false)->transform().setLocalEulerAngles({0, 45, 0});
}

void Tv(Build& b) {
  const Palette& p = b.p;
  for (float x : {-0.64f, 0.64f})
    for (float z : {-0.17f, 0.17f}) b.Box("Leg", {x, 0.03f, z}, {0.05f, 0.06f, 0.05f}, p.metal, false);
  b.Box("Stand", {0, 0.25f, 0}, {1.4f, 0.38f, 0.45f}, p.wood);
  for (float x : {-0.345f, 0.345f}) {
    b.Box("Door", {x, 0.25f, 0.228f}, {0.67f, 0.32f, 0.02f}, p.woodDark);
    // The handle goes to the door's inner side: the left door at -0.345 gets it at -0.095, the
    // right one at 0.095.
    b.Box("Handle", {x + (x < 0 ? 0.25f : -0.25f), 0.25f, 0.245f}, {0.03f, 0.12f, 0.02f}, p.metal, false);
  }
  b.Box("Foot", {0, 0.45f, -0.02f}, {0.36f, 0.02f, 0.2f}, p.dark, false);
  b.Box("Neck", {0, 0.51f, -0.04f}, {0.08f, 0.12f, 0.04f}, p.dark, false);
  b.Box("Frame", {0, 0.86f, -0.02f}, {1.24f, 0.7f, 0.05f}, p.dark);
  // The screen's face is at z = 0.011, 6 mm in front of the frame's. The shine begins just behind
  // that face and ends in front of it, so both stay visible.
  b.Glow("Screen", MeshKind::Box, {0, 0.865f, 0.006f}, {1.16f, 0.62f, 0.01f}, p.screen, 0.45f);
  b.Box("Shine", {-0.28f, 0.95f, 0.012f}, {0.5f, 0.05f, 0.004f}, p.cushion, false)
      ->transform()
      .setLocalEulerAngles({0, 0, 28});
  b.Box("Soundbar", {0, 0.475f, 0.12f}, {0.7f, 0.05f, 0.08f}, p.dark, false);
  b.Ball("Speaker", {0.55f, 0.5f, 0.05f}, {0.1f, 0.12f, 0.1f}, p.trim, false);
}

void Wardrobe(Build& b) {
  const Palette& p = b.p;
  b.Box("Plinth", {0, 0.04f, 0}, {1.32f, 0.08f, 0.54f}, p.woodDark);
  b.Box("Body", {0, 1.07f, -0.01f}, {1.36f, 1.98f, 0.56f}, p.wood);
  b.Box("Cornice", {0, 2.075f, 0}, {1.4f, 0.05f, 0.6f}, p.woodDark);
  b.Box("CorniceTrim", {0, 2.06f, 0.3f}, {1.4f, 0.02f, 0.01f}, p.trim, false);
  // Two 0.66 doors centred 0.34 from the middle leave a 2 cm slit between them. The handles, at
  // -0.06 and 0.06, stand on either side of it.
  for (float x : {-0.34f, 0.34f}) {
    b.Box("Door", {x, 1.07f, 0.28f}, {0.66f, 1.9f, 0.03f}, p.wood);
    for (float y : {0.62f, 1.5f}) b.Box("DoorPanel", {x, y, 0.297f}, {0.5f, 0.76f, 0.012f}, p.woodDark, false);
    b.Box("Handle", {x + (x < 0 ? 0.28f : -0.28f), 1.1f, 0.31f}, {0.03f, 0.3f, 0.025f}, p.metal, false);
  }
}

void Desk(Build& b) {
  const Palette& p = b.p;
  b.Box("Top", {0, 0.73f, 0}, {1.3f, 0.04f, 0.7f}, p.wood);
  b.Box("Pedestal", {0.4f, 0.36f, -0.01f}, {0.44f, 0.68f, 0.64f}, p.wood);
  for (int i = 0; i < 3; ++i) {
    // Drawer centres come out at 0.14, 0.355 and 0.57. With fronts 0.19 high, that leaves 0.025
    // between them.
    const float y = 0.14f + 0.215f * static_cast<float>(i);
    b.Box("Drawer", {0.4f, y, 0.315f}, {0.4f, 0.19f, 0.02f}, p.woodDark);
    b.Box("Knob", {0.4f, y + 0.03f, 0.335f}, {0.1f, 0.025f, 0.025f}, p.metal, false);
  }
  // Legs are needed on the -x side only; the pedestal carries the other end.
  for (float z : {-0.3f, 0.3f}) b.Box("Leg", {-0.6f, 0.355f, z}, {0.05f, 0.71f, 0.05f}, p.woodDark);
  b.Box("Rail", {-0.6f, 0.1f, 0}, {0.04f, 0.04f, 0.56f}, p.woodDark, false);
  b.Box("Modesty", {-0.12f, 0.5f, -0.32f}, {0.92f, 0.36f, 0.02f}, p.woodDark);
  b.Box("Laptop", {-0.2f, 0.758f, 0.08f}, {0.34f, 0.016f, 0.24f}, p.dark, false);
  GameObject* lid = b.Box("LaptopLid", {-0.2f, 0.87f, -0.06f}, {0.34f, 0.22f, 0.012f}, p.dark, false);
  Build::Turn(lid, {-12, 0, 0});
  // Has the lid's tilt and lies 8 mm further forward, so it stays parallel just in front of the
  // lid. Change both angles together, or the screen cuts through it.
  b.Glow("LaptopScreen", MeshKind::Box, {-0.2f, 0.87f, -0.052f}, {0.3f, 0.18f, 0.004f}, p.screen, 0.4f)
      ->transform()
      .setLocalEulerAngles({-12, 0, 0});
  b.Cyl("Mug", {0.3f, 0.795f, 0.12f}, 0.08f, 0.09f, p.accent, false);
  b.Box("Notebook", {0.25f, 0.755f, -0.12f}, {0.22f, 0.01f, 0.28f}, p.fabric, false)
      ->transform()
      .setLocalEulerAngles({0, 10, 0});
}

void Bathtub(Build& b) {
  const Palette& p = b.p;
  for (float x : {-0.7f, 0.7f})
    for (float z : {-0.28f, 0.28f}) b.Ball("Foot", {x, 0.05f, z}, {0.1f, 0.12f, 0.1f}, p.metal, false);
  // A hollow tub: a base, four walls and the water between them.
  b.Box("Tub", {0, 0.22f, 0}, {1.7f, 0.28f, 0.76f}, p.cream);
  // The walls' outer faces are flush with the base, at 0.85 along x and 0.38 along z. They rise to
  // 0.62, above the base's own top at 0.36, which leaves the hollow.
  for (float x : {-0.81f, 0.81f}) b.Box("Wall", {x, 0.4f, 0}, {0.08f, 0.44f, 0.76f}, p.cream);
  for (float z : {-0.35f, 0.35f}) b.Box("Wall", {0, 0.4f, z}, {1.7f, 0.44f, 0.06f}, p.cream);
  // Reaches 1 cm into each wall so that no slit shows at the edge. Its surface at 0.49 stays 0.13
  // below the rim.
  b.Glow("Water", MeshKind::Box, {0, 0.44f, 0}, {1.56f, 0.1f, 0.66f}, p.cushion, 0.15f);
  b.Box("Band", {0, 0.2f, 0.385f}, {1.6f, 0.05f, 0.01f}, p.trim, false);
  // Stands on the end wall at -x, starting at the rim's height of 0.62; the spout reaches from it
  // over the water.
  b.Cyl("Tap", {-0.78f, 0.72f, 0}, 0.04f, 0.2f, p.metal, false);
  b.Box("Spout", {-0.72f, 0.8f, 0}, {0.14f, 0.03f, 0.03f}, p.metal, false);
  b.Ball("Bubbles", {0.3f, 0.5f, 0.05f}, {0.36f, 0.08f, 0.26f}, p.cream, false);
  b.Box("Towel", {0.5f, 0.5f, 0.385f}, {0.34f, 0.22f, 0.02f}, p.accent, false);
  b.Box("Duck", {0.1f, 0.52f, -0.12f}, Vec3(0.06f), p.accent, false);
}

void Fridge(Build& b) {
  const Palette& p = b.p;
  b.Box("Plinth", {0, 0.03f, 0}, {0.66f, 0.06f, 0.6f}, p.dark, false);
  b.Box("Body", {0, 0.93f, -0.02f}, {0.7f, 1.74f, 0.62f}, p.cream);
  // Both doors have their front at z = 0.32. The magnet starts exactly there and the note and
  // display just beyond, so a deeper door would swallow them.
  b.Box("LowerDoor", {0, 0.6f, 0.3f}, {0.68f, 1.06f, 0.04f}, p.cream);
  b.Box("UpperDoor", {0, 1.45f, 0.3f}, {0.68f, 0.6f, 0.04f}, p.cream);
  b.Box("Gap", {0, 1.135f, 0.31f}, {0.68f, 0.015f, 0.03f}, p.dark, false);
  // One handle for each door: 0.9 falls on the lower one and 1.3 on the upper, both on the +x
  // side.
  for (float y : {0.9f, 1.3f}) b.Box("Handle", {0.28f, y, 0.34f}, {0.03f, 0.24f, 0.03f}, p.metal, false);
  b.Box("Stripe", {0, 1.79f, 0.3f}, {0.68f, 0.04f, 0.045f}, p.trim, false);
  b.Box("Magnet", {-0.15f, 1.55f, 0.325f}, {0.1f, 0.08f, 0.01f}, p.accent, false);
  b.Box("Note", {-0.1f, 0.85f, 0.325f}, {0.16f, 0.2f, 0.005f}, p.cushion, false);
  b.Glow("Display", MeshKind::Box, {0.12f, 1.55f, 0.325f}, {0.12f, 0.06f, 0.005f}, p.screen, 0.5f);
}

void Counter(Build& b) {
  const Palette& p = b.p;
  b.Box("Plinth", {0, 0.05f, -0.02f}, {1.56f, 0.1f, 0.52f}, p.dark, false);
  b.Box("Cabinet", {0, 0.47f, -0.02f}, {1.6f, 0.76f, 0.56f}, p.wood);
  for (int i = 0; i < 3; ++i) {
    // Door centres are -0.53, 0 and 0.53; doors 0.5 wide leave 3 cm between them.
    const float x = -0.53f + 0.53f * static_cast<float>(i);
    b.Box("Door", {x, 0.45f, 0.27f}, {0.5f, 0.66f, 0.02f}, p.fabric);
    b.Box("Knob", {x + 0.17f, 0.7f, 0.285f}, {0.1f, 0.02f, 0.02f}, p.metal, false);
  }
  b.Box("Worktop", {0, 0.88f, 0}, {1.64f, 0.05f, 0.62f}, p.cream);
  b.Box("Edge", {0, 0.86f, 0.312f}, {1.64f, 0.015f, 0.01f}, p.trim, false);
  // The worktop is solid, with its surface at 0.905. The sink rises to 0.91 and the dark basin to
  // 0.915, so the hollow is only suggested by colour; the hob and its rings are layered the same
  // way.
  b.Box("Sink", {-0.4f, 0.9f, 0.02f}, {0.5f, 0.02f, 0.38f}, p.metal, false);
  b.Box("Basin", {-0.4f, 0.905f, 0.02f}, {0.42f, 0.02f, 0.3f}, p.dark, false);
  b.Cyl("Tap", {-0.4f, 1.0f, -0.2f}, 0.04f, 0.2f, p.metal, false);
  b.Box("Spout", {-0.4f, 1.09f, -0.13f}, {0.03f, 0.03f, 0.14f}, p.metal, false);
  b.Box("Hob", {0.4f, 0.91f, 0.0f}, {0.5f, 0.012f, 0.44f}, p.dark, false);
  for (float x : {0.28f, 0.52f})
    for (float z : {-0.1f, 0.1f}) b.Cyl("Ring", {x, 0.918f, z}, 0.14f, 0.006f, p.metal, false);
  b.Cyl("Pot", {0.28f, 0.98f, 0.1f}, 0.16f, 0.12f, p.accent, false);
}

// One row of the furniture table. The size is typed in by hand and not measured, so it has to be
// updated along with the model. The builder is a plain function pointer, which a lambda fits only
// if it captures nothing.
struct Piece {
  std::string_view name;
  Vec3 size;  // width, height, depth in metres: the box the model stays within
  void (*build)(Build&);
};

// The row number is the FurnitureKind value, so rows must stay in the enum's order. The array's
// length comes from Count: a surplus row won't compile, but a missing one leaves an empty name and
// a null builder, which MakeFurniture would call.
const std::array<Piece, static_cast<size_t>(FurnitureKind::Count)>& Pieces() {
  static const std::array<Piece, static_cast<size_t>(FurnitureKind::Count)> pieces{{
      {"sofa", {2.2f, 0.9f, 0.9f}, [](Build& b) { Seating(b, 2.2f, 2); }},
      {"armchair", {1.0f, 0.9f, 0.9f}, [](Build& b) { Seating(b, 1.0f, 1); }},
      {"table", {1.6f, 1.05f, 0.9f}, Table},
      {"chair", {0.5f, 0.95f, 0.5f}, Chair},
      {"lamp", {0.4f, 1.6f, 0.4f}, Lamp},
      {"bed", {1.6f, 1.05f, 2.1f}, Bed},
      {"shelf", {1.2f, 1.8f, 0.4f}, Shelf},
      {"plant", {0.6f, 1.2f, 0.6f}, Plant},
      {"rug", {2.0f, 0.03f, 1.4f}, Rug},
      {"tv", {1.4f, 1.2f, 0.45f}, Tv},
      {"wardrobe", {1.4f, 2.1f, 0.6f}, Wardrobe},
      {"desk", {1.3f, 1.0f, 0.7f}, Desk},
      {"bathtub", {1.8f, 0.85f, 0.8f}, Bathtub},
      {"fridge", {0.7f, 1.85f, 0.65f}, Fridge},
      {"counter", {1.65f, 1.1f, 0.65f}, Counter},
  }};
  return pieces;
}

}  // namespace
}  // namespace furniture_models


// A value outside the table gives "sofa", in line with the row 0 fallback of FurnitureSize and
// MakeFurniture. A negative value turns into a huge size_t and ends up there too.
std::string_view FurnitureName(FurnitureKind kind) {
  const size_t i = static_cast<size_t>(kind);
  return i < furniture_models::Pieces().size() ? furniture_models::Pieces()[i].name : std::string_view("sofa");
}

// Matches the whole name, case included, so "Sofa" finds nothing. The caller decides what that
// means: DecorSet refuses the entry, the "Furniture" prefab makes a sofa.
std::optional<FurnitureKind> FurnitureKindByName(std::string_view name) {
  for (size_t i = 0; i < furniture_models::Pieces().size(); ++i)
    if (furniture_models::Pieces()[i].name == name) return static_cast<FurnitureKind>(i);
  return std::nullopt;
}

// The size belongs to the unturned piece; a quarter turn about y swaps width and depth.
Vec3 FurnitureSize(FurnitureKind kind) {
  const size_t i = static_cast<size_t>(kind);
  return furniture_models::Pieces()[i < furniture_models::Pieces().size() ? i : 0].size;
}

// Looks up the row and lets its builder fill a new root. The root is left without a position or
// turn of its own; the caller sets them afterwards, as DecorSet does.
GameObject* MakeFurniture(Engine& e, Transform* parent, FurnitureKind kind, int material) {
  const size_t i = static_cast<size_t>(kind) < furniture_models::Pieces().size() ? static_cast<size_t>(kind) : 0;
  const furniture_models::Piece& piece = furniture_models::Pieces()[i];
  GameObject* root = e.CreateObject(std::string("Furniture_") + std::string(piece.name), parent);
  furniture_models::Build b(e, root, material);
  piece.build(b);
  return root;
}

void RegisterFurniturePrefabs(Engine& e) {
  e.RegisterPrefab("Furniture", [&e](Transform* parent, const nlohmann::json& p) {
    // An unknown kind falls back to a sofa here, so this factory makes a piece whatever the name
    // says.
    const FurnitureKind kind = FurnitureKindByName(Param<std::string>(p, "kind", "sofa")).value_or(FurnitureKind::Sofa);
    return MakeFurniture(e, parent, kind, Param<int>(p, "material", 0));
  });
}

}  // namespace junk::prefabs
