// The material choice panel: its layout, its fades and where a choice goes.
#include "game/ui/ui_choose_material.h"

#include <string>

#include "engine/tween/tween.h"
#include "game/core/level_flow.h"
#include "game/services/haptic.h"
#include "game/services/rv_analytics_button.h"
#include "game/ui/panel_kit.h"
#include "game/ui/ui.h"

namespace junk {

namespace pk = panel_kit;

namespace {

// Times both the alpha and the scale tweens of Show and Hide. Hide switches the panel off when the
// alpha tween ends, so a longer scale tween would be cut short.
constexpr float kFade = 0.3f;
// Sizes the wall and roof tables and sets how many pictures Build lays out. Raising it calls for a
// new colour in both tables.
constexpr int kLevelPictures = 9;

// Index 0 is the free material and 1 the premium one, the order that the name list and the tile
// loop in Build also use.
const Color kMaterial[UIChooseMaterial::kMaterials] = {Color::Hex(0xd9825bff), Color::Hex(0x4fb3c8ff)};

// Scales the colour channels and keeps alpha. Factors above 1 lighten, and nothing here clamps the
// result: a channel of 0.85 times 1.12 gives 0.95.
Color Shade(const Color& c, float k) { return Color(c.r * k, c.g * k, c.b * k, c.a); }

// A square of tiles in a material: a 3x3 lay with the grout showing, every other tile a touch
// lighter so that it reads as tiles rather than a plate.
void TileSwatch(Transform* parent, const std::string& name, const Color& c, Vec2 at, float side) {
  GameObject* sw = pk::At(parent, name, {0.5f, 0.5f}, at, {side, side});
  pk::Paint(sw, Shade(c, 0.45f), side * 0.08f);  // the grout
  const float gap = side * 0.04f;
  // Three cells and four gaps fill the side, two gaps being the outer rim. For side 270 the gap is
  // 10.8 and the cell 75.6.
  const float cell = (side - 4 * gap) / 3;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // Offsets count from the centre, so index 1 sits at 0. For side 270 the outer tiles sit at
      // 86.4 and end at 124.2, which leaves one gap of 10.8 before the edge at 135.
      const Vec2 pos{(i - 1) * (cell + gap), (j - 1) * (cell + gap)};
      GameObject* t = pk::At(&sw->transform(), "Tile", {0.5f, 0.5f}, pos, {cell, cell});
      // An odd sum picks the four edge middles for the lighter shade; the corners and the centre
      // keep the plain colour.
      pk::Paint(t, (i + j) % 2 ? Shade(c, 1.12f) : c, cell * 0.12f);
    }
}

// Level n's job: a little house front whose walls and roof change with the level, under the
// level's number.
void LevelPicture(Transform* parent, int level) {
  static const Color kWalls[kLevelPictures] = {
      Color::Hex(0xf4e1c1ff), Color::Hex(0xd7ecf7ff), Color::Hex(0xf7d6d0ff), Color::Hex(0xe3f2d6ff), Color::Hex(0xefe3f7ff),
      Color::Hex(0xfff1b8ff), Color::Hex(0xd9e4f5ff), Color::Hex(0xf5dcc0ff), Color::Hex(0xdff5efff)};
  static const Color kRoofs[kLevelPictures] = {
      Color::Hex(0xc4553cff), Color::Hex(0x3d6fb0ff), Color::Hex(0x8f4a8cff), Color::Hex(0x3f8f4fff), Color::Hex(0x6b4fb0ff),
      Color::Hex(0xd08a2aff), Color::Hex(0x2f5f8fff), Color::Hex(0xa0462fff), Color::Hex(0x2f8f86ff)};
  GameObject* icon = pk::At(parent, "Level_" + std::to_string(level), {0.5f, 0.5f}, {0, 0}, {170, 170});
  // Level 1 takes entry 0 and level 10 would take entry 0 again. The level must be at least 1,
  // since 0 would give index -1.
  const int k = (level - 1) % kLevelPictures;
  pk::Paint(icon, Color::Hex(0xffffffff), 40);
  GameObject* inner = pk::At(&icon->transform(), "Sky", {0.5f, 0.5f}, {0, 8}, {150, 134});
  pk::Paint(inner, Color::Hex(0xbfe3ffff), 30);
  GameObject* roof = pk::At(&icon->transform(), "Roof", {0.5f, 0.5f}, {0, 34}, {84, 84});
  // A square turned by 45 degrees makes the gable. Its lower corner falls within the wall, which
  // is added after it and spans y -50 to 22.
  roof->transform().setLocalEulerAngles({0, 0, 45});
  pk::Paint(roof, kRoofs[k], 8);
  GameObject* wall = pk::At(&icon->transform(), "Wall", {0.5f, 0.5f}, {0, -14}, {104, 72});
  pk::Paint(wall, kWalls[k], 6);
  GameObject* door = pk::At(&icon->transform(), "Door", {0.5f, 0.5f}, {0, -26}, {28, 48});
  pk::Paint(door, kRoofs[k], 6);
  GameObject* badge = pk::At(&icon->transform(), "Badge", {1, 0}, {-18, 18}, {64, 64});
  pk::Paint(badge, pk::kGold, 32);
  pk::Glyph(&badge->transform(), "Number", std::to_string(level), 40, pk::kText, {0.5f, 0.5f}, {0, 0}, {64, 64});
  // Each picture starts switched off; OnEnable turns on the one for the current level.
  icon->SetActive(false);
}

}  // namespace

const Color& UIChooseMaterial::MaterialColor(int material) {
  // Anything above 0 counts as premium and the rest as free, so the index stays inside the table
  // whatever is passed.
  return kMaterial[material > 0 ? 1 : 0];
}

UIChooseMaterial* UIChooseMaterial::Build(Transform* parent) {
  GameObject* root = pk::Stretch(parent, "ChooseMaterial");
  // Built asleep: its parts wake (and the video offer reports it was shown) when it opens.
  root->SetActive(false);
  auto* group = root->AddComponent<CanvasGroup>();
  // Alpha 0 here and scale 0.9 at the end of Build match the state Hide leaves behind, so the
  // first opening plays like the later ones.
  group->alpha = 0;
  // The shade takes every touch, so nothing under the card is tapped by mistake.
  Image* shade = pk::Paint(root, pk::kShade);
  shade->raycastTarget = true;

  GameObject* card = pk::At(&root->transform(), "Card", {0.5f, 0.5f}, {0, 0}, {960, 920});
  pk::Card(card);
  Transform* ct = &card->transform();
  GameObject* band = pk::Node(ct, "TitleBand", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 170});
  pk::Paint(band, pk::kInset, pk::kCardRadius);
  pk::Label(ct, "Title", "renovation.material.title", pk::kTitleSize, pk::kGold, {0.5f, 1}, {40, -62}, {640, 90});
  pk::Label(ct, "Subtitle", "renovation.material.subtitle", pk::kBodySize, pk::kTextDim, {0.5f, 1}, {40, -128},
            {640, 56});

  // This level's job, pinned on the card's corner.
  GameObject* icons = pk::At(ct, "LevelIcons", {0, 1}, {120, -80}, {170, 170});
  icons->transform().setLocalEulerAngles({0, 0, 8});
  // This placeholder must be created first: it shifts the pictures by one so that a child's index
  // equals its level, which IconFor and OnEnable count on.
  pk::At(&icons->transform(), "None", {0.5f, 0.5f}, {0, 0}, {1, 1})->SetActive(false);  // child 0: no level
  for (int level = 1; level <= kLevelPictures; ++level) LevelPicture(&icons->transform(), level);

  // The references are filled in while the root is still inactive, so Start and OnEnable find them
  // set when the panel first opens.
  auto* panel = root->AddComponent<UIChooseMaterial>();
  panel->canvasGroup = group;
  panel->pointForMaterialsIcon = icons;

  // The two tiles: the free material on the left, the premium one (with its glow and star) on
  // the right, each with its button under it.
  const char* names[kMaterials] = {"renovation.material.free_name", "renovation.material.premium_name"};
  for (int m = 0; m < kMaterials; ++m) {
    const float x = m == 0 ? -228.f : 228.f;
    if (m == 1) {
      // The glow is created before the tile and is larger than it, 520 against 404 by 420, so it
      // shows as a rim of 58 at the sides and 50 above and below.
      GameObject* glow = pk::At(ct, "Shine_0", {0.5f, 0.5f}, {x, 40}, {520, 520});
      pk::Paint(glow, Color(1.f, 0.86f, 0.35f, 0.45f), 0, "glow");
      panel->shine_0 = glow->GetComponent<RectTransform>();
      panel->shine_0Pos = {x, 40};
    }
    GameObject* tile = pk::At(ct, m == 0 ? "FreeTile" : "PremiumTile", {0.5f, 0.5f}, {x, 40}, {404, 420});
    pk::Paint(tile, m == 0 ? pk::kGrey : pk::kGold, pk::kRowRadius + 8);
    // The face is 16 smaller than the tile both ways, leaving a frame 8 wide in the tile's grey or
    // gold. The tile's corner radius is 8 larger to match.
    GameObject* face = pk::At(&tile->transform(), "Face", {0.5f, 0.5f}, {0, 0}, {388, 404});
    pk::Paint(face, pk::kInset, pk::kRowRadius);
    TileSwatch(&face->transform(), "Swatch", kMaterial[m], {0, 40}, 270);
    pk::Label(&face->transform(), "Name", names[m], pk::kHeadingSize, pk::kText, {0.5f, 0}, {0, 52}, {360, 64});
    if (m == 1) {
      GameObject* star = pk::At(&tile->transform(), "Star", {1, 1}, {-30, -30}, {96, 96});
      pk::Paint(star, pk::kRed, 48);
      pk::IconLabel(&star->transform(), "Glyph", Icon::Star, 60, pk::kGold, {0.5f, 0.5f}, {0, 2});
    }
  }

  pk::TwoTone free = pk::MakeTwoTone(ct, "FreeButton", {0.5f, 0}, {-228, 130}, {380, 128}, pk::kGreen, pk::kGreenBack,
                                     "renovation.material.free", pk::kButtonSize + 6);
  panel->smpleButton = free.button;

  // The built-in label is left empty because the face gets its own label below, moved 50 to the
  // right to make room for the camera icon.
  pk::TwoTone premium = pk::MakeTwoTone(ct, "PremiumButton", {0.5f, 0}, {228, 130}, {380, 128}, pk::kVideo, pk::kVideoBack, "", 0);
  Transform* pf = &premium.face->transform();
  // The video camera before the word.
  pk::IconLabel(pf, "VideoIcon", Icon::Video, 66, pk::kText, {0, 0.5f}, {76, 0});
  pk::Label(pf, "Label", "renovation.material.premium", pk::kButtonSize + 6, pk::kText, {0.5f, 0.5f}, {50, 0},
            {240, 118});
  // The streak that sweeps over the button and starts over.
  GameObject* streak = pk::At(pf, "Shine_1", {0.5f, 0.5f}, {-150, 0}, {40, 112});
  streak->transform().setLocalEulerAngles({0, 0, -14});
  pk::Paint(streak, Color(1, 1, 1, 0.28f), 12);
  panel->shine_1 = streak->GetComponent<RectTransform>();
  panel->shine_1Pos = {150, 0};
  panel->premiumButton = premium.button;
  auto* rv = premium.face->gameObject().AddComponent<RV_AnalyticsButton>();
  rv->_rvName = "DesignerMaterial";
  // The callback holds a Ref, not the raw pointer, so a video that ends after the panel is
  // destroyed does nothing.
  Ref<UIChooseMaterial> self = panel;
  rv->_rvWatched.emplace_back([self] {
    if (UIChooseMaterial* p = self.Get()) p->DesignerRVWatched();
  });
  panel->premiumRV = rv;

  root->transform().setLocalScale(Vec3(0.9f, 0.9f, 1));
  return panel;
}

void UIChooseMaterial::Start() {
  // The subscription is kept in free_, a scoped connection, so the captured this is not called
  // once the component is gone.
  if (Button* b = smpleButton.Get()) free_ = b->onClick.Subscribe([this] {
      SimpleButtonClicked();
      Haptic::ButtonHaptic();
    });
  // From where the streak is laid out to its target, over and over.
  if (RectTransform* s = shine_1.Get()) {
    // The streak runs from x -150 to 150 in 2 s, then jumps back to its start, so it sweeps in one
    // direction.
    Tweens::To([s] { return s->anchoredPosition; }, [s](const Vec2& v) { s->anchoredPosition = v; }, shine_1Pos, 2.f)
        .SetTarget(s)
        .SetEase(Ease::InOutSine)
        .SetLoops(-1, LoopType::Restart)
        .SetUpdate(true);
  }
}

int UIChooseMaterial::IconFor(int level) const {
  const GameObject* icons = pointForMaterialsIcon.Get();
  // The placeholder is not a picture, hence the minus one.
  const int pictures = icons ? icons->transform().childCount() - 1 : 0;
  // 0 means no picture. The test on the count also keeps the remainder below from dividing by
  // zero.
  if (pictures <= 0 || level < 1) return 0;
  // With nine pictures level 9 gives 8 % 9 + 1 = 9, level 10 gives 1 and level 12 gives 3.
  return (level - 1) % pictures + 1;
}

void UIChooseMaterial::OnEnable() {
  GameObject* holder = pointForMaterialsIcon.Get();
  if (!holder) return;
  Transform* icons = &holder->transform();
  // The level is read at each activation, so a panel that is reused on a later level shows that
  // level's picture.
  const int shown = IconFor(engine().Get<LevelFlow>().Level());
  // When IconFor returns 0 the index test alone would switch on the placeholder; the second test
  // keeps every child off.
  for (int i = 0; i < icons->childCount(); ++i) icons->GetChild(i)->gameObject().SetActive(i == shown && shown > 0);
}

void UIChooseMaterial::Show() {
  // Opens the panel for a new answer; until this reset both answer methods return at once.
  chosen_ = false;
  gameObject().SetActive(true);
  Transform& t = transform();
  Tweens::Kill(t);
  Tweens::Scale(t, Vec3(1, 1, 1), kFade).SetEase(Ease::OutBack).SetUpdate(true);
  if (CanvasGroup* g = canvasGroup.Get()) {
    g->interactable = true;
    g->blocksRaycasts = true;
    // Drops a fade-out still running from Hide, whose completion would otherwise deactivate the
    // panel just reopened. The scale tween has the transform as its target and is killed
    // separately above.
    Tweens::Kill(g);
    Tweens::To([g] { return g->alpha; }, [g](const float& a) { g->alpha = a; }, 1.f, kFade)
        .SetTarget(g)
        .SetEase(Ease::OutCubic)
        .SetUpdate(true);
  }
}

void UIChooseMaterial::Hide() {
  Transform& t = transform();
  Tweens::Kill(t);
  Tweens::Scale(t, Vec3(0.9f, 0.9f, 1), kFade).SetUpdate(true);
  Ref<GameObject> go = &gameObject();
  CanvasGroup* g = canvasGroup.Get();
  // With no group there is no fade to wait for, so the panel is switched off at once.
  if (!g) {
    gameObject().SetActive(false);
    return;
  }
  // No second answer while it fades.
  g->interactable = false;
  g->blocksRaycasts = false;
  Tweens::Kill(g);
  Tweens::To([g] { return g->alpha; }, [g](const float& a) { g->alpha = a; }, 0.f, kFade)
      .SetTarget(g)
      .SetUpdate(true)
      .OnComplete([go] {
        // Deactivation waits for the end of the fade, and the Ref covers a panel destroyed before
        // then.
        if (GameObject* o = go.Get()) o->SetActive(false);
      });
}

void UIChooseMaterial::SimpleButtonClicked() {
  if (chosen_) return;
  // Set before the event is raised, so a handler that leads back here cannot raise it twice. Both
  // answers share the flag: the first one wins until the next Show.
  chosen_ = true;
  // The panel closes below even when there is no HUD or nobody listens to the event.
  if (UI* ui = UI::Instance(); ui && ui->FreeMaterialWanted.HasHandlers()) ui->FreeMaterialWanted();
  Hide();
}

void UIChooseMaterial::DesignerRVWatched() {
  // Covers a video that finishes after the free material was already taken: the late answer is
  // dropped and one material event goes out per opening.
  if (chosen_) return;
  chosen_ = true;
  if (UI* ui = UI::Instance(); ui && ui->PremiumMaterialWatched.HasHandlers()) ui->PremiumMaterialWatched();
  Hide();
}

}  // namespace junk
