// The HUD's canvas tree for a portrait phone screen (1080x1920 reference): counters along the
// top, the progress bar under them, the menu column at the left edge, the countdown badge at
// the right edge, the shop sliding up from below, and the overlays (road map, dim, behind
// offer, end-of-stage panel) on top. Only buttons catch the pointer, so the joystick under
// the HUD keeps working everywhere else.
#include <initializer_list>

#include "game/core/localized_text.h"
#include "game/ui/gdpr_ui.h"
#include "game/ui/native_review.h"
#include "game/ui/settings_ui.h"
#include "game/ui/ui.h"

namespace junk {

namespace {

// Colours of the HUD: dark slate panels, warm gold accents, green for go.
const Color kPanel = Color::Hex(0x1e2533e6);
const Color kPanelSolid = Color::Hex(0x263042ff);
const Color kCard = Color::Hex(0x34405aff);
const Color kGold = Color::Hex(0xffc53dff);
const Color kGreen = Color::Hex(0x3ccf6eff);
const Color kGreenBack = Color::Hex(0x23934aff);
const Color kGem = Color::Hex(0x4fd2ffff);
const Color kText = Color::Hex(0xffffffff);
const Color kTextDim = Color::Hex(0xb8c2d6ff);
const Color kVideo = Color::Hex(0xff5a8cff);

struct Builder {
  Engine& e;

  GameObject* Node(Transform* parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 pos,
                   Vec2 size) {
    GameObject* go = e.CreateObject(name, parent);
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchors(anchorMin, anchorMax);
    rt->pivot = pivot;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return go;
  }
  /// A child centred on a point of its parent given in fractions of the parent.
  GameObject* At(Transform* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size) {
    return Node(parent, name, anchor, anchor, {0.5f, 0.5f}, pos, size);
  }
  GameObject* Stretch(Transform* parent, const std::string& name) {
    return Node(parent, name, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  }
  Image* Paint(GameObject* go, Color c, float radius = 0, const std::string& sprite = {}) {
    auto* img = go->AddComponent<Image>();
    img->color = c;
    img->cornerRadius = radius;
    img->sprite = sprite;
    img->raycastTarget = false;
    return img;
  }
  Text* Label(Transform* parent, const std::string& name, const std::string& text, float size, Color c, Vec2 anchor,
              Vec2 pos, Vec2 box, Text::Alignment align = Text::Alignment::MiddleCenter) {
    GameObject* go = At(parent, name, anchor, pos, box);
    auto* t = go->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->color = c;
    t->alignment = align;
    t->bold = true;
    t->outline = true;
    t->outlineColor = Color(0, 0, 0, 0.55f);
    t->raycastTarget = false;
    return t;
  }
  /// A label showing the string table's `id`, following the language switch.
  Text* Tr(Transform* parent, const std::string& name, const std::string& id, float size, Color c, Vec2 anchor,
           Vec2 pos, Vec2 box, Text::Alignment align = Text::Alignment::MiddleCenter) {
    Text* t = Label(parent, name, "", size, c, anchor, pos, box, align);
    Localize(t, id);
    return t;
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
  strip->levelSprits = {"circle", "ring", "glow", "circle"};
  constexpr int kPoints = 4;  // three levels of a stage and the next stage's first
  for (int i = 0; i < kPoints; ++i) {
    GameObject* dot = b.At(&line->transform(), "Point_" + std::to_string(i), {0.5f, 0.5f},
                           {-240.f + 160.f * static_cast<float>(i), 0}, {70, 70});
    strip->levelPoints.push_back(b.Paint(dot, strip->enableLvlColor, 0, "circle"));
    Text* mark = b.Label(&dot->transform(), "Check", "√", 48, kText, {0.5f, 0.5f}, {0, 0}, {70, 70});
    mark->gameObject().SetActive(false);
    strip->pointCheckMark.push_back(&mark->gameObject());
  }
  GameObject* here = b.At(&map->transform(), "StageIcon_0", {0.5f, 0.5f}, {-380, 0}, {110, 110});
  strip->levelImage_0 = b.Paint(here, kGreen, 0, "circle");
  GameObject* next = b.At(&map->transform(), "StageIcon_1", {0.5f, 0.5f}, {380, 0}, {110, 110});
  strip->levelImage_1 = b.Paint(next, kGem, 0, "ring");
  return strip;
}

// A counter panel: a rounded pill with an icon disc and the number.
RectTransform* Counter(Builder& b, Transform* parent, const char* name, Vec2 anchor, Vec2 pos, Color icon,
                       const char* glyph, Ref<Text>& text) {
  GameObject* panel = b.At(parent, name, anchor, pos, {330, 96});
  b.Paint(panel, kPanel, 48);
  GameObject* disc = b.At(&panel->transform(), "Icon", {0, 0.5f}, {48, 0}, {80, 80});
  b.Paint(disc, icon, 40);
  b.Label(&disc->transform(), "Glyph", glyph, 46, Color::Hex(0x5a3b00ff), {0.5f, 0.5f}, {0, 0}, {80, 80});
  text = b.Label(&panel->transform(), "Value", "0", 54, kText, {0.5f, 0.5f}, {40, 0}, {220, 90},
                 Text::Alignment::MiddleRight);
  return panel->GetComponent<RectTransform>();
}

// One upgrade line's card in the shop.
ButtonPanel* UpgradeCard(Builder& b, Transform* shop, const char* name, float x, const char* titleId,
                         const char* rvName, Ref<Button>& button) {
  GameObject* card = b.At(shop, name, {0.5f, 0.5f}, {x, -70}, {320, 600});
  card->SetActive(false);  // fields first, then it wakes
  auto* panel = card->AddComponent<ButtonPanel>();
  panel->RV_buttonName = rvName;
  b.Paint(card, kCard, 36);
  b.Tr(&card->transform(), "Title", titleId, 44, kText, {0.5f, 1}, {0, -50}, {300, 70});

  GameObject* icons = b.At(&card->transform(), "Icons", {0.5f, 1}, {0, -150}, {110, 110});
  GameObject* normal = b.Stretch(&icons->transform(), "Icon");
  b.Paint(normal, kGold, 55);
  GameObject* bonus = b.Stretch(&icons->transform(), "BonusIcon");
  b.Paint(bonus, panel->bonusButtonColor, 55);
  b.Label(&bonus->transform(), "Star", "★", 64, kText, {0.5f, 0.5f}, {0, 0}, {110, 110});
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

  panel->powerPersentText = b.Label(&card->transform(), "Gain", "+0", 50, kGreen, {0.5f, 1}, {0, -375}, {300, 70});

  GameObject* back = b.At(&card->transform(), "ButtonBack", {0.5f, 0}, {0, 82}, {280, 124});
  panel->btnBeackImage = b.Paint(back, kGreenBack, 34);
  GameObject* face = b.At(&back->transform(), "Button", {0.5f, 0.5f}, {0, 7}, {280, 110});
  Image* faceImg = b.Paint(face, kGreen, 34);
  panel->btnImage = faceImg;
  Button* btn = b.MakeButton(face, faceImg);
  panel->upgrapeBtn = btn;
  button = btn;
  GameObject* coin = b.At(&face->transform(), "Coin", {0.5f, 0.5f}, {-90, 0}, {62, 62});
  panel->moneyIcon = b.Paint(coin, kGold, 31);
  panel->priceText = b.Label(&face->transform(), "Price", "", 56, kText, {0.5f, 0.5f}, {30, 0}, {190, 100});
  GameObject* rv = b.At(&face->transform(), "Video", {0.5f, 0.5f}, {0, 0}, {240, 90});
  b.Paint(rv, kVideo, 30);
  b.Tr(&rv->transform(), "Label", "hud.card.free", 48, kText, {0.5f, 0.5f}, {0, 0}, {240, 90});
  rv->SetActive(false);
  panel->objectRV = rv;

  card->SetActive(true);
  return panel;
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
  ui->moneyPanel = Counter(b, r, "MoneyPanel", {0, 1}, {205, -95}, kGold, "$", ui->moneyText);
  ui->gemPanel = Counter(b, r, "GemPanel", {1, 1}, {-205, -95}, kGem, "◆", ui->gemText);
  GameObject* levelBadge = b.At(r, "LevelBadge", {0.5f, 1}, {0, -95}, {220, 96});
  b.Paint(levelBadge, kPanel, 48);
  b.Tr(&levelBadge->transform(), "Caption", "common.level", 36, kTextDim, {0.5f, 0.5f}, {-45, 0}, {90, 80});
  ui->levelText = b.Label(&levelBadge->transform(), "Number", "1", 56, kText, {0.5f, 0.5f}, {45, 0}, {110, 90});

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
    b.Paint(slot, Color::Hex(0x00000066), 30);
    b.Label(&slot->transform(), "Outline", "★", 50, Color::Hex(0x8a93a8ff), {0.5f, 0.5f}, {0, 0}, {60, 60});
    Text* star = b.Label(&holder->transform(), "Star", "★", 56, kGold, {0.5f, 0.5f}, {0, 0}, {60, 60});
    star->outlineColor = Color::Hex(0x7a4b00ff);
    ui->starts.emplace_back(&star->gameObject());
  }
  GameObject* flag0 = b.At(&track->transform(), "Flag_0", {1, 0.5f}, {48, 0}, {44, 60});
  b.Paint(flag0, kGreen, 8);
  GameObject* flag1 = b.At(&track->transform(), "Flag_1", {1, 0.5f}, {48, 0}, {44, 60});
  b.Paint(flag1, kGold, 8);
  flag1->SetActive(false);
  ui->progressBarFlag_0 = flag0;
  ui->progressBarFlag_1 = flag1;
  GameObject* iconHolder = b.At(&bar->transform(), "StageIcon", {0, 0.5f}, {0, 0}, {96, 96});
  ui->stageIconParent = iconHolder->AddComponent<CanvasGroup>();
  b.Paint(iconHolder, kPanelSolid, 48);
  GameObject* icon = b.At(&iconHolder->transform(), "Icon", {0.5f, 0.5f}, {0, 0}, {70, 70});
  ui->stageSprites = {"stage_scrape", "stage_renovation", "stage_decoration"};
  ui->stageIcon = b.Paint(icon, kGold, 35, ui->stageSprites[0]);

  // Left menu column.
  GameObject* left = b.Node(r, "LeftButtons", {0, 1}, {0, 1}, {0, 1}, {30, -300}, {150, 290});
  left->SetActive(false);
  auto* group = left->AddComponent<LeftButonGroup>();
  group->canvasGroup = left->AddComponent<CanvasGroup>();
  auto menuButton = [&](const char* name, const char* id, float y) {
    // Wider than high, so that a word such as "Settings" keeps a readable size.
    GameObject* go = b.At(&left->transform(), name, {0.5f, 1}, {0, y}, {146, 120});
    Image* img = b.Paint(go, kPanelSolid, 30);
    b.Tr(&go->transform(), "Label", id, 36, kText, {0.5f, 0.5f}, {0, 0}, {138, 120});
    return b.MakeButton(go, img);
  };
  group->settingsBtn = menuButton("Settings", "hud.settings", -65);
  group->skinBtn = menuButton("Skins", "hud.skins", -215);
  left->SetActive(true);
  ui->leftButonGroup = group;

  // Assist-car countdown badge, parked past the right edge.
  GameObject* carTimer = b.Node(r, "CarTimer", {1, 0.72f}, {1, 0.72f}, {0.5f, 0.5f}, {250, 0}, {200, 96});
  b.Paint(carTimer, kPanel, 48);
  ui->CarTimer = carTimer->GetComponent<RectTransform>();
  ui->CarTimerText = b.Label(&carTimer->transform(), "Time", "0:00", 50, kText, {0.5f, 0.5f}, {0, 0}, {190, 90});

  // Shop: hangs below the bottom edge (anchored y 0) and slides up to 1100.
  GameObject* shop = b.Node(r, "Shop", {0.5f, 0}, {0.5f, 0}, {0.5f, 1}, {0, 0}, {1040, 980});
  b.Paint(shop, kPanelSolid, 48);
  ui->shop = shop->GetComponent<RectTransform>();
  Transform* s = &shop->transform();
  b.Tr(s, "Title", "hud.shop.title", 64, kText, {0.5f, 1}, {0, -70}, {500, 90});
  GameObject* tool = b.At(s, "Tool", {0, 1}, {110, -80}, {120, 120});
  ui->ToolSprites = {"tool_0", "tool_1", "tool_2", "tool_3"};
  ui->shopToolImage = b.Paint(tool, kGold, 24, ui->ToolSprites[0]);
  ui->shopTool = tool->GetComponent<RectTransform>();
  GameObject* close = b.At(s, "Close", {1, 1}, {-80, -70}, {100, 100});
  Image* closeImg = b.Paint(close, Color::Hex(0xe5484dff), 50);
  b.Label(&close->transform(), "X", "×", 70, kText, {0.5f, 0.5f}, {0, 0}, {100, 100});
  Button* closeBtn = b.MakeButton(close, closeImg);
  ui->shopCloseDtn = close;
  ui->buttonPanels = {UpgradeCard(b, s, "ScrapeCard", -340, "hud.shop.power", "RV_Upgrade_Power", ui->btnScrapeUpgrade),
                      UpgradeCard(b, s, "TrunkCard", 0, "hud.shop.capacity", "RV_Upgrade_Load", ui->btnTrunkUpgrade),
                      UpgradeCard(b, s, "ScaleCard", 340, "hud.shop.range", "RV_Upgrade_Scale", ui->btnScaleUpgrade)};

  // Overlays.
  GameObject* dark = b.Stretch(r, "DarkView");
  ui->darkView = b.Paint(dark, Color(0, 0, 0, 0));
  ui->darkView->setEnabled(false);

  GameObject* end = b.At(r, "EndPlaysing_0", {0.5f, 0.5f}, {0, 200}, {640, 360});
  end->AddComponent<CanvasGroup>();
  GameObject* swing = b.At(&end->transform(), "Swing", {0.5f, 1}, {0, 0}, {160, 160});
  b.Label(&swing->transform(), "Star", "★", 140, kGold, {0.5f, 0.5f}, {0, 0}, {160, 160});
  b.Paint(b.Stretch(&end->transform(), "Card"), kPanel, 40);
  b.Tr(&end->transform(), "Label", "hud.done", 90, kText, {0.5f, 0.5f}, {0, -20}, {600, 140});
  end->SetActive(false);
  ui->EndPlaysingPanel = {end};

  GameObject* choose = b.Stretch(r, "ChooseMaterial");
  choose->SetActive(false);
  ui->uiChooseMaterial = choose;

  // Frags-left-behind offer.
  GameObject* behind = b.At(r, "BehindPanel", {0.5f, 0.5f}, {0, 0}, {860, 760});
  behind->SetActive(false);
  auto* bp = behind->AddComponent<BehindPanel>();
  bp->panel = behind->AddComponent<CanvasGroup>();
  b.Paint(behind, kPanelSolid, 48);
  Transform* bt = &behind->transform();
  b.Tr(bt, "Title", "hud.behind.title", 60, kText, {0.5f, 1}, {0, -90}, {800, 90});
  GameObject* coin = b.At(bt, "Coin", {0.5f, 0.5f}, {-140, 90}, {100, 100});
  b.Paint(coin, kGold, 50);
  bp->moneyVelueText = b.Label(bt, "Money", "0", 90, kGold, {0.5f, 0.5f}, {60, 90}, {320, 120});
  auto take = [&](const char* name) {
    GameObject* go = b.At(bt, name, {0.5f, 0.5f}, {0, -100}, {520, 130});
    Image* img = b.Paint(go, kVideo, 40);
    b.Tr(&go->transform(), "Label", "hud.behind.take", 56, kText, {0.5f, 0.5f}, {0, 0}, {500, 120});
    Button* btn = b.MakeButton(go, img);
    btn->onClick.SubscribeForever([bp] { bp->MoneyLeftButtonClicked(); });
    return btn;
  };
  bp->TakeIt_1 = take("TakeIt_1");
  bp->TakeIt_2 = take("TakeIt_2");
  GameObject* lose = b.At(bt, "LoseIt", {0.5f, 0}, {0, 90}, {400, 90});
  Image* loseImg = b.Paint(lose, Color(1, 1, 1, 0.08f), 30);
  bp->losePanelText = b.Tr(&lose->transform(), "Label", "hud.behind.no_thanks", 44, kTextDim, {0.5f, 0.5f}, {0, 0}, {400, 90});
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
  b.Tr(&boosterPanel->transform(), "Label", "hud.booster", 56, kText, {0.5f, 0.5f}, {0, 0}, {320, 140});
  booster->panel = boosterPanel->GetComponent<RectTransform>();
  booster->hidePos = hide->GetComponent<RectTransform>();
  booster->button = b.MakeButton(boosterPanel, boosterImg);
  boosterAt->SetActive(true);

  GameObject* card = b.At(r, "RVBoosterNotificationUI", {0.5f, 1}, {0, -340}, {600, 120});
  auto* note = card->AddComponent<RVBoosterNotificationUI>();
  Image* cardImg = b.Paint(card, kPanel, 40);
  b.Tr(&card->transform(), "Label", "hud.magnet", 50, kText, {0.5f, 0.5f}, {0, 8}, {560, 90});
  GameObject* shine = b.At(&card->transform(), "Shine", {0.5f, 0.5f}, {-250, 0}, {30, 110});
  b.Paint(shine, Color(1, 1, 1, 0.18f), 10);
  GameObject* time = b.Node(&card->transform(), "Time", {0, 0}, {1, 0}, {0.5f, 0}, {0, 8}, {-60, 12});
  Image* timeImg = b.Paint(time, kGold, 6);
  timeImg->type = Image::Type::Filled;
  timeImg->fillMethod = Image::FillMethod::Horizontal;
  note->progresLine = timeImg;
  note->shine = shine->GetComponent<RectTransform>();
  note->button = b.MakeButton(card, cardImg);

  // Road map overlay with its finger hint, over everything until the first touch.
  GameObject* map = b.Stretch(r, "RoadMap");
  ui->roadMapGroup = map->AddComponent<CanvasGroup>();
  Image* mapImg = b.Paint(map, Color::Hex(0x173a5cf2));
  mapImg->raycastTarget = true;  // the road map covers the level until the first touch
  b.Tr(&map->transform(), "Title", "hud.road_map", 80, kText, {0.5f, 0.75f}, {0, 0}, {800, 120});
  ui->roadMap = RoadMapStrip(b, map);
  map->SetActive(false);
  GameObject* finger = b.At(r, "FingerTotor", {0.5f, 0.3f}, {0, 0}, {600, 140});
  b.Tr(&finger->transform(), "Label", "hud.hold_to_start", 64, kText, {0.5f, 0.5f}, {0, 0}, {600, 140});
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
  return ui;
}

}  // namespace junk
