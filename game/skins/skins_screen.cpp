#include "game/skins/skins_screen.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/camera/inset_view.h"
#include "engine/core/app_shell.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/input/input.h"
#include "engine/tween/tween.h"
#include "game/core/save_book.h"
#include "game/core/skin_wearer.h"
#include "game/core/strings.h"
#include "game/core/wallet.h"
#include "game/services/haptic.h"

namespace junk {

// SkinSlotUI ------------------------------------------------------------------------------------

void SkinSlotUI::Init(int tabIndex, int slotIndex) {
  Index = {tabIndex, slotIndex};
  if (Button* b = _button.Get()) click_ = b->onClick.Subscribe([this] { Clicked(Index.x, Index.y); });
}

void SkinSlotUI::OnDestroy() {
  click_.Disconnect();
  Tweens::Kill(&gameObject());
}

void SkinSlotUI::Unlock() {
  if (GameObject* l = _lock.Get()) l->SetActive(false);
  if (GameObject* i = _icon.Get()) i->SetActive(true);
}

void SkinSlotUI::UnlockAnimated() {
  GameObject* lock = _lock.Get();
  if (!lock || !lock->activeSelf()) {
    Unlock();
    return;
  }
  auto* rt = lock->GetComponent<RectTransform>();
  auto* group = lock->GetComponent<CanvasGroup>();
  if (!group) group = lock->AddComponent<CanvasGroup>();
  Ref<SkinSlotUI> self = this;
  Ref<GameObject> lockRef = lock;
  const Vec2 start = rt ? rt->anchoredPosition : Vec2(0, 0);
  // Punch, open, then drop while fading out (the fade starts a little after the drop).
  auto seq = Tweens::Sequence();
  seq.Append(Tweens::PunchScale(lock->transform(), Vec3(1, 1, 1), 0.5f, 10, 0.5f));
  seq.AppendCallback([self] {
    SkinSlotUI* s = self.Get();
    if (!s) return;
    if (GameObject* open = s->_unlockedSprite.Get()) open->SetActive(true);
    if (GameObject* closed = s->_lock.Get())
      if (Transform* shackle = closed->transform().Find("Shackle")) shackle->gameObject().SetActive(false);
    if (GameObject* i = s->_icon.Get()) i->SetActive(true);
  });
  if (rt)
    seq.Append(Tweens::To([rt] { return rt->anchoredPosition.y; },
                          [rt](const float& y) { rt->anchoredPosition.y = y; }, start.y - 100, 0.5f)
                   .SetEase(Ease::OutCubic));
  seq.Insert(0.8f, Tweens::To([group] { return group->alpha; }, [group](const float& a) { group->alpha = a; }, 0.f, 1.f));
  seq.AppendCallback([lockRef, rt, group, start] {
    if (GameObject* l = lockRef.Get()) {
      l->SetActive(false);
      if (rt) rt->anchoredPosition = start;
      group->alpha = 1;
    }
  });
  seq.SetTarget(&gameObject()).SetUpdate(true);
}

void SkinSlotUI::EnableSelection(bool b) {
  if (GameObject* c = _checkMark.Get()) c->SetActive(b);
  if (!b) return;
  if (GameObject* i = _icon.Get()) {
    Transform& t = i->transform();
    Tweens::Kill(&t);
    Tweens::Scale(t, 1.3f, 0.1f).SetUpdate(true).SetTarget(&t);
    Tweens::Scale(t, 1.f, 0.15f).SetDelay(0.1f).SetUpdate(true).SetTarget(&t);
  }
}

bool SkinSlotUI::locked() const {
  const GameObject* l = _lock.Get();
  return l && l->activeSelf();
}

bool SkinSlotUI::selected() const {
  const GameObject* c = _checkMark.Get();
  return c && c->activeSelf();
}

Vec2 SkinSlotUI::Position() const {
  const auto* rt = GetComponent<RectTransform>();
  return rt ? rt->canvasRect().center() : Vec2(0, 0);
}

// SkinsScroll -----------------------------------------------------------------------------------

float SkinsScroll::Overflow() const {
  const auto* view = GetComponent<RectTransform>();
  const RectTransform* c = content.Get();
  if (!view || !c) return 0;
  return std::max(0.f, c->sizeDelta.y - view->rect().height);
}

void SkinsScroll::SetOffset(float units) {
  const float clamped = std::clamp(units, 0.f, Overflow());
  const bool changed = clamped != offset_;
  offset_ = clamped;
  Refresh();
  if (changed) onValueChanged(verticalNormalizedPosition());
}

void SkinsScroll::ScrollBy(float units) { SetOffset(offset_ + units); }

float SkinsScroll::verticalNormalizedPosition() const {
  const float over = Overflow();
  return over > 0 ? 1.f - offset_ / over : 1.f;
}

void SkinsScroll::SetVerticalNormalizedPosition(float v) { SetOffset((1.f - std::clamp(v, 0.f, 1.f)) * Overflow()); }

void SkinsScroll::Refresh() {
  RectTransform* c = content.Get();
  auto* view = GetComponent<RectTransform>();
  if (!c || !view) return;
  offset_ = std::clamp(offset_, 0.f, Overflow());
  c->anchoredPosition.y = offset_;
  // Hide what lies wholly outside the view: the covers above and below the view hide the rest.
  const UIRect v = view->canvasRect();
  for (int i = 0; i < c->transform().childCount(); ++i) {
    GameObject& child = c->transform().GetChild(i)->gameObject();
    auto* rt = child.GetComponent<RectTransform>();
    if (!rt) continue;
    const UIRect r = rt->canvasRect();
    const bool inside = r.y < v.y + v.height && r.y + r.height > v.y;
    // Slots sleep outside; the selection frame, which its tab bar shows and hides, fades.
    if (child.GetComponent<SkinSlotUI>()) child.SetActive(inside);
    else if (auto* g = child.GetComponent<CanvasGroup>()) g->alpha = inside ? 1.f : 0.f;
  }
  if (RectTransform* t = thumb.Get()) {
    const float viewH = view->rect().height, contentH = std::max(c->sizeDelta.y, viewH);
    const float part = contentH > 0 ? viewH / contentH : 1.f;
    const float top = contentH > 0 ? offset_ / contentH : 0.f;
    t->anchorMin = {0, 1 - top - part};
    t->anchorMax = {1, 1 - top};
    t->gameObject().SetActive(part < 0.999f);
  }
}

void SkinsScroll::Update() {
  // The wheel scrolls the view the mouse is over.
  Input& in = Input::Current();
  const Vec2 wheel = in.scrollDelta();
  if (wheel.y == 0) return;
  auto* view = GetComponent<RectTransform>();
  if (view && view->ContainsScreenPoint(in.mousePosition())) ScrollBy(-wheel.y * wheelStep);
}

void SkinsScroll::OnInitializePotentialDrag(PointerEventData&) {}
void SkinsScroll::OnBeginDrag(PointerEventData&) {}

void SkinsScroll::OnDrag(PointerEventData& e) {
  auto* view = GetComponent<RectTransform>();
  Canvas* canvas = view ? view->canvas() : nullptr;
  const float scale = canvas ? canvas->scaleFactor() : 1.f;
  // Dragging up (a positive screen delta) moves the list up, further down it.
  ScrollBy(e.delta.y / std::max(scale, 1e-3f));
}

// SkinsTabUI ------------------------------------------------------------------------------------

void SkinsTabUI::Bind() {
  if (Button* b = _button.Get()) button_ = b->onClick.Subscribe([this] { Clicked(); });
}

void SkinsTabUI::OnEnable() {
  if (SkinsScroll* s = _scrollRect.Get()) s->SetVerticalNormalizedPosition(1);
}

SkinSlotUI* SkinsTabUI::Slot(int i) const {
  return i >= 0 && i < static_cast<int>(_skinSlotUIs.size()) ? _skinSlotUIs[static_cast<size_t>(i)].Get() : nullptr;
}

GameObject* SkinsTabUI::Content() const {
  RectTransform* g = _gridLayout.Get();
  return g ? &g->gameObject() : nullptr;
}

SkinSlotUI* SkinsTabUI::CreateSlot(int tabIndex, int slotIndex, bool unlocked, const SkinData& skin) {
  RectTransform* grid = _gridLayout.Get();
  SkinSlotUI* slot = _skinSlotTemplate && grid ? _skinSlotTemplate(&grid->transform()) : nullptr;
  if (!slot) return nullptr;
  GameObject* go = &slot->gameObject();
  go->setName("Slot_" + std::to_string(slotIndex));
  _skinSlotUIs.emplace_back(slot);
  slot->Init(tabIndex, slotIndex);
  if (unlocked) slot->Unlock();
  slot->EnableSelection(false);
  // The picture: the part drawn in the skin's colour.
  if (GameObject* icon = slot->_icon.Get()) {
    const Color c = Color::Hex(skin.color);
    for (Image* img : icon->GetComponentsInChildren<Image>(true))
      if (img->gameObject().name() == "Tint") img->color = c;
    for (int k = 0; k < kSkinCategoryCount; ++k)
      if (Transform* part = icon->transform().Find(SkinCategoryName(static_cast<SkinCategory>(k))))
        part->gameObject().SetActive(k == static_cast<int>(skin.category));
  }
  if (Text* n = slot->_name.Get()) n->text = skin.Name(engine().Get<Strings>().language());
  Arrange();
  return slot;
}

void SkinsTabUI::Arrange() {
  RectTransform* grid = _gridLayout.Get();
  if (!grid) return;
  const int cols = std::max(1, columns);
  const float width = cols * cell.x + (cols - 1) * spacing.x;
  // Rows from the top, the columns centred.
  for (size_t i = 0; i < _skinSlotUIs.size(); ++i) {
    SkinSlotUI* s = _skinSlotUIs[i].Get();
    auto* rt = s ? s->GetComponent<RectTransform>() : nullptr;
    if (!rt) continue;
    const int col = static_cast<int>(i) % cols, row = static_cast<int>(i) / cols;
    rt->SetAnchors({0.5f, 1}, {0.5f, 1});
    rt->pivot = {0.5f, 1};
    rt->sizeDelta = cell;
    rt->anchoredPosition = {-width * 0.5f + cell.x * 0.5f + static_cast<float>(col) * (cell.x + spacing.x),
                            -spacing.y - static_cast<float>(row) * (cell.y + spacing.y)};
  }
  const int rows = (static_cast<int>(_skinSlotUIs.size()) + cols - 1) / cols;
  grid->sizeDelta.y = spacing.y + static_cast<float>(rows) * (cell.y + spacing.y);
  if (SkinsScroll* s = _scrollRect.Get()) s->Refresh();
}

void SkinsTabUI::ClearSlots() {
  for (Ref<SkinSlotUI>& s : _skinSlotUIs)
    if (SkinSlotUI* slot = s.Get()) engine().DestroyImmediate(&slot->gameObject());
  _skinSlotUIs.clear();
  _selectedSlot = nullptr;
  if (RectTransform* g = _gridLayout.Get()) g->sizeDelta.y = 0;
}

void SkinsTabUI::UpdateSelection(int slotIndex) {
  SkinSlotUI* next = Slot(slotIndex);
  if (!next) return;
  if (SkinSlotUI* prev = _selectedSlot.Get(); prev && prev != next) prev->EnableSelection(false);
  _selectedSlot = next;
  next->EnableSelection(true);
  SlotSelected(next);
}

void SkinsTabUI::UnlockSlot(int slotIndex, bool animated) {
  SkinSlotUI* s = Slot(slotIndex);
  if (!s) return;
  if (animated) s->UnlockAnimated();
  else s->Unlock();
}

// SkinsTabGroupUI -------------------------------------------------------------------------------

void SkinsTabGroupUI::Wire() {
  links_.Clear();
  for (size_t k = 0; k < _tabs.size(); ++k) {
    SkinsTabUI* tab = _tabs[k].Get();
    if (!tab) continue;
    const int i = static_cast<int>(k);
    tab->Bind();
    links_ += tab->Clicked.Subscribe([this, i] { TabClicked(i); });
    links_ += tab->SlotSelected.Subscribe([this, i](SkinSlotUI* s) { UpdateSeletion(i, s); });
  }
}

void SkinsTabGroupUI::Start() {
  if (RectTransform* sel = _selection.Get())
    if (auto* img = sel->GetComponent<Image>())
      Tweens::To([img] { return img->color.a; }, [img](const float& a) { img->color.a = a; }, 0.3f, 0.3f)
          .SetLoops(-1, LoopType::Yoyo)
          .SetUpdate(true)
          .SetTarget(img);
}

void SkinsTabGroupUI::OnDestroy() {
  links_.Clear();
  if (RectTransform* sel = _selection.Get())
    if (auto* img = sel->GetComponent<Image>()) Tweens::Kill(img);
}

void SkinsTabGroupUI::TabClicked(int index) {
  active_ = index;
  for (size_t k = 0; k < _tabs.size(); ++k) {
    const int i = static_cast<int>(k);
    if (SkinsTabUI* tab = _tabs[k].Get()) tab->gameObject().SetActive(i == index);
    if (k >= _buttons.size()) continue;
    TabButton& b = _buttons[k];
    const int d = std::abs(index - i);
    if (Image* t = b.tint.Get()) {
      const Color c = _activeTabColor;
      t->color = d == 0 ? c : Color(c.r / d, c.g / d, c.b / d, c.a / d);
    }
    if (GameObject* dim = b.dim.Get()) dim->SetActive(d != 0);
  }
  if (index >= 0 && index < static_cast<int>(_tabs.size()))
    if (SkinsTabUI* tab = _tabs[static_cast<size_t>(index)].Get()) UpdateSeletion(index, tab->SelectedSlot());
}

void SkinsTabGroupUI::UpdateSeletion(int tabIndex, SkinSlotUI* slot) {
  // A moment later, so that a slot made this frame has its place in the grid.
  Ref<SkinsTabGroupUI> self = this;
  Ref<SkinSlotUI> slotRef = slot;
  const bool hasSlot = slot != nullptr;
  Tweens::DelayedCall(0.03f, [self, slotRef, tabIndex, hasSlot] {
    SkinsTabGroupUI* g = self.Get();
    if (!g || tabIndex < 0 || tabIndex >= static_cast<int>(g->_tabs.size())) return;
    SkinsTabUI* tab = g->_tabs[static_cast<size_t>(tabIndex)].Get();
    RectTransform* sel = g->_selection.Get();
    GameObject* content = tab ? tab->Content() : nullptr;
    if (!sel || !content) return;
    const Vec2 at = sel->canvasPosition();
    sel->transform().SetParent(&content->transform(), true);
    sel->transform().SetAsFirstSibling();  // under the slots: a glowing border around the selected one
    sel->setCanvasPosition(at);
    SkinSlotUI* s = slotRef.Get();
    sel->gameObject().SetActive(hasSlot && s);
    if (hasSlot && s) {
      if (auto* srt = s->GetComponent<RectTransform>()) {
        sel->SetAnchors(srt->anchorMin, srt->anchorMax);
        sel->pivot = srt->pivot;
        sel->anchoredPosition = srt->anchoredPosition + Vec2(0, 14);
        sel->sizeDelta = srt->sizeDelta + Vec2(28, 28);
      }
    }
    if (SkinsScroll* view = tab->_scrollRect.Get()) view->Refresh();
  });
}

void SkinsTabGroupUI::SetButtonNotification(int index, bool enable) {
  if (index < 0 || index >= static_cast<int>(_buttons.size())) return;
  if (GameObject* n = _buttons[static_cast<size_t>(index)].notify.Get()) n->SetActive(enable);
}

bool SkinsTabGroupUI::notification(int index) const {
  if (index < 0 || index >= static_cast<int>(_buttons.size())) return false;
  const GameObject* n = _buttons[static_cast<size_t>(index)].notify.Get();
  return n && n->activeSelf();
}

void SkinsTabGroupUI::CreditUpdated(int credit) {
  if (Text* t = _txtCredit.Get()) t->text = std::to_string(credit);
}

// SkinSystem ------------------------------------------------------------------------------------

void SkinSystem::Awake() {
  gems_ = engine().Get<Wallet>().GemShown.Subscribe([this](int) { UpdateState(); });
  language_ = engine().Get<Strings>().LanguageChanged.Subscribe([this] {
    const Language l = engine().Get<Strings>().language();
    SkinCatalogue& db = engine().Get<SkinsAvatar>().dataBase();
    for (size_t g = 0; g < _skinsTabUIs.size() && g < db.groups().size(); ++g)
      if (SkinsTabUI* tab = _skinsTabUIs[g].Get())
        for (int j = 0; j < db.groups()[g].Lenght(); ++j)
          if (SkinSlotUI* s = tab->Slot(j))
            if (Text* n = s->_name.Get()) n->text = db.groups()[g].Item(j)->Name(l);
  });
}

void SkinSystem::OnDestroy() {
  gems_.Disconnect();
  language_.Disconnect();
}

int SkinSystem::Credit() const {
  Wallet& w = engine().Get<Wallet>();
  return WholeCoins(w.IsOpen() ? w.GemBalance() : keys::Gem.Get());
}

void SkinSystem::SetCredit(int value) {
  // Through the wallet, so that the game's next save does not write the old balance back; and
  // stored at once, so that a kill cannot hand the gems back for a skin already unlocked.
  Wallet& w = engine().Get<Wallet>();
  if (w.IsOpen()) {
    w.UpdateGem(static_cast<float>(value) - w.GemBalance());
    keys::Gem.Set(w.GemBalance());
  } else {
    keys::Gem.Set(static_cast<float>(std::max(0, value)));
  }
  CreditUpdated(Credit());
}

SkinsGroup* SkinSystem::Group(int index) const {
  SkinCatalogue& db = engine().Get<SkinsAvatar>().dataBase();
  return index >= 0 && index < kSkinCategoryCount ? &db.groups()[static_cast<size_t>(index)] : nullptr;
}

void SkinSystem::Init() {
  SkinsAvatar& avatar = engine().Get<SkinsAvatar>();
  SkinCatalogue& db = avatar.dataBase();
  if (builtRevision_ == db.revision()) return;
  builtRevision_ = db.revision();
  wiring_.Clear();
  slots_.Clear();
  if (Button* b = _buttonUnlock.Get()) wiring_ += b->onClick.Subscribe([this] { RandomButtonClicked(); });
  if (SkinsTabGroupUI* bar = _tabGroupUI.Get()) {
    wiring_ += CreditUpdated.Subscribe([bar](int c) { bar->CreditUpdated(c); });
    bar->Wire();
  }
  CreditUpdated(Credit());

  for (size_t i = 0; i < _skinsTabUIs.size() && i < db.groups().size(); ++i) {
    SkinsTabUI* tab = _skinsTabUIs[i].Get();
    if (!tab) continue;
    const int ti = static_cast<int>(i);
    wiring_ += tab->Clicked.Subscribe([this, ti] { SkinTabClicked(ti); });
    tab->ClearSlots();
    SkinsGroup& g = db.groups()[i];
    g.UpdatePrice();
    for (int j = 0; j < g.Lenght(); ++j) {
      SkinData* s = g.Item(j);
      if (SkinSlotUI* slot = tab->CreateSlot(ti, j, s->IsUnlocked, *s))
        slots_ += slot->Clicked.Subscribe([this](int t, int k) { SkinSlotClicked(t, k); });
    }
  }

  if (!avatar.loaded()) avatar.Load();
  for (size_t k = 0; k < _skinsTabUIs.size() && k < db.groups().size(); ++k)
    if (SkinData* cur = avatar.GetData(static_cast<SkinCategory>(k)))
      if (SkinsTabUI* tab = _skinsTabUIs[k].Get()) tab->UpdateSelection(db.groups()[k].GetIndexOf(cur));

  if (!_skinsTabUIs.empty())
    if (SkinsTabUI* first = _skinsTabUIs.front().Get()) first->PerformClick();
  UpdateState();
}

void SkinSystem::UpdateState() {
  if (!built()) return;
  const int credit = Credit();
  CreditUpdated(credit);
  for (int i = 0; i < kSkinCategoryCount; ++i) {
    SkinsGroup* g = Group(i);
    if (SkinsTabGroupUI* bar = _tabGroupUI.Get())
      bar->SetButtonNotification(i, i != _activeGroupIndex && g && g->HaveLockedSkin() && credit >= g->Price);
  }
  SkinsGroup* active = Group(_activeGroupIndex);
  const bool affordable = active && credit >= active->Price;
  const bool left = active && active->HaveLockedSkin();
  if (Button* b = _buttonUnlock.Get()) {
    // The button with the price while the next skin is affordable; "all bought" once the
    // group has none left (the button stays but has nothing to sell).
    GameObject* plate = b->transform().parent() ? &b->transform().parent()->gameObject() : &b->gameObject();
    plate->SetActive(affordable && left);
  }
  if (Text* p = _txtPrice.Get()) p->text = active ? std::to_string(active->Price) : "";
  if (GameObject* done = _allBought.Get()) done->SetActive(!left);
}

void SkinSystem::SkinTabClicked(int tabIndex) {
  _activeGroupIndex = tabIndex;
  UpdateState();
}

void SkinSystem::RandomButtonClicked() {
  SkinsGroup* g = Group(_activeGroupIndex);
  if (!g || !g->HaveLockedSkin() || Credit() < g->Price) return;
  SetCredit(Credit() - g->Price);
  RandomUnlock();
  UpdateState();
  Haptic::ButtonHaptic();
}

void SkinSystem::RandomUnlock() {
  SkinsGroup* g = Group(_activeGroupIndex);
  if (!g) return;
  const std::vector<int> locked = g->GetLockedSkinsIndexes();
  if (locked.empty()) return;
  const int index = locked[static_cast<size_t>(Random::Range(0, static_cast<int>(locked.size())))];
  SkinData* skin = g->Item(index);
  skin->Unlock();
  g->UpdatePrice();
  if (_activeGroupIndex < static_cast<int>(_skinsTabUIs.size()))
    if (SkinsTabUI* tab = _skinsTabUIs[static_cast<size_t>(_activeGroupIndex)].Get()) tab->UnlockSlot(index, true);
  SelectSkin(_activeGroupIndex, index, skin);
}

void SkinSystem::SelectSkin(int tabIndex, int slotIndex, SkinData* data) {
  SkinsGroup* g = Group(tabIndex);
  if (!g || !data) return;
  engine().Get<SkinsAvatar>().SetData(g->skinCategory, data);
  if (tabIndex < static_cast<int>(_skinsTabUIs.size()))
    if (SkinsTabUI* tab = _skinsTabUIs[static_cast<size_t>(tabIndex)].Get()) tab->UpdateSelection(slotIndex);
}

void SkinSystem::UnlockSkin(int groupIndex, int skinIndex) {
  if (SkinsGroup* g = Group(groupIndex))
    if (SkinData* s = g->Item(skinIndex)) s->Unlock();
}

void SkinSystem::SkinSlotClicked(int tabIndex, int slotIndex) {
  SkinsGroup* g = Group(tabIndex);
  SkinData* s = g ? g->Item(slotIndex) : nullptr;
  if (!s || !s->IsUnlocked) return;
  SelectSkin(tabIndex, slotIndex, s);
  Haptic::ButtonHaptic();
}

void SkinSystem::Update() {
  // Keyboard shortcuts of the open screen: space buys, C adds a hundred gems (for testing the
  // screen on a desktop).
  const SkinsScreen* screen = GetComponent<SkinsScreen>();
  if (!built() || (screen && !screen->isOpen())) return;
  if (Input::GetKeyDown(Key::Space)) RandomButtonClicked();
  if (Input::GetKeyDown(Key::C)) {
    SetCredit(Credit() + 100);
    UpdateState();
  }
}

// SkinsScreen -----------------------------------------------------------------------------------

void SkinsScreen::Awake() {
  engine().SetSingle(this);
  engine().Get<EventSystem>();
  if (Button* b = btnClose.Get()) close_ = b->onClick.Subscribe([this] {
    Hide();
    Haptic::ButtonHaptic();
  });
  skinUpdated_ = engine().Get<SkinsAvatar>().SkinUpdated.Subscribe([this](SkinCategory, SkinData*) {
    // The body is dressed by the presenter after this handler: the copy is made again next frame.
    ClearPreview();
  });
}

void SkinsScreen::Start() {
  // "skins" opens on the head tab, "skins:torso" and "skins:pants" on theirs (for pictures).
  const std::string& wanted = engine().Get<AppShell>().openAtStart;
  if (wanted.rfind("skins", 0) != 0) return;
  Show();
  SkinSystem* s = skinSystem.Get();
  for (int k = 1; s && k < kSkinCategoryCount && k < static_cast<int>(s->_skinsTabUIs.size()); ++k) {
    std::string name = SkinCategoryName(static_cast<SkinCategory>(k));
    for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (wanted == "skins:" + name)
      if (SkinsTabUI* tab = s->_skinsTabUIs[static_cast<size_t>(k)].Get()) tab->PerformClick();
  }
}

void SkinsScreen::OnDisable() {
  if (isOpen()) Pause(false);
  DropPanel();
  ClearPreview();
}

void SkinsScreen::OnDestroy() {
  Pause(false);
  close_.Disconnect();
  skinUpdated_.Disconnect();
}

void SkinsScreen::Show() {
  if (isOpen()) return;
  if (SkinSystem* s = skinSystem.Get()) s->Init();
  ShowPanel([this] { Hide(); });
  Pause(true);
  if (SkinSystem* s = skinSystem.Get()) s->UpdateState();
}

void SkinsScreen::Hide() {
  if (!HidePanel()) return;
  Pause(false);
  ClearPreview();
}

SkinWearer* SkinsScreen::PreviewWearer() const {
  GameObject* player = engine().FindWithTag("Player");
  return player ? player->GetComponentInChildren<SkinWearer>(true) : nullptr;
}

void SkinsScreen::ClearPreview() {
  if (GameObject* b = previewBody_.Get()) engine().Destroy(b);
  previewBody_ = nullptr;
}

void SkinsScreen::BuildPreview() {
  GameObject* stand = previewStand.Get();
  GameObject* player = engine().FindWithTag("Player");
  if (!stand || !player) return;
  // The body: the wearer's object when there is one, else the player's "Model".
  GameObject* body = nullptr;
  if (SkinWearer* w = PreviewWearer()) body = &dynamic_cast<Component*>(w)->gameObject();
  if (!body)
    if (Transform* m = player->transform().Find("Model")) body = &m->gameObject();
  if (!body) return;
  // A copy of what is drawn, nothing that runs: every renderer in the same place under the stand.
  GameObject* copy = engine().CreateObject("PreviewBody", &stand->transform());
  auto clone = [&](auto& self, const GameObject& from, Transform* to) -> void {
    for (int i = 0; i < from.transform().childCount(); ++i) {
      const GameObject& child = from.transform().GetChild(i)->gameObject();
      if (!child.activeInHierarchy()) continue;
      GameObject* c = engine().CreateObject(child.name(), to);
      c->transform().setLocalPosition(child.transform().localPosition());
      c->transform().setLocalRotation(child.transform().localRotation());
      c->transform().setLocalScale(child.transform().localScale());
      if (const auto* r = child.GetComponent<MeshRenderer>(); r && r->enabled()) {
        auto* mr = c->AddComponent<MeshRenderer>(*r);
        mr->castShadows = false;
      }
      self(self, child, &c->transform());
    }
  };
  if (const auto* r = body->GetComponent<MeshRenderer>(); r && r->enabled()) copy->AddComponent<MeshRenderer>(*r);
  clone(clone, *body, &copy->transform());
  // A round floor under the feet.
  GameObject* floor = engine().CreateObject("Floor", &copy->transform());
  floor->transform().setLocalScale({1.2f, 0.02f, 1.2f});
  auto* disc = floor->AddComponent<MeshRenderer>(MeshKind::Cylinder);
  disc->SetPropertyColor(MaterialProps::kColor, Color::Hex(0x4a5878ff));
  previewBody_ = copy;
}

void SkinsScreen::Update() {
  GameObject* stand = previewStand.Get();
  InsetView* view = previewView.Get();
  if (const auto* rt = GetComponent<RectTransform>())
    if (const Canvas* c = rt->canvas(); c && c->size() != laidOutFor_) Layout(c->size());
  if (!isOpen() || !stand) {
    if (view) view->screenRect = {0, 0, 0, 0};
    return;
  }
  if (!previewBody_.Get()) BuildPreview();
  // Real time: the game stands still while the screen is open.
  stand->transform().Rotate({0, previewTurnSpeed * engine().clock().unscaledDeltaTime, 0});
  if (view) {
    const CanvasGroup* g = canvasGroup.Get();
    RectTransform* area = previewArea.Get();
    const bool shown = area && (!g || g->alpha > 0.95f);
    const UIRect r = shown ? area->screenRect() : UIRect{};
    view->screenRect = {r.x, r.y, r.width, r.height};
    view->subject = previewBody_.Get();
  }
}

}  // namespace junk
