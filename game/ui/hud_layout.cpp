// The HUD's canvas tree for a portrait phone screen (1080x1920 reference): counters along the
// top, the progress bar under them, the menu column at the left edge, the countdown badge at
// the right edge, the shop sliding up from below, and the overlays (road map, dim, behind
// offer, end-of-stage panel) on top. Only buttons catch the pointer, so the joystick under
// the HUD keeps working everywhere else.
#include <cmath>
#include <functional>
#include <initializer_list>
#include <tuple>

#include "game/core/localized_text.h"
#include "game/ui/gdpr_ui.h"
#include "game/ui/native_review.h"
#include "game/ui/settings_ui.h"
#include "game/core/strings.h"
#include "game/core/wallet.h"
#include "game/ui/god_panel.h"
#include "game/ui/notification_manager.h"
#include "game/ui/panel_kit.h"
#include "game/ui/small_widgets.h"
#include "game/ui/ui.h"
#include "game/ui/ui_choose_material.h"

namespace junk {

using namespace panel_kit;

namespace {

// Colours of the HUD (panel_kit's): see-through slate over the level, solid slate for the
// shop and the offers, warm gold accents, green for go, pink for a video.
const Color kPanel = kHudPanel;
const Color kPanelSolid = kCard;
const Color kHudCard = kInset;

struct Builder {
  Engine& e;

  GameObject* Node(Transform* parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 pos,
                   Vec2 size) {
    return panel_kit::Node(parent, name, anchorMin, anchorMax, pivot, pos, size);
  }
  /// A child centred on a point of its parent given in fractions of the parent.
  GameObject* At(Transform* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size) {
    return panel_kit::At(parent, name, anchor, pos, size);
  }
  GameObject* Stretch(Transform* parent, const std::string& name) { return panel_kit::Stretch(parent, name); }
  Image* Paint(GameObject* go, Color c, float radius = 0, const std::string& sprite = {}) {
    return panel_kit::Paint(go, c, radius, sprite);
  }
  Text* Label(Transform* parent, const std::string& name, const std::string& text, float size, Color c, Vec2 anchor,
              Vec2 pos, Vec2 box, Text::Alignment align = Text::Alignment::MiddleCenter) {
    return panel_kit::Glyph(parent, name, text, size, c, anchor, pos, box, align);
  }
  /// A label showing the string table's `id`, following the language switch.
  Text* Tr(Transform* parent, const std::string& name, const std::string& id, float size, Color c, Vec2 anchor,
           Vec2 pos, Vec2 box, Text::Alignment align = Text::Alignment::MiddleCenter) {
    return panel_kit::Label(parent, name, id, size, c, anchor, pos, box, align);
  }
  Button* MakeButton(GameObject* go, Image* face) {
    face->raycastTarget = true;
    auto* b = go->AddComponent<Button>();
    b->targetGraphic = face;
    return b;
  }
};

/// The road-map overlay's strip: the level number, the current and the next stage's icons at
/// the ends, a dot per level of the stage (and one for the next stage) on a progress line.
RoadMapUI* RoadMapStrip(Builder& b, GameObject* map) {
  auto* strip = map->AddComponent<RoadMapUI>();
  strip->levelText = b.Label(&map->transform(), "Level", "1", 120, kGold, {0.5f, 0.62f}, {0, 0}, {400, 150});
  GameObject* line = b.At(&map->transform(), "Line", {0.5f, 0.5f}, {0, 0}, {640, 18});
  b.Paint(line, Color(1, 1, 1, 0.2f), 9);
  GameObject* fill = b.Stretch(&line->transform(), "Fill");
  Image* fillImg = b.Paint(fill, kGold, 9);
  fillImg->type = Image::Type::Filled;
  fillImg->fillMethod = Image::FillMethod::Horizontal;
  strip->progressLine = fillImg;
  strip->newStageLvls = {1, 4, 7, 10};
  strip->levelSprits = {"circle", "circle", "circle", "circle"};
  strip->levelIcons = {IconText(Icon::Wrench), IconText(Icon::Brush), IconText(Icon::Furniture), IconText(Icon::Star)};
  constexpr int kPoints = 4;  // three levels of a stage and the next stage's first
  for (int i = 0; i < kPoints; ++i) {
    GameObject* dot = b.At(&line->transform(), "Point_" + std::to_string(i), {0.5f, 0.5f},
                           {-240.f + 160.f * static_cast<float>(i), 0}, {70, 70});
    strip->levelPoints.push_back(b.Paint(dot, strip->enableLvlColor, 0, "circle"));
    Text* mark = IconLabel(&dot->transform(), "Check", Icon::Check, 40, kText, {0.5f, 0.5f}, {0, 0});
    mark->gameObject().SetActive(false);
    strip->pointCheckMark.push_back(&mark->gameObject());
  }
  GameObject* here = b.At(&map->transform(), "StageIcon_0", {0.5f, 0.5f}, {-400, 0}, {120, 120});
  strip->levelImage_0 = b.Paint(here, kGreen, 0, "circle");
  strip->levelIcon_0 = IconLabel(&here->transform(), "Icon", Icon::Wrench, 64, kText, {0.5f, 0.5f}, {0, 0});
  GameObject* next = b.At(&map->transform(), "StageIcon_1", {0.5f, 0.5f}, {400, 0}, {120, 120});
  strip->levelImage_1 = b.Paint(next, kGem, 0, "circle");
  strip->levelIcon_1 = IconLabel(&next->transform(), "Icon", Icon::Brush, 64, kText, {0.5f, 0.5f}, {0, 0});
  return strip;
}

// A counter panel: a rounded pill with the currency's icon at its left and the number.
RectTransform* Counter(Builder& b, Transform* parent, const char* name, Vec2 anchor, Vec2 pos, Icon icon, Color c,
                       Ref<Text>& text) {
  GameObject* panel = b.At(parent, name, anchor, pos, {330, 96});
  b.Paint(panel, kPanel, kPillRadius);
  // A dark disc a little larger than the icon gives it a rim on the see-through pill.
  GameObject* disc = b.At(&panel->transform(), "Icon", {0, 0.5f}, {48, 0}, {84, 84});
  b.Paint(disc, Color::Hex(0x10141dff), 0, "circle");
  IconLabel(&disc->transform(), "Glyph", icon, icon == Icon::Coin ? 70 : 60, c, {0.5f, 0.5f}, {0, icon == Icon::Gem ? -2 : 0});
  text = b.Label(&panel->transform(), "Value", "0", kValueSize, kText, {0.5f, 0.5f}, {40, 0}, {220, 90},
                 Text::Alignment::MiddleRight);
  return panel->GetComponent<RectTransform>();
}

// One upgrade line's card in the shop: its name, its icon (a star on a bonus level), the level
// with its ten points, the gain, and the button with the price or the video offer.
ButtonPanel* UpgradeCard(Builder& b, Transform* shop, const char* name, float x, const char* titleId, Icon line,
                         const char* rvName, Ref<Button>& button) {
  GameObject* card = b.At(shop, name, {0.5f, 0}, {x, 40 + 300}, {320, 600});
  card->SetActive(false);  // fields first, then it wakes
  auto* panel = card->AddComponent<ButtonPanel>();
  panel->RV_buttonName = rvName;
  b.Paint(card, kHudCard, kRowRadius);
  b.Tr(&card->transform(), "Title", titleId, kHeadingSize, kText, {0.5f, 1}, {0, -50}, {290, 70});

  GameObject* icons = b.At(&card->transform(), "Icons", {0.5f, 1}, {0, -150}, {116, 116});
  GameObject* normal = b.Stretch(&icons->transform(), "Icon");
  b.Paint(normal, kCard, 0, "circle");
  IconLabel(&normal->transform(), "Glyph", line, 70, kGold, {0.5f, 0.5f}, {0, 0});
  GameObject* bonus = b.Stretch(&icons->transform(), "BonusIcon");
  b.Paint(bonus, panel->bonusButtonColor, 0, "circle");
  IconLabel(&bonus->transform(), "Star", Icon::Star, 70, kText, {0.5f, 0.5f}, {0, 0});
  bonus->SetActive(false);
  panel->newIcon_1 = normal;
  panel->newIcon_2 = bonus;

  // The level label is authored ten times larger and rests at scale 0.1, so its pulse to
  // 0.15 stays sharp.
  Text* lvl = b.Label(&card->transform(), "Level", "", 420, kTextDim, {0.5f, 1}, {0, -250}, {3000, 600});
  Localize(lvl, "hud.card.level", "0");
  lvl->outlineWidth = 20;
  lvl->transform().setLocalScale(Vec3(0.1f, 0.1f, 1));
  panel->levelText = lvl;

  GameObject* points = b.At(&card->transform(), "Points", {0.5f, 1}, {0, -305}, {280, 26});
  points->SetActive(false);
  auto* up = points->AddComponent<UIUpgradePoints>();
  for (int i = 0; i < 10; ++i) {
    GameObject* p = b.At(&points->transform(), "Point" + std::to_string(i), {0, 0.5f}, {14 + i * 28.f, 0}, {22, 22});
    b.Paint(p, up->inactiveColor, 6);
  }
  points->SetActive(true);
  panel->upgradePoints = up;

  panel->powerPersentText = b.Label(&card->transform(), "Gain", "+0", kValueSize, kGreen, {0.5f, 1}, {0, -375},
                                    {290, 70});

  GameObject* back = b.At(&card->transform(), "ButtonBack", {0.5f, 0}, {0, 82}, {280, 124});
  panel->btnBeackImage = b.Paint(back, kGreenBack, 34);
  GameObject* face = b.At(&back->transform(), "Button", {0.5f, 0.5f}, {0, 7}, {280, 110});
  Image* faceImg = b.Paint(face, kGreen, 34);
  panel->btnImage = faceImg;
  Button* btn = b.MakeButton(face, faceImg);
  panel->upgrapeBtn = btn;
  button = btn;
  // The coin: a dark disc under the gold coin, so it stands out of the green face.
  GameObject* coin = b.At(&face->transform(), "Coin", {0.5f, 0.5f}, {-92, 0}, {66, 66});
  panel->moneyIcon = b.Paint(coin, kGoldDark, 0, "circle");
  IconLabel(&coin->transform(), "Glyph", Icon::Coin, 60, kGold, {0.5f, 0.5f}, {0, 0});
  panel->priceText = b.Label(&face->transform(), "Price", "", kValueSize, kText, {0.5f, 0.5f}, {32, 0}, {180, 100});
  GameObject* rv = b.At(&face->transform(), "Video", {0.5f, 0.5f}, {0, 0}, {256, 92});
  b.Paint(rv, kVideo, 30);
  IconLabel(&rv->transform(), "Icon", Icon::Video, 50, kText, {0, 0.5f}, {46, 0});
  b.Tr(&rv->transform(), "Label", "hud.card.free", kButtonSize, kText, {0.5f, 0.5f}, {34, 0}, {170, 90});
  rv->SetActive(false);
  panel->objectRV = rv;

  card->SetActive(true);
  // The shop sleeps until it first opens: what the panel and its points would do on their first
  // frame (the haptic, the colours at rest, the points) is done now.
  up->CollectPoints();
  panel->Setup();
  return panel;
}

// Fail, bankrupt and balance displays ----------------------------------------------------------------

/// A label whose text comes from the string table and follows a language switch.
Text* TrLabel(Builder& b, Transform* parent, const std::string& name, const char* id, float size, Color c,
              Vec2 anchor, Vec2 pos, Vec2 box) {
  Text* t = b.Label(parent, name, Tr(id), size, c, anchor, pos, box);
  Localize(t, id);
  return t;
}

/// A stamp: a red frame, a pale card and the word, all transparent until the sequence fades
/// them in; inactive until then.
RectTransform* Stamp(Builder& b, Transform* parent, const char* name, const char* id, Vec2 size) {
  const Color red = Color::Hex(0xe0262eff);
  GameObject* stamp = b.At(parent, name, {0.5f, 0.62f}, {0, 0}, size);
  Image* frame = b.Paint(stamp, red, 36);
  GameObject* card = b.At(&stamp->transform(), "Card", {0.5f, 0.5f}, {0, 0}, {size.x - 36, size.y - 36});
  Image* inner = b.Paint(card, Color::Hex(0xfff3ecff), 24);
  Text* word = TrLabel(b, &stamp->transform(), "Word", id, size.y * 0.5f, red, {0.5f, 0.5f}, {0, 0},
                       {size.x - 60, size.y - 50});
  word->outlineColor = Color::Hex(0x5c0008ff);
  for (Graphic* g : std::initializer_list<Graphic*>{frame, inner, word}) g->color.a = 0;
  stamp->SetActive(false);
  return stamp->GetComponent<RectTransform>();
}

/// One face of the balance panel: a disc, eyes and a mouth drawn with circles and bars.
Image* Face(Builder& b, Transform* parent, int index) {
  struct Look {
    uint32_t skin;
    float eye;      // eye diameter
    int mouth;      // 0 smile, 1 flat, 2 frown, 3 open
    float mouthW;   // mouth width
    bool brows;
    bool crossed;   // x eyes
  };
  static const Look looks[] = {
      {0xffd23fff, 20, 0, 74, false, false}, {0xffc53aff, 20, 1, 56, false, false},
      {0xffa83aff, 22, 2, 60, true, false},  {0xff863aff, 28, 3, 34, true, false},
      {0xff5a36ff, 32, 3, 52, true, false},  {0xb9c0ccff, 0, 2, 70, false, true}};
  const Look& l = looks[index];
  const Color skin = Color::Hex(l.skin);
  const Color ink = Color::Hex(0x4a2a06ff);
  GameObject* disc = b.Stretch(parent, "Face_" + std::to_string(index));
  Image* face = b.Paint(disc, skin, 0, "circle");
  Transform* d = &disc->transform();
  auto dot = [&](const char* name, Vec2 at, Vec2 size, Color c, const char* sprite, float radius = 0) {
    GameObject* go = b.At(d, name, {0.5f, 0.5f}, at, size);
    return b.Paint(go, c, radius, sprite ? sprite : "");
  };
  // Mouth first, so the skin-coloured cover of a smile or frown stays under the eyes.
  switch (l.mouth) {
    case 0:
      dot("Mouth", {0, -22}, {l.mouthW, l.mouthW}, ink, "circle");
      dot("Cover", {0, -6}, {l.mouthW + 6, l.mouthW}, skin, "circle");
      break;
    case 1: dot("Mouth", {0, -34}, {l.mouthW, 10}, ink, nullptr, 5); break;
    case 2:
      dot("Mouth", {0, -54}, {l.mouthW, l.mouthW}, ink, "circle");
      dot("Cover", {0, -70}, {l.mouthW + 6, l.mouthW}, skin, "circle");
      break;
    default: dot("Mouth", {0, -36}, {l.mouthW * 0.8f, l.mouthW}, ink, "circle"); break;
  }
  for (int side : {-1, 1}) {
    const float x = 27.f * static_cast<float>(side);
    if (l.crossed) {
      for (float tilt : {45.f, -45.f}) {
        Image* bar = dot("EyeX", {x, 18}, {30, 8}, ink, nullptr, 4);
        bar->transform().setLocalRotation(Euler(0, 0, tilt));
      }
      continue;
    }
    if (l.eye > 24) dot("EyeWhite", {x, 16}, {l.eye + 12, l.eye + 12}, Color::White(), "circle");
    dot("Eye", {x, 16}, {l.eye, l.eye}, ink, "circle");
    if (l.brows) {
      Image* brow = dot("Brow", {x, 44}, {30, 7}, ink, nullptr, 3);
      brow->transform().setLocalRotation(Euler(0, 0, -18.f * static_cast<float>(side)));
    }
  }
  return face;
}

void BuildFailDisplays(Builder& b, UI* ui, Transform* r) {
  // The fake-coin counter, under the top row: its back (child 0), a coin (1) and the number (2).
  GameObject* fake = b.At(r, "FakeCoinPanel", {0.5f, 1}, {0, -330}, {330, 96});
  ui->defaultColor = kPanel;
  ui->fakeCoinTextBeack = b.Paint(b.Stretch(&fake->transform(), "Back"), kPanel, 48);
  IconLabel(&fake->transform(), "Coin", Icon::Coin, 72, Color::Hex(0xc9d1deff), {0, 0.5f}, {48, 0});
  ui->fakeCoinText = b.Label(&fake->transform(), "Value", "0", 54, kText, {0.5f, 0.5f}, {40, 0}, {220, 90},
                             Text::Alignment::MiddleRight);
  fake->SetActive(false);
  ui->fakeCoinPanel = fake->GetComponent<RectTransform>();

  // The balance panel: a gauge with the swinging indicator, the face on its pivot, a button at
  // each side.
  GameObject* balance = b.At(r, "BalansPanel", {0.5f, 0.3f}, {0, 0}, {900, 540});
  b.Paint(balance, kPanel, 48);
  Transform* bt = &balance->transform();
  TrLabel(b, bt, "Title", "displays.balance", 52, kText, {0.5f, 1}, {0, -56}, {840, 80});
  // The gauge: ticks on an arc over the pivot, green in the middle, red at the ends of the
  // indicator's swing (28 degrees each way).
  GameObject* gauge = b.Node(bt, "Gauge", {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 150}, {0, 0});
  for (int i = 0; i < 9; ++i) {
    const float deg = -28.f + 7.f * static_cast<float>(i);
    const float rad = deg * 3.14159265f / 180.f;
    GameObject* tick = b.At(&gauge->transform(), "Tick_" + std::to_string(i), {0.5f, 0.5f},
                            {-std::sin(rad) * 250.f, std::cos(rad) * 250.f}, {i % 2 ? 12.f : 18.f, i % 2 ? 30.f : 48.f});
    const float off = std::fabs(deg);
    b.Paint(tick, Color::Hex(off < 8 ? 0x3ccf6eff : off < 22 ? 0xffa83aff : 0xe5484dff), 6);
    tick->transform().setLocalRotation(Euler(0, 0, deg));
  }
  GameObject* needle = b.Node(bt, "Indicator", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 150}, {18, 230});
  b.Paint(needle, kGold, 9);
  ui->BalansIndicatorPoint = needle->GetComponent<RectTransform>();
  GameObject* emoji = b.At(bt, "Emoji", {0.5f, 0}, {0, 150}, {150, 150});
  ui->emoji = b.Paint(emoji, Color(0, 0, 0, 0));
  for (int i = 0; i < 6; ++i) {
    Image* face = Face(b, &emoji->transform(), i);
    face->gameObject().SetActive(i == 0);
    ui->emojiSprits.emplace_back(face);
  }
  auto tapButton = [&](const char* name, Icon arrow, float x) {
    GameObject* go = b.At(bt, name, {0.5f, 0}, {x, 110}, {190, 150});
    Image* img = b.Paint(go, kPanelSolid, 40);
    IconLabel(&go->transform(), "Arrow", arrow, 80, kText, {0.5f, 0.5f}, {0, 0});
    return b.MakeButton(go, img);
  };
  ui->BalansBtn_L = tapButton("BalansBtn_L", Icon::ArrowLeft, -330);
  ui->BalansBtn_R = tapButton("BalansBtn_R", Icon::ArrowRight, 330);
  balance->SetActive(false);
  ui->BalansPanel = balance;
  Ref<UI> self = ui;
  ui->BalansBtn_L->onClick.SubscribeForever([self] {
    if (UI* u = self.Get()) u->BalansTap(true);
  });
  ui->BalansBtn_R->onClick.SubscribeForever([self] {
    if (UI* u = self.Get()) u->BalansTap(false);
  });
  GameObject* tap = b.At(r, "TapFeedbeack", {0, 0}, {0, 0}, {140, 140});
  b.Paint(tap, Color::White(), 0, "ring");
  b.Paint(b.At(&tap->transform(), "Dot", {0.5f, 0.5f}, {0, 0}, {60, 60}), Color(1, 1, 1, 0.6f), 0, "circle");
  tap->SetActive(false);
  ui->TapFeedbeack = tap;

  // The spotlight: four dark panels around a hole, over the level but under the stamps.
  GameObject* focus = b.Stretch(r, "FocusUI");
  auto* f = focus->AddComponent<FocusUI>();
  f->canvas = r->gameObject().GetComponentInParent<Canvas>();
  GameObject* overlay = b.Stretch(&focus->transform(), "Overlay");
  f->cgFocus = overlay->AddComponent<CanvasGroup>();
  GameObject* hole = b.At(&overlay->transform(), "Hole", {0.5f, 0.5f}, {0, 0}, {420, 420});
  hole->transform().setLocalScale(Vec3(6, 6, 1));
  f->rectMask = hole->GetComponent<RectTransform>();
  for (int i = 0; i < 4; ++i) {
    GameObject* shade = b.Node(&overlay->transform(), "Shade_" + std::to_string(i), {0, 0}, {0, 0}, {0, 0}, {0, 0},
                               {0, 0});
    b.Paint(shade, Color(0, 0, 0, 0.92f));
    f->shades[static_cast<size_t>(i)] = shade->GetComponent<RectTransform>();
  }
  overlay->SetActive(false);
  ui->focusUI = f;

  ui->bankrupt = Stamp(b, r, "Bankrupt", "displays.bankrupt", {820, 270});
  ui->fail = Stamp(b, r, "Fail", "displays.fail", {680, 270});
}

/// The stack of booster cards at the right edge, under the counters and the countdown badge.
NotificationManager* NotificationStack(Builder& b, Transform* r, std::initializer_list<GameObject*> cards) {
  GameObject* stack = b.Node(r, "NotificationManager", {1, 1}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  auto* m = stack->AddComponent<NotificationManager>();
  auto mark = [&](const char* name, Vec2 at) {
    return b.At(&stack->transform(), name, {0.5f, 0.5f}, at, {0, 0})->GetComponent<RectTransform>();
  };
  m->showPosX = mark("ShowPos", {-330, 0});
  m->hidPosX = mark("HidePos", {360, 0});
  const float slots[] = {-720, -860};
  for (float y : slots) m->notifivationPoints.push_back({mark("Point", {0, y}), nullptr});
  for (GameObject* card : cards) {
    card->transform().SetParent(&stack->transform(), false);
    if (auto* rt = card->GetComponent<RectTransform>()) {
      rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
      rt->anchoredPosition = {360, slots[0]};
    }
  }
  return m;
}

/// The coming-soon caption beside the menu buttons (the skins button opens its screen), light streaks over the main buttons and
/// the gradient title of the balance panel.
void SmallWidgets(Builder& b, UI* ui, Transform* r) {
  GameObject* soonAt = b.Stretch(r, "Soon");
  auto* soon = soonAt->AddComponent<Soon>();
  auto mark = [&](const char* name, Vec2 at) {
    return b.At(&soonAt->transform(), name, {0, 1}, at, {0, 0})->GetComponent<RectTransform>();
  };
  soon->startPos = mark("StartPos", {390, -560});
  soon->endPos = mark("EndPos", {390, -500});
  Text* caption = TrLabel(b, &soonAt->transform(), "Text", "displays.soon", 54, kGold, {0, 1}, {390, -560}, {440, 80});
  caption->color.a = 0;
  soon->text = caption;

  auto shineOn = [&](Button* button, float halfWidth) {
    if (!button) return;
    // Built while the HUD sleeps: the shine remembers its start when it wakes.
    GameObject* host = &button->gameObject();
    Transform* t = &host->transform();
    GameObject* streak = b.At(t, "Shine", {0.5f, 0.5f}, {-halfWidth, 0}, {24, 84});
    b.Paint(streak, Color(1, 1, 1, 0.22f), 8);
    GameObject* end = b.At(t, "ShineEnd", {0.5f, 0.5f}, {halfWidth, 0}, {0, 0});
    auto* shine = host->AddComponent<UIShine>();
    shine->shine = streak->GetComponent<RectTransform>();
    shine->endPos = end->GetComponent<RectTransform>();
    shine->duration = 0.7f;
    shine->delay = 2.2f;
  };
  for (Button* button : {ui->btnScrapeUpgrade.Get(), ui->btnTrunkUpgrade.Get(), ui->btnScaleUpgrade.Get()})
    shineOn(button, 115);
  if (BehindPanel* bp = ui->behindPanel.Get())
    for (Button* button : {bp->TakeIt_1.Get(), bp->TakeIt_2.Get()}) shineOn(button, 230);

  if (GameObject* balance = ui->BalansPanel.Get())
    if (Transform* title = balance->transform().Find("Title")) {
      auto* anim = title->gameObject().AddComponent<TextGradientAnim>();
      anim->text = title->gameObject().GetComponent<Text>();
    }
}

/// The debug canvas above the HUD: the frame-rate readout and the debug panel, both hidden
/// until asked for.
void DebugCanvas(Builder& b, Transform* parent, UI* ui) {
  GameObject* root = b.Stretch(parent, "Debug");
  if (!(parent && parent->gameObject().GetComponentInParent<Canvas>())) root->AddComponent<Canvas>()->sortingOrder = 50;
  root->SetActive(false);
  Transform* d = &root->transform();

  auto* god = root->AddComponent<GodPanel>();
  GameObject* panel = b.Node(d, "GodPanel", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {20, 0}, {640, 1120});
  b.Paint(panel, Color::Hex(0x101522f0), 32);
  god->content = panel;
  Transform* p = &panel->transform();
  TrLabel(b, p, "Title", "displays.god.title", 52, kGold, {0.5f, 1}, {0, -50}, {600, 70});
  float y = -120;
  auto row = [&](const char* name, const char* captionId) {
    TrLabel(b, p, std::string(name) + "Caption", captionId, 36, kTextDim, {0, 1}, {170, y}, {300, 50})->alignment =
        Text::Alignment::MiddleLeft;
    Text* value = b.Label(p, name, "-", 38, kText, {1, 1}, {-150, y}, {270, 50}, Text::Alignment::MiddleRight);
    y -= 58;
    return value;
  };
  god->DefText = row("DefText", "displays.god.def");
  god->DefText->text = "junkyard";
  god->minStrengFrag = row("minStrengFrag", "displays.god.min_streng");
  god->fragCountInLevelText = row("fragCountInLevelText", "displays.god.frag_count");
  god->money3DPriceText = row("money3DPriceText", "displays.god.coin_price");
  god->totalMoneyPriceText = row("totalMoneyPriceText", "displays.god.total_price");
  god->ShowRemoteUpdated = row("ShowRemoteUpdated", "displays.god.remote");

  // Slider: track, fill and handle; the label shows twice its value.
  GameObject* track = b.At(p, "Slider", {0.5f, 1}, {-60, y - 20}, {420, 30});
  b.Paint(track, Color(1, 1, 1, 0.15f), 15);
  auto* slider = track->AddComponent<Slider>();
  GameObject* fill = b.Node(&track->transform(), "Fill", {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {0, 0});
  b.Paint(fill, kGold, 15);
  GameObject* handle = b.At(&track->transform(), "Handle", {0, 0.5f}, {0, 0}, {54, 54});
  Image* handleImg = b.Paint(handle, kText, 0, "circle");
  handleImg->raycastTarget = true;
  slider->targetGraphic = handleImg;
  slider->fillRect = fill->GetComponent<RectTransform>();
  slider->handleRect = handle->GetComponent<RectTransform>();
  track->GetComponent<Image>()->raycastTarget = true;
  god->slider = slider;
  god->sliderValueText = b.Label(p, "SliderValue", "0.00", 34, kText, {1, 1}, {-80, y - 20}, {120, 50});
  y -= 90;

  // The three toggles and the display buttons.
  Ref<GodPanel> self = god;
  auto button = [&](const char* name, const char* captionId, Vec2 at, Vec2 size, Color c) {
    GameObject* go = b.At(p, name, {0.5f, 1}, at, size);
    Image* img = b.Paint(go, c, 20);
    TrLabel(b, &go->transform(), "Label", captionId, 30, kText, {0.5f, 0.5f}, {0, 0}, {size.x - 16, size.y});
    return std::make_pair(b.MakeButton(go, img), img);
  };
  using Toggle = void (GodPanel::*)(Image*);
  const std::tuple<const char*, const char*, Toggle> toggles[] = {
      {"NotDecreaseRotate", "displays.god.not_decrease", &GodPanel::NotDecreaseRotate},
      {"MinSpeedRotate", "displays.god.min_speed", &GodPanel::MinSpeedRotate},
      {"AverageMoveSpeed", "displays.god.average_speed", &GodPanel::AverageMoveSpeed}};
  float x = -200;
  for (const auto& [name, caption, fn] : toggles) {
    auto [btn, img] = button(name, caption, {x, y}, {190, 80}, Color(1, 0, 0, 1));
    Ref<Image> imgRef = img;
    btn->onClick.SubscribeForever([self, imgRef, fn = fn] {
      if (GodPanel* g = self.Get()) (g->*fn)(imgRef.Get());
    });
    x += 200;
  }
  y -= 110;
  Ref<UI> hud = ui;
  const std::tuple<const char*, const char*, std::function<void()>> actions[] = {
      {"FakeMinus", "displays.god.fake_minus", [] { Engine::Current().Get<Wallet>().UpdateFakeCoins(-500); }},
      {"FakePlus", "displays.god.fake_plus", [] { Engine::Current().Get<Wallet>().UpdateFakeCoins(500); }},
      {"FailFrags", "displays.god.fail", [self] { if (GodPanel* g = self.Get()) g->FailFragsWanted(); }},
      {"Balance", "displays.god.balance", [hud] { if (UI* u = hud.Get()) { u->LoseBalance(); u->SetIndicatorPoint(0.5f); } }},
      {"Restore", "displays.god.restore", [hud] { if (UI* u = hud.Get()) u->RestoreBalance(); }},
      {"Card", "displays.god.card", [self] { if (GodPanel* g = self.Get()) g->OpenDisplay("notification"); }},
      {"FreeCamera", "displays.god.free_camera", [self] { if (GodPanel* g = self.Get()) g->SetFreeCamera(!g->FreeCameraOn()); }}};
  int i = 0;
  for (const auto& [name, caption, fn] : actions) {
    const Vec2 at{i % 2 == 0 ? -150.f : 150.f, y - static_cast<float>(i / 2) * 100};
    auto [btn, img] = button(name, caption, at, {280, 84}, kPanelSolid);
    btn->onClick.SubscribeForever(fn);
    ++i;
  }
  panel->SetActive(false);

  // Over the panel: the readout sits in the screen's top-left corner.
  auto* fps = root->AddComponent<FpsDrawer>();
  Text* fpsText = b.Label(d, "Fps", "", 30, Color::White(), {0, 1}, {0, 0}, {100, 20}, Text::Alignment::UpperLeft);
  fps->label = fpsText;
  root->SetActive(true);
}

}  // namespace

UI* UI::CreateHud(Transform* parent) {
  Builder b{Engine::Current()};
  GameObject* root = b.Stretch(parent, "UI");
  const bool nested = parent && parent->gameObject().GetComponentInParent<Canvas>();
  if (!nested) {
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = 10;
  }
  root->SetActive(false);  // every reference is wired before the HUD wakes
  auto* ui = root->AddComponent<UI>();
  Transform* r = &root->transform();

  // Top: money, level, gems.
  ui->moneyPanel = Counter(b, r, "MoneyPanel", {0, 1}, {205, -95}, Icon::Coin, kGold, ui->moneyText);
  ui->gemPanel = Counter(b, r, "GemPanel", {1, 1}, {-205, -95}, Icon::Gem, kGem, ui->gemText);
  GameObject* levelBadge = b.At(r, "LevelBadge", {0.5f, 1}, {0, -95}, {220, 96});
  b.Paint(levelBadge, kPanel, kPillRadius);
  b.Tr(&levelBadge->transform(), "Caption", "common.level", kCaptionSize, kTextDim, {0.5f, 0.5f}, {-45, 0}, {96, 80});
  ui->levelText = b.Label(&levelBadge->transform(), "Number", "1", kValueSize, kText, {0.5f, 0.5f}, {45, 0}, {110, 90});

  // Progress bar: stage icon on the left, the lines, three stars at 80, 90 and 100 %, end flags.
  GameObject* bar = b.At(r, "ProgressBar", {0.5f, 1}, {20, -215}, {760, 80});
  ui->ProgressBar = bar->AddComponent<CanvasGroup>();
  GameObject* track = b.At(&bar->transform(), "Track", {0.5f, 0.5f}, {0, 0}, {680, 44});
  b.Paint(track, kPanel, 22);
  auto line = [&](const char* name, Color c) {
    GameObject* go = b.At(&track->transform(), name, {0.5f, 0.5f}, {0, 0}, {664, 30});
    Image* img = b.Paint(go, c, 15);
    img->type = Image::Type::Filled;
    img->fillMethod = Image::FillMethod::Horizontal;
    img->fillOrigin = 0;
    img->fillAmount = 0;
    return img;
  };
  ui->beckProgressLine = line("BackLine", Color::Hex(0xfff1b8ff));
  ui->mainProgressLine = {line("MainLine", kGold)};
  const float starX[3] = {0.8f, 0.9f, 1.0f};
  for (int i = 0; i < 3; ++i) {
    GameObject* holder = b.At(&track->transform(), "StarHolder" + std::to_string(i), {starX[i], 0.5f}, {0, 0}, {60, 60});
    GameObject* slot = b.Stretch(&holder->transform(), "Slot");
    b.Paint(slot, Color::Hex(0x10141dcc), 0, "circle");
    IconLabel(&slot->transform(), "Outline", Icon::Star, 40, Color::Hex(0x5d6880ff), {0.5f, 0.5f}, {0, 0});
    Text* star = IconLabel(&holder->transform(), "Star", Icon::Star, 54, kGold, {0.5f, 0.5f}, {0, 0});
    star->outline = true;
    star->outlineColor = Color::Hex(0x7a4b00ff);
    ui->starts.emplace_back(&star->gameObject());
  }
  // The end flags: a disc with the flag, green while scraping, gold in the later stages.
  auto endFlag = [&](const char* name, Color c) {
    GameObject* go = b.At(&track->transform(), name, {1, 0.5f}, {72, 0}, {68, 68});
    b.Paint(go, c, 0, "circle");
    IconLabel(&go->transform(), "Icon", Icon::Flag, 40, kText, {0.5f, 0.5f}, {2, 0});
    return go;
  };
  GameObject* flag0 = endFlag("Flag_0", kGreen);
  GameObject* flag1 = endFlag("Flag_1", kGold);
  flag1->SetActive(false);
  ui->progressBarFlag_0 = flag0;
  ui->progressBarFlag_1 = flag1;
  GameObject* iconHolder = b.At(&bar->transform(), "StageIcon", {0, 0.5f}, {0, 0}, {100, 100});
  ui->stageIconParent = iconHolder->AddComponent<CanvasGroup>();
  b.Paint(iconHolder, kGold, 0, "circle");
  b.Paint(b.At(&iconHolder->transform(), "Inner", {0.5f, 0.5f}, {0, 0}, {84, 84}), kPanelSolid, 0, "circle");
  ui->stageSprites = {IconText(Icon::Wrench), IconText(Icon::Brush), IconText(Icon::Furniture)};
  ui->stageIcon = IconLabel(&iconHolder->transform(), "Icon", Icon::Wrench, 54, kGold, {0.5f, 0.5f}, {0, 0});

  // Left menu column.
  GameObject* left = b.Node(r, "LeftButtons", {0, 1}, {0, 1}, {0, 1}, {30, -290}, {150, 340});
  left->SetActive(false);
  auto* group = left->AddComponent<LeftButonGroup>();
  group->canvasGroup = left->AddComponent<CanvasGroup>();
  auto menuButton = [&](const char* name, Icon icon, const char* id, float y) {
    // The icon over its word; wide enough for a word such as "Settings" at caption size.
    GameObject* go = b.At(&left->transform(), name, {0.5f, 1}, {0, y}, {150, 150});
    Image* img = b.Paint(go, kPanelSolid, kRowRadius);
    IconLabel(&go->transform(), "Icon", icon, 70, kGold, {0.5f, 0.5f}, {0, 18});
    b.Tr(&go->transform(), "Label", id, kCaptionSize, kText, {0.5f, 0}, {0, 26}, {140, 44});
    return b.MakeButton(go, img);
  };
  group->settingsBtn = menuButton("Settings", Icon::Settings, "hud.settings", -80);
  group->skinBtn = menuButton("Skins", Icon::Skins, "hud.skins", -250);
  left->SetActive(true);
  ui->leftButonGroup = group;

  // Assist-car countdown badge, parked past the right edge.
  GameObject* carTimer = b.Node(r, "CarTimer", {1, 0.72f}, {1, 0.72f}, {0.5f, 0.5f}, {250, 0}, {200, 96});
  b.Paint(carTimer, kPanel, kPillRadius);
  ui->CarTimer = carTimer->GetComponent<RectTransform>();
  IconLabel(&carTimer->transform(), "Icon", Icon::Car, 50, kGold, {0, 0.5f}, {44, 0});
  ui->CarTimerText = b.Label(&carTimer->transform(), "Time", "0:00", 48, kText, {0.5f, 0.5f}, {26, 0}, {128, 90});

  // Shop: hangs below the bottom edge (anchored y 0) and slides up to 1100. Its pivot sits a
  // little above its top edge, so that open it keeps clear of the top of a landscape canvas
  // (1080 high): the top edge rests at 1100 - 0.06 x 820, about 1050.
  GameObject* shop = b.Node(r, "Shop", {0.5f, 0}, {0.5f, 0}, {0.5f, 1.06f}, {0, 0}, {1040, 820});
  b.Paint(shop, kPanelSolid, kCardRadius);
  ui->shop = shop->GetComponent<RectTransform>();
  Transform* s = &shop->transform();
  b.Tr(s, "Title", "hud.shop.title", kTitleSize, kText, {0.5f, 1}, {0, -80}, {560, 100});
  GameObject* tool = b.At(s, "Tool", {0, 1}, {100, -80}, {110, 110});
  b.Paint(tool, kHudCard, 0, "circle");
  ui->ToolSprites = {IconText(Icon::Wrench), IconText(Icon::Power), IconText(Icon::Magnet), IconText(Icon::Star)};
  ui->shopToolImage = IconLabel(&tool->transform(), "Icon", Icon::Wrench, 64, kGold, {0.5f, 0.5f}, {0, 0});
  ui->shopTool = tool->GetComponent<RectTransform>();
  TwoTone close = MakeCloseButton(s, {1, 1}, {-90, -80});
  Button* closeBtn = close.button;
  ui->shopCloseDtn = close.root;
  ui->buttonPanels = {
      UpgradeCard(b, s, "ScrapeCard", -340, "hud.shop.power", Icon::Power, "RV_Upgrade_Power", ui->btnScrapeUpgrade),
      UpgradeCard(b, s, "TrunkCard", 0, "hud.shop.capacity", Icon::Capacity, "RV_Upgrade_Load", ui->btnTrunkUpgrade),
      UpgradeCard(b, s, "ScaleCard", 340, "hud.shop.range", Icon::Scale, "RV_Upgrade_Scale", ui->btnScaleUpgrade)};

  shop->SetActive(false);  // closed: out of sight and switched off until it opens

  // Overlays.
  GameObject* dark = b.Stretch(r, "DarkView");
  ui->darkView = b.Paint(dark, Color(0, 0, 0, 0));
  ui->darkView->setEnabled(false);

  GameObject* end = b.At(r, "EndPlaysing_0", {0.5f, 0.5f}, {0, 200}, {640, 360});
  end->AddComponent<CanvasGroup>();
  GameObject* swing = b.At(&end->transform(), "Swing", {0.5f, 1}, {0, 0}, {170, 170});
  Text* endStar = IconLabel(&swing->transform(), "Star", Icon::Star, 150, kGold, {0.5f, 0.5f}, {0, 0});
  endStar->outline = true;
  endStar->outlineColor = Color::Hex(0x7a4b00ff);
  endStar->outlineWidth = 4;
  b.Paint(b.Stretch(&end->transform(), "Card"), kPanel, kCardRadius);
  b.Tr(&end->transform(), "Label", "hud.done", 90, kText, {0.5f, 0.5f}, {0, -30}, {600, 140});
  end->SetActive(false);
  ui->EndPlaysingPanel = {end};

  ui->uiChooseMaterial = &UIChooseMaterial::Build(r)->gameObject();

  // Frags-left-behind offer.
  GameObject* behind = b.At(r, "BehindPanel", {0.5f, 0.5f}, {0, 0}, {860, 760});
  behind->SetActive(false);
  auto* bp = behind->AddComponent<BehindPanel>();
  bp->panel = behind->AddComponent<CanvasGroup>();
  b.Paint(behind, kPanelSolid, kCardRadius);
  Transform* bt = &behind->transform();
  b.Tr(bt, "Title", "hud.behind.title", kTitleSize, kText, {0.5f, 1}, {0, -90}, {780, 100});
  GameObject* coin = b.At(bt, "Coin", {0.5f, 0.5f}, {-150, 90}, {110, 110});
  b.Paint(coin, kGoldDark, 0, "circle");
  IconLabel(&coin->transform(), "Glyph", Icon::Coin, 100, kGold, {0.5f, 0.5f}, {0, 0});
  bp->moneyVelueText = b.Label(bt, "Money", "0", 90, kGold, {0.5f, 0.5f}, {60, 90}, {320, 120});
  auto take = [&](const char* name) {
    GameObject* go = b.At(bt, name, {0.5f, 0.5f}, {0, -100}, {540, 130});
    Image* img = b.Paint(go, kVideo, 40);
    IconLabel(&go->transform(), "Icon", Icon::Video, 64, kText, {0, 0.5f}, {70, 0});
    b.Tr(&go->transform(), "Label", "hud.behind.take", kButtonSize + 4, kText, {0.5f, 0.5f}, {40, 0}, {400, 120});
    Button* btn = b.MakeButton(go, img);
    btn->onClick.SubscribeForever([bp] { bp->MoneyLeftButtonClicked(); });
    return btn;
  };
  bp->TakeIt_1 = take("TakeIt_1");
  bp->TakeIt_2 = take("TakeIt_2");
  GameObject* lose = b.At(bt, "LoseIt", {0.5f, 0}, {0, 90}, {420, 90});
  Image* loseImg = b.Paint(lose, Color(1, 1, 1, 0.08f), 30);
  bp->losePanelText = b.Tr(&lose->transform(), "Label", "hud.behind.no_thanks", kBodySize, kTextDim, {0.5f, 0.5f},
                           {0, 0}, {400, 90});
  bp->LoseIt = b.MakeButton(lose, loseImg);
  behind->SetActive(true);  // wakes and puts itself away until offered
  ui->behindPanel = bp;

  // Rewarded booster offer (slides in from the right) and the timed booster card.
  GameObject* boosterAt = b.At(r, "RVBoosterUI", {1, 0.35f}, {-190, 0}, {340, 150});
  boosterAt->SetActive(false);
  auto* booster = boosterAt->AddComponent<RVBoosterUI>();
  GameObject* hide = b.At(r, "RVBoosterHide", {1, 0.35f}, {220, 0}, {10, 10});
  GameObject* boosterPanel = b.At(r, "RVBoosterPanel", {1, 0.35f}, {220, 0}, {340, 150});
  Image* boosterImg = b.Paint(boosterPanel, kVideo, 40);
  // The word first: the cart that borrows the panel relabels its first text.
  b.Tr(&boosterPanel->transform(), "Label", "hud.booster", kButtonSize + 4, kText, {0.5f, 0.5f}, {50, 0}, {220, 140});
  IconLabel(&boosterPanel->transform(), "Icon", Icon::Video, 60, kText, {0, 0.5f}, {60, 0});
  booster->panel = boosterPanel->GetComponent<RectTransform>();
  booster->hidePos = hide->GetComponent<RectTransform>();
  booster->button = b.MakeButton(boosterPanel, boosterImg);
  boosterAt->SetActive(true);

  GameObject* card = b.At(r, "RVBoosterNotificationUI", {0.5f, 1}, {0, -340}, {600, 120});
  auto* note = card->AddComponent<RVBoosterNotificationUI>();
  Image* cardImg = b.Paint(card, kPanel, 40);
  IconLabel(&card->transform(), "Icon", Icon::Magnet, 60, kGold, {0, 0.5f}, {60, 8});
  IconLabel(&card->transform(), "Video", Icon::Video, 50, kVideo, {1, 0.5f}, {-56, 8});
  b.Tr(&card->transform(), "Label", "hud.magnet", kHeadingSize, kText, {0.5f, 0.5f}, {0, 8}, {400, 90});
  GameObject* shine = b.At(&card->transform(), "Shine", {0.5f, 0.5f}, {-250, 0}, {30, 110});
  b.Paint(shine, Color(1, 1, 1, 0.18f), 10);
  GameObject* time = b.Node(&card->transform(), "Time", {0, 0}, {1, 0}, {0.5f, 0}, {0, 8}, {-60, 12});
  Image* timeImg = b.Paint(time, kGold, 6);
  timeImg->type = Image::Type::Filled;
  timeImg->fillMethod = Image::FillMethod::Horizontal;
  note->progresLine = timeImg;
  note->shine = shine->GetComponent<RectTransform>();
  note->button = b.MakeButton(card, cardImg);
  ui->magnetCard = note;

  // The assist car's offer: the same card under the magnet's.
  GameObject* carCard = b.At(r, "ScrapeCarNotification", {0.5f, 1}, {0, -480}, {600, 120});
  auto* carNote = carCard->AddComponent<RVBoosterNotificationUI>();
  Image* carCardImg = b.Paint(carCard, kPanel, 40);
  IconLabel(&carCard->transform(), "Icon", Icon::Car, 60, kGold, {0, 0.5f}, {60, 8});
  IconLabel(&carCard->transform(), "Video", Icon::Video, 50, kVideo, {1, 0.5f}, {-56, 8});
  b.Tr(&carCard->transform(), "Label", "hud.assist_car", kHeadingSize, kText, {0.5f, 0.5f}, {0, 8}, {400, 90});
  GameObject* carTime = b.Node(&carCard->transform(), "Time", {0, 0}, {1, 0}, {0.5f, 0}, {0, 8}, {-60, 12});
  Image* carTimeImg = b.Paint(carTime, kGold, 6);
  carTimeImg->type = Image::Type::Filled;
  carTimeImg->fillMethod = Image::FillMethod::Horizontal;
  carNote->progresLine = carTimeImg;
  carNote->button = b.MakeButton(carCard, carCardImg);
  ui->carNotification = carNote;

  // Fail displays, the spotlight, the stamps and the card stack.
  NotificationStack(b, r, {card, carCard});
  BuildFailDisplays(b, ui, r);
  SmallWidgets(b, ui, r);

  // Road map overlay with its finger hint, over everything until the first touch.
  GameObject* map = b.Stretch(r, "RoadMap");
  ui->roadMapGroup = map->AddComponent<CanvasGroup>();
  Image* mapImg = b.Paint(map, Color::Hex(0x173a5cf2));
  mapImg->raycastTarget = true;  // the road map covers the level until the first touch
  b.Tr(&map->transform(), "Title", "hud.road_map", 80, kText, {0.5f, 0.75f}, {0, 0}, {900, 120});
  ui->roadMap = RoadMapStrip(b, map);
  map->SetActive(false);
  // The words over a hand; high enough to keep clear of the first level's tutorial hand over
  // the joystick, low enough to keep clear of the strip on a landscape screen.
  GameObject* finger = b.At(r, "FingerTotor", {0.5f, 0.34f}, {0, 0}, {700, 260});
  b.Tr(&finger->transform(), "Label", "hud.hold_to_start", 64, kText, {0.5f, 1}, {0, -60}, {700, 120});
  IconLabel(&finger->transform(), "Hand", Icon::Hand, 100, kGold, {0.5f, 0}, {0, 50});
  finger->SetActive(false);
  ui->fingerTotor = finger;

  // The shop's close button and the scale button are bound here, in the layout.
  Ref<UI> self = ui;
  closeBtn->onClick.SubscribeForever([self] {
    if (UI* u = self.Get()) u->CloseShop();
  });
  ui->btnScaleUpgrade->onClick.SubscribeForever([self] {
    if (UI* u = self.Get()) u->UpgradeScrapeScale();
  });

  // The modal panels, over everything of the HUD: settings (the pause), the consent question,
  // the review prompt.
  SettingsUI* settings = SettingsUI::Create(r);
  GDPR_UI::Create(r);
  NativeReview::Create(r);
  Ref<SettingsUI> panel = settings;
  group->settingsBtn->onClick.SubscribeForever([panel] {
    if (SettingsUI* p = panel.Get()) p->Show();
  });

  root->SetActive(true);
  DebugCanvas(b, parent, ui);
  return ui;
}

}  // namespace junk
