// The skins screen: a tab per body part, each a scrolling grid of skin slots, the tab bar with
// the gem balance and a mark on every tab whose next skin the player can afford, a pulsing
// frame on the selected slot, the buy button with its price and a turning preview of the
// character. The widgets (SkinSlotUI, SkinsTabUI, SkinsTabGroupUI, SkinsScroll) only show state
// and report taps; SkinSystem decides what is bought and worn; SkinsScreen opens and closes the
// whole (from the HUD's skins button, the close button, the back key) and pauses the game
// while it is open.
//
// Sections: SkinSlotUI, SkinsScroll, SkinsTabUI, SkinsTabGroupUI, SkinSystem, SkinsScreen.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/widgets.h"
#include "game/skins/skins_avatar.h"
#include "game/ui/panel_kit.h"

namespace junk {

class SkinWearer;
class InsetView;

// SkinSlotUI ------------------------------------------------------------------------------------

/// One skin in a tab's grid: its picture and name, the lock over it while it is locked, the
/// check mark while it is worn.
class SkinSlotUI : public Component {
 public:
  Ref<Button> _button;
  Ref<GameObject> _icon;
  Ref<GameObject> _lock;
  Ref<GameObject> _checkMark;
  /// The open shackle shown while the lock flies off.
  Ref<GameObject> _unlockedSprite;
  Ref<Text> _name;
  /// (tab index, slot index).
  struct { int x = 0, y = 0; } Index;
  /// Every tap: (tab index, slot index).
  Event<int, int> Clicked;

  /// Sets the slot's place and starts reporting its taps.
  void Init(int tabIndex, int slotIndex);
  void Unlock();
  /// The lock is punched, opens, drops and fades; the picture shows.
  void UnlockAnimated();
  void EnableSelection(bool b);
  bool locked() const;
  bool selected() const;
  /// Where the slot's middle is, in canvas units.
  Vec2 Position() const;

  void OnDestroy() override;

 private:
  ScopedConnection click_;
};

// SkinsScroll -----------------------------------------------------------------------------------

/// A vertical scroll view: `content` slides inside this object's rectangle by mouse drag,
/// finger drag and the wheel, never past its ends. Position 1 is the top, 0 the bottom. What
/// lies outside the view is hidden (the interface draws no clipping).
class SkinsScroll : public Component, public IInitializePotentialDragHandler, public IBeginDragHandler,
                    public IDragHandler {
 public:
  Ref<RectTransform> content;
  /// The thumb of the scroll bar (stretched along its track), optional.
  Ref<RectTransform> thumb;
  /// Canvas units per wheel notch.
  float wheelStep = 120;

  /// How far content reaches past the view, in canvas units (0 when it fits).
  float Overflow() const;
  /// The offset of the content from the top, 0 ... Overflow().
  float offset() const { return offset_; }
  /// Moves by `units` (positive goes down the list), clamped to the ends.
  void ScrollBy(float units);
  float verticalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float v);
  /// Event<float>: the normalised position after every change.
  Event<float> onValueChanged;
  /// Places the content and hides the children outside the view.
  void Refresh();

  void Update() override;
  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;

 private:
  void SetOffset(float units);
  float offset_ = 0;
};

// SkinsTabUI ------------------------------------------------------------------------------------

/// The page of one body part: its tab button, the grid of slots in a scroll view.
class SkinsTabUI : public Component {
 public:
  /// Makes one slot (its parts and its SkinSlotUI) under the grid.
  std::function<SkinSlotUI*(Transform* grid)> _skinSlotTemplate;
  Ref<Button> _button;
  /// The grid, parent of the slots (the tab's "Content").
  Ref<RectTransform> _gridLayout;
  Ref<SkinsScroll> _scrollRect;
  int columns = 3;
  Vec2 cell{260, 300};
  Vec2 spacing{28, 28};

  Event<> Clicked;
  Event<SkinSlotUI*> SlotSelected;

  SkinSlotUI* SelectedSlot() const { return _selectedSlot.Get(); }
  const std::vector<Ref<SkinSlotUI>>& slots() const { return _skinSlotUIs; }
  SkinSlotUI* Slot(int i) const;
  GameObject* Content() const;

  /// A slot for (tab index, slot index), unlocked or not, showing `skin`'s picture and name.
  SkinSlotUI* CreateSlot(int tabIndex, int slotIndex, bool unlocked, const SkinData& skin);
  /// Removes every slot (the catalogue changed).
  void ClearSlots();
  /// Places every slot in its grid cell (again after the columns changed).
  void Arrange();
  void UpdateSelection(int slotIndex);
  void UnlockSlot(int slotIndex, bool animated);
  void PerformClick() { Clicked(); }
  /// Starts reporting taps of the tab's button (the pages sleep while another tab is open).
  void Bind();

  void OnEnable() override;

 private:
  Ref<SkinSlotUI> _selectedSlot;
  std::vector<Ref<SkinSlotUI>> _skinSlotUIs;
  ScopedConnection button_;
};

// SkinsTabGroupUI -------------------------------------------------------------------------------

/// The tab bar: switches pages, tints the tabs by their distance from the open one, marks the
/// affordable ones, shows the gem balance and keeps the selection frame on the selected slot.
class SkinsTabGroupUI : public Component {
 public:
  Color _activeTabColor = Color::Hex(0xffc53dff);
  Ref<RectTransform> _selection;
  Ref<Text> _txtCredit;
  struct TabButton {
    Ref<Button> button;
    Ref<Image> tint;
    Ref<GameObject> dim;
    Ref<GameObject> notify;
  };
  std::vector<TabButton> _buttons;
  std::vector<Ref<SkinsTabUI>> _tabs;

  void Wire();
  void TabClicked(int index);
  void UpdateSeletion(int tabIndex, SkinSlotUI* slot);
  void SetButtonNotification(int index, bool enable);
  bool notification(int index) const;
  void CreditUpdated(int credit);
  int activeTab() const { return active_; }

  void Start() override;
  void OnDestroy() override;

 private:
  ConnectionBag links_;
  int active_ = 0;
};

// SkinSystem ------------------------------------------------------------------------------------

/// What the screen does: buys a random locked skin of the open tab for the group's price,
/// selects unlocked ones and keeps the marks and the buy button in step with the balance.
class SkinSystem : public Component {
 public:
  Ref<SkinsTabGroupUI> _tabGroupUI;
  std::vector<Ref<SkinsTabUI>> _skinsTabUIs;
  Ref<Button> _buttonUnlock;
  /// The price on the buy button and the "all bought" caption in its place.
  Ref<Text> _txtPrice;
  Ref<GameObject> _allBought;
  int _activeGroupIndex = 0;

  /// The gem balance changed.
  Event<int> CreditUpdated;

  /// Whole gems. Spending goes through the wallet and is stored at once.
  int Credit() const;
  void SetCredit(int value);

  /// Builds the slots (again when the catalogue changed since) and loads the selection.
  void Init();
  bool built() const { return builtRevision_ >= 0; }
  void UpdateState();
  void RandomButtonClicked();
  void SelectSkin(int tabIndex, int slotIndex, SkinData* data);
  void UnlockSkin(int groupIndex, int skinIndex);
  void SkinSlotClicked(int tabIndex, int slotIndex);
  void SkinTabClicked(int tabIndex);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void RandomUnlock();
  SkinsGroup* Group(int index) const;
  ConnectionBag wiring_;  // tabs and the buy button
  ConnectionBag slots_;   // the slots' taps, remade with the slots
  ScopedConnection gems_, language_;
  int builtRevision_ = -1;
};

// SkinsScreen -----------------------------------------------------------------------------------

/// The screen as a panel: opened by the HUD's skins button, closed by its close button or the
/// back key; the game stands still while it is open. Its preview shows a copy of the player's
/// body turning, dressed as the player is.
class SkinsScreen : public panel_kit::ModalPanel {
 public:
  Ref<Button> btnClose;
  Ref<SkinSystem> skinSystem;
  /// Where the preview is drawn (an empty frame of the screen).
  Ref<RectTransform> previewArea;
  /// The turning stand the preview copy stands on, far from every scene, and the view of it.
  Ref<GameObject> previewStand;
  Ref<InsetView> previewView;
  /// Degrees a second the preview turns.
  float previewTurnSpeed = 40;

  static SkinsScreen* Instance() { return Engine::CurrentSingle<SkinsScreen>(); }
  /// Builds the screen (hidden) under `parent`, a full-screen interface object.
  static SkinsScreen* Create(Transform* parent);

  void Show();
  void Hide();
  /// The body the preview wears skins on, or null (no wearer on the player yet).
  SkinWearer* PreviewWearer() const;

  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  /// Lays the screen out for the canvas's shape: portrait stacks the preview over the grid,
  /// landscape puts it beside.
  void Layout(Vec2 canvasSize);
  void BuildPreview();
  void ClearPreview();
  Vec2 laidOutFor_{0, 0};
  Ref<RectTransform> card_, title_, gems_, closePlate_, preview_, tabBar_, pages_, buy_, topCover_, bottomCover_;
  Ref<GameObject> previewBody_;
  ScopedConnection close_, skinUpdated_;
};

}  // namespace junk
