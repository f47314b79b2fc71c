// The skins screen's objects and their layout: a card over the dimmed game with the title, the
// gem balance and the close cross; the turning preview; the tab bar; the pages of slots; the
// buy button. Portrait stacks them; landscape puts the preview on the left.
//
// The pages scroll under two covers of the card's colour (above and below the view), drawn
// after them, so a slot half out of the view is cut at the view's edge.
#include <algorithm>

#include "engine/camera/inset_view.h"
#include "engine/ui/canvas.h"
#include "game/core/localized_text.h"
#include "game/skins/skins_screen.h"

namespace junk {

using namespace panel_kit;

namespace {

const Color kSlot = Color::Hex(0x34405aff);
const Color kLockShade = Color::Hex(0x1b2231e6);

/// A rectangle of the card given from its top-left corner.
void Place(RectTransform* rt, float x, float y, float w, float h) {
  if (!rt) return;
  rt->SetAnchors({0, 1}, {0, 1});
  rt->pivot = {0, 1};
  rt->anchoredPosition = {x, -y};
  rt->sizeDelta = {w, h};
}

RectTransform* RT(GameObject* go) { return go->GetComponent<RectTransform>(); }

/// The picture of a part: a head with a hat band, a shirt, a pair of legs. "Tint" takes the
/// skin's colour.
void Picture(Transform* icon) {
  const Color skinTone = Color::Hex(0xf5c7a0ff);
  // A light disc behind, so that dark skins (navy trousers, black headphones) stand out.
  Paint(At(icon, "Backdrop", {0.5f, 0.56f}, {0, 0}, {190, 190}), Color::Hex(0x6d7ca3ff), 95);
  GameObject* head = Stretch(icon, "Head");
  Paint(At(&head->transform(), "Face", {0.5f, 0.56f}, {0, 0}, {120, 120}), skinTone, 60);
  Paint(At(&head->transform(), "Tint", {0.5f, 0.56f}, {0, 50}, {140, 56}), Color::White(), 28);
  Paint(At(&head->transform(), "EyeL", {0.5f, 0.56f}, {-22, -6}, {14, 14}), Color::Hex(0x263042ff), 7);
  Paint(At(&head->transform(), "EyeR", {0.5f, 0.56f}, {22, -6}, {14, 14}), Color::Hex(0x263042ff), 7);
  GameObject* torso = Stretch(icon, "Torso");
  Paint(At(&torso->transform(), "Tint", {0.5f, 0.56f}, {0, -6}, {130, 150}), Color::White(), 30);
  Paint(At(&torso->transform(), "ArmL", {0.5f, 0.56f}, {-82, 10}, {40, 110}), skinTone, 20);
  Paint(At(&torso->transform(), "ArmR", {0.5f, 0.56f}, {82, 10}, {40, 110}), skinTone, 20);
  Paint(At(&torso->transform(), "Neck", {0.5f, 0.56f}, {0, 72}, {44, 22}), skinTone, 10);
  GameObject* pants = Stretch(icon, "Pants");
  Paint(At(&pants->transform(), "Tint", {0.5f, 0.56f}, {0, 44}, {130, 50}), Color::White(), 16);
  GameObject* legL = At(&pants->transform(), "LegL", {0.5f, 0.56f}, {-34, -24}, {56, 120});
  Paint(legL, Color::White(), 24)->gameObject().setName("Tint");
  GameObject* legR = At(&pants->transform(), "LegR", {0.5f, 0.56f}, {34, -24}, {56, 120});
  Paint(legR, Color::White(), 24)->gameObject().setName("Tint");
}

/// The slot every grid copies: plate, picture and name, the lock over them, the check mark.
SkinSlotUI* MakeSlot(Transform* grid) {
  GameObject* go = At(grid, "Slot", {0.5f, 1}, {0, 0}, {260, 300});
  Image* plate = Paint(go, kSlot, 30);
  plate->raycastTarget = true;
  Button* button = go->AddComponent<Button>();
  button->targetGraphic = plate;
  GameObject* icon = Stretch(&go->transform(), "Icon");
  Picture(&icon->transform());
  Text* name = Glyph(&icon->transform(), "Name", "", 40, kText, {0.5f, 0}, {0, 34}, {240, 56});
  icon->SetActive(false);  // shown once unlocked

  GameObject* lock = Stretch(&go->transform(), "Lock");
  Paint(lock, kLockShade, 30);
  // The closed lock ("Shackle", hidden as it opens) and the open one shown in its place.
  IconLabel(&lock->transform(), "Shackle", Icon::Lock, 120, kGold, {0.5f, 0.5f}, {0, 24});
  GameObject* open = &IconLabel(&lock->transform(), "Open", Icon::Unlock, 120, kGold, {0.5f, 0.5f}, {0, 24})->gameObject();
  open->SetActive(false);
  IconLabel(&lock->transform(), "Question", Icon::Question, 40, kTextDim, {0.5f, 0}, {0, 40});

  GameObject* check = At(&go->transform(), "Check", {1, 1}, {-34, -34}, {64, 64});
  Paint(check, kGreen, 32);
  IconLabel(&check->transform(), "Mark", Icon::Check, 38, kText, {0.5f, 0.5f}, {0, 0});
  check->SetActive(false);

  auto* slot = go->AddComponent<SkinSlotUI>();
  slot->_button = button;
  slot->_icon = icon;
  slot->_lock = lock;
  slot->_checkMark = check;
  slot->_unlockedSprite = open;
  slot->_name = name;
  return slot;
}

}  // namespace

SkinsScreen* SkinsScreen::Create(Transform* parent) {
  Engine& e = Engine::Current();
  GameObject* root = Stretch(parent, "Skins");
  root->SetActive(false);  // wired before it wakes
  auto* screen = root->AddComponent<SkinsScreen>();
  screen->canvasGroup = root->AddComponent<CanvasGroup>();
  screen->canvasGroup->alpha = 0;
  screen->canvasGroup->blocksRaycasts = false;
  screen->canvasGroup->interactable = false;

  GameObject* content = Stretch(&root->transform(), "Content");
  Image* shade = Paint(content, kShade);
  shade->raycastTarget = true;  // the game behind takes no taps while the screen is open
  GameObject* card = At(&content->transform(), "Card", {0.5f, 0.5f}, {0, 0}, {1000, 1800});
  Card(card);
  Transform* c = &card->transform();

  // The pages first: the covers and everything on them draw over the slots.
  GameObject* pages = Node(c, "Pages", {0, 1}, {0, 1}, {0, 1}, {0, 0}, {900, 800});

  auto* system = root->AddComponent<SkinSystem>();
  auto* bar = root->AddComponent<SkinsTabGroupUI>();
  GameObject* selection = Node(&pages->transform(), "Selection", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, 0}, {288, 328});
  Paint(selection, kGold, 40);
  selection->AddComponent<CanvasGroup>();
  selection->SetActive(false);
  bar->_selection = RT(selection);

  GameObject* top = Node(c, "TopCover", {0, 1}, {0, 1}, {0, 1}, {0, 0}, {1000, 100});
  Paint(top, kCard, 48)->raycastTarget = true;
  GameObject* bottom = Node(c, "BottomCover", {0, 1}, {0, 1}, {0, 1}, {0, 0}, {1000, 100});
  Paint(bottom, kCard, 48)->raycastTarget = true;

  GameObject* title = Node(c, "Title", {0, 1}, {0, 1}, {0, 1}, {0, 0}, {500, 100});
  IconLabel(&title->transform(), "Icon", Icon::Skins, 64, kGold, {0, 0.5f}, {32, 0});
  Label(&title->transform(), "Text", "skins.title", kTitleSize, kText, {0, 0.5f}, {290, 0}, {420, 100},
        Text::Alignment::MiddleLeft);
  GameObject* gems = Node(c, "Gems", {0, 1}, {0, 1}, {0, 1}, {0, 0}, {260, 90});
  Paint(gems, kInset, 45);
  IconLabel(&gems->transform(), "Icon", Icon::Gem, 54, kGem, {0, 0.5f}, {50, 0});
  bar->_txtCredit = Glyph(&gems->transform(), "Count", "0", kValueSize - 2, kText, {0, 0.5f}, {180, 0}, {150, 80},
                          Text::Alignment::MiddleLeft);
  GameObject* closePlate = Node(c, "ClosePlate", {0, 1}, {0, 1}, {0, 1}, {0, 0}, {100, 100});
  TwoTone close = MakeCloseButton(&closePlate->transform(), {0.5f, 0.5f}, {0, 0});
  screen->btnClose = close.button;

  GameObject* preview = Node(c, "Preview", {0, 1}, {0, 1}, {0, 1}, {0, 0}, {900, 520});
  Paint(preview, kInset, 36);
  GameObject* previewArea = Stretch(&preview->transform(), "Area");
  screen->previewArea = RT(previewArea);

  // The tab bar: one button a group, tinted by its distance from the open one, with a mark
  // while its next skin is affordable.
  GameObject* tabs = Node(c, "TabBar", {0, 1}, {0, 1}, {0, 1}, {0, 0}, {900, 120});
  const char* tabIds[kSkinCategoryCount] = {"skins.tab.head", "skins.tab.torso", "skins.tab.pants"};
  for (int k = 0; k < kSkinCategoryCount; ++k) {
    GameObject* b = Node(&tabs->transform(), std::string("Tab_") + SkinCategoryName(static_cast<SkinCategory>(k)),
                         {k / 3.f, 0}, {(k + 1) / 3.f, 1}, {0.5f, 0.5f}, {0, 0}, {-16, 0});
    Image* face = Paint(b, kGold, 30);
    face->raycastTarget = true;
    Button* button = b->AddComponent<Button>();
    button->targetGraphic = face;
    GameObject* dim = Stretch(&b->transform(), "Dim");
    Paint(dim, Color(0.1f, 0.12f, 0.18f, 0.55f), 30);
    Label(&b->transform(), "Label", tabIds[k], kHeadingSize, kText, {0.5f, 0.5f}, {0, 0}, {260, 100});
    GameObject* notify = At(&b->transform(), "Notify", {1, 1}, {-18, -14}, {48, 48});
    Paint(notify, kRed, 24);
    IconLabel(&notify->transform(), "Mark", Icon::Exclamation, 32, kText, {0.5f, 0.5f}, {0, 0});
    notify->SetActive(false);
    bar->_buttons.push_back({button, face, dim, notify});
  }

  // The pages: a scroll view each, its grid, its scroll bar.
  for (int k = 0; k < kSkinCategoryCount; ++k) {
    GameObject* page = Stretch(&pages->transform(), std::string("Page_") + SkinCategoryName(static_cast<SkinCategory>(k)));
    page->SetActive(false);
    auto* view = page->AddComponent<SkinsScroll>();
    Paint(page, Color(0, 0, 0, 0.01f))->raycastTarget = true;  // takes drags and the wheel between slots
    GameObject* grid = Node(&page->transform(), "Content", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
    GameObject* track = Node(&page->transform(), "Track", {1, 0}, {1, 1}, {1, 0.5f}, {-4, 0}, {10, -20});
    Paint(track, Color(1, 1, 1, 0.08f), 5);
    GameObject* thumb = Node(&track->transform(), "Thumb", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Paint(thumb, Color(1, 1, 1, 0.35f), 5);
    view->content = RT(grid);
    view->thumb = RT(thumb);
    auto* tab = page->AddComponent<SkinsTabUI>();
    tab->_button = bar->_buttons[static_cast<size_t>(k)].button;
    tab->_gridLayout = RT(grid);
    tab->_scrollRect = view;
    tab->_skinSlotTemplate = MakeSlot;
    bar->_tabs.emplace_back(tab);
    system->_skinsTabUIs.emplace_back(tab);
  }

  // The buy button with its price, and the captions in its place.
  GameObject* buy = Node(c, "Buy", {0, 1}, {0, 1}, {0, 1}, {0, 0}, {900, 140});
  TwoTone button = MakeTwoTone(&buy->transform(), "Button", {0.5f, 0.5f}, {0, 0}, {560, 130}, kGreen, kGreenBack,
                               "", 0);
  Label(&button.face->transform(), "Label", "skins.buy", kButtonSize + 4, kText, {0, 0.5f}, {170, 0}, {300, 110});
  IconLabel(&button.face->transform(), "Gem", Icon::Gem, 52, kGem, {1, 0.5f}, {-170, 0});
  system->_txtPrice = Glyph(&button.face->transform(), "Price", "0", kValueSize, kText, {1, 0.5f}, {-80, 0},
                            {120, 100}, Text::Alignment::MiddleLeft);
  Text* need = Label(&buy->transform(), "NeedGems", "skins.need_gems", kBodySize, kTextDim, {0.5f, 0.5f}, {0, 0},
                     {860, 120});
  Text* done = Label(&buy->transform(), "AllBought", "skins.all_bought", kBodySize, kGold, {0.5f, 0.5f}, {0, 0},
                     {860, 120});
  need->gameObject().transform().SetAsFirstSibling();
  done->gameObject().transform().SetAsFirstSibling();
  system->_buttonUnlock = button.button;
  system->_allBought = &done->gameObject();
  system->_tabGroupUI = bar;
  screen->skinSystem = system;

  // The preview's stand and view, far below every scene (beyond any camera's far plane).
  GameObject* stand = e.CreateObject("PreviewStand", &root->transform());
  stand->transform().setPosition({0, -5000, 0});
  screen->previewStand = stand;
  GameObject* eye = e.CreateObject("PreviewView", &root->transform());
  eye->transform().setPosition({0, -5000 + 1.6f, 5.4f});
  eye->transform().LookAt({0, -5000 + 0.95f, 0});
  auto* view = eye->AddComponent<InsetView>();
  view->fieldOfView = 24;
  screen->previewView = view;

  screen->card_ = RT(card);
  screen->title_ = RT(title);
  screen->gems_ = RT(gems);
  screen->closePlate_ = RT(closePlate);
  screen->preview_ = RT(preview);
  screen->tabBar_ = RT(tabs);
  screen->pages_ = RT(pages);
  screen->buy_ = RT(buy);
  screen->topCover_ = RT(top);
  screen->bottomCover_ = RT(bottom);
  screen->Layout({1080, 1920});

  content->SetActive(false);
  root->SetActive(true);
  return screen;
}

void SkinsScreen::Layout(Vec2 canvas) {
  laidOutFor_ = canvas;
  RectTransform* card = card_.Get();
  if (!card) return;
  const bool portrait = canvas.y >= canvas.x;
  float w, h, px, py, pw, ph, colX, colW, tabsY;
  if (portrait) {
    w = std::min(1040.f, canvas.x - 30);
    h = std::min(1840.f, canvas.y - 60);
    px = 40, py = 120, pw = w - 80, ph = std::clamp(h * 0.3f, 300.f, 560.f);
    colX = 40, colW = w - 80, tabsY = py + ph + 24;
  } else {
    w = std::min(1840.f, canvas.x - 40);
    h = std::min(1030.f, canvas.y - 40);
    px = 40, py = 120, pw = std::clamp(w * 0.32f, 360.f, 600.f), ph = h - py - 40;
    colX = px + pw + 40, colW = w - colX - 40, tabsY = py;
  }
  card->sizeDelta = {w, h};
  Place(title_.Get(), 50, 10, 500, 100);
  Place(closePlate_.Get(), w - 130, 20, 100, 100);
  Place(gems_.Get(), w - 420, 25, 260, 90);
  Place(preview_.Get(), px, py, pw, ph);
  Place(tabBar_.Get(), colX, tabsY, colW, 120);
  const float pagesY = tabsY + 140, buyH = 150;
  const float pagesH = h - pagesY - buyH - 20;
  Place(pages_.Get(), colX, pagesY, colW, pagesH);
  Place(topCover_.Get(), 0, 0, w, pagesY);
  Place(bottomCover_.Get(), 0, pagesY + pagesH, w, h - pagesY - pagesH);
  Place(buy_.Get(), colX, h - buyH - 10, colW, buyH);

  // As many columns of slots as the pages hold, the scroll bar beside them.
  if (SkinSystem* s = skinSystem.Get())
    for (Ref<SkinsTabUI>& t : s->_skinsTabUIs)
      if (SkinsTabUI* tab = t.Get()) {
        tab->columns = std::max(2, static_cast<int>((colW - 40 + tab->spacing.x) / (tab->cell.x + tab->spacing.x)));
        tab->Arrange();
      }
}

}  // namespace junk
