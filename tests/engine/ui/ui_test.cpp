// The canvas model: scaling, layout, canvas groups, hit testing, pointer events, buttons and sliders.
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/widgets.h"
#include "tests/support/probe.h"

namespace junk::test {
namespace {

// Checks each side by itself, so a failure names the wrong one. It reports this function's lines,
// which is why the caller that loops over cases adds a trace.
void ExpectRect(const UIRect& r, const UIRect& want, float tol = 1e-3f) {
  EXPECT_NEAR(r.x, want.x, tol);
  EXPECT_NEAR(r.y, want.y, tol);
  EXPECT_NEAR(r.width, want.width, tol);
  EXPECT_NEAR(r.height, want.height, tol);
}

// Writes every pointer event it receives to a journal.
class Recorder : public Component,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
 public:
  // The list is borrowed from the test and must exist whenever an event arrives. Several recorders
  // may share one, which puts their events in a common order.
  explicit Recorder(std::vector<std::string>* log) : log_(log) {}
  void OnPointerEnter(PointerEventData&) override { Add("enter"); }
  void OnPointerExit(PointerEventData&) override { Add("exit"); }
  void OnPointerDown(PointerEventData&) override { Add("down"); }
  void OnPointerUp(PointerEventData&) override { Add("up"); }
  void OnPointerClick(PointerEventData&) override { Add("click"); }
  // Drag events carry the pointer's x cut to a whole number, so the journal also shows which
  // position was reported.
  void OnBeginDrag(PointerEventData& e) override { Add("begin@" + std::to_string(static_cast<int>(e.position.x))); }
  void OnDrag(PointerEventData& e) override { Add("drag@" + std::to_string(static_cast<int>(e.position.x))); }
  void OnEndDrag(PointerEventData& e) override { Add("end@" + std::to_string(static_cast<int>(e.position.x))); }

 private:
  // Entries read as object name, dot, event, for example pad.enter, so recorders that share a
  // journal can be told apart.
  void Add(const std::string& what) { log_->push_back(gameObject().name() + "." + what); }
  std::vector<std::string>* log_;
};

class UITest : public EngineTest {
 protected:
  // The reference size of the canvases here: at 1080x1920 the scale is 1 and canvas units equal
  // screen pixels, so expected numbers can be read as either.
  void SetUp() override { Screen(1080, 1920); }
  void Screen(int w, int h) { E().Get<Input>().SetScreenSize(w, h); }
  Input& in() { return E().Get<Input>(); }

  Canvas* MakeCanvas(const std::string& name = "Canvas", int order = 0) {
    GameObject* go = Make(name);
    go->AddComponent<RectTransform>();
    auto* c = go->AddComponent<Canvas>();
    c->sortingOrder = order;
    E().Get<EventSystem>();
    return c;
  }
  // A rect placed by its bottom-left corner in a parent whose origin is bottom-left.
  RectTransform* MakeRect(const std::string& name, GameObject* parent, UIRect r) {
    // With both anchors and the pivot at (0, 0), the anchored position is the bottom-left corner
    // and sizeDelta is the full size. A rect {40, 100, 1000, 40} therefore starts 40 to the right
    // of its parent's corner and 100 above it.
    GameObject* go = Make(name, &parent->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchors({0, 0}, {0, 0});
    rt->pivot = {0, 0};
    rt->anchoredPosition = r.min();
    rt->sizeDelta = r.size();
    return rt;
  }
  Image* MakeImage(const std::string& name, GameObject* parent, UIRect r) {
    return MakeRect(name, parent, r)->gameObject().AddComponent<Image>();
  }
  // Queues press and release together, then runs two frames so that the click has been delivered
  // when the caller looks.
  void Tap(Vec2 at) {
    in().QueuePointerDown(0, at);
    in().QueuePointerUp(0, at);
    Frames(2);
  }
  // Null when nothing is under the point.
  GameObject* Hit(Vec2 at) { return E().Get<EventSystem>().Raycast(at); }
};

// Match 0 takes the width ratio, 1280 / 1080, and match 1 the height ratio, 720 / 1920 = 0.375.
// Halfway between is their geometric mean, about 0.667, not their average.
TEST_F(UITest, CanvasScalesToTheScreen) {
  struct Case {
    Vec2 screen;
    float match;
    float scale;
  };
  const std::vector<Case> cases = {
      {{540, 960}, 0.5f, 0.5f},  {{1080, 1920}, 0.5f, 1.f},  {{540, 960}, 0.f, 0.5f},
      {{1280, 720}, 0.f, 1280.f / 1080}, {{1280, 720}, 1.f, 0.375f},
      {{1280, 720}, 0.5f, std::sqrt(1280.f / 1080 * 0.375f)},
      {{0, 720}, 0.5f, 1.f},  // a zero-sized window does not divide by zero
  };
  Canvas* c = MakeCanvas();
  for (const Case& k : cases) {
    EXPECT_NEAR(Canvas::ScaleFor(k.screen, {1080, 1920}, k.match), k.scale, 1e-4f)
        << k.screen.x << "x" << k.screen.y << " match " << k.match;
  }
  Screen(540, 960);
  // The canvas size is the screen size divided by the scale, 540 / 0.5 = 1080. It follows a new
  // screen size without a frame in between.
  EXPECT_NEAR(c->size().x, 1080, 1e-3f);
  EXPECT_NEAR(c->size().y, 1920, 1e-3f);
  Screen(1280, 720);
  // Matching the height gives the scale 0.375, so the height stays 720 / 0.375 = 1920 and the
  // width grows to about 3413.
  c->matchWidthOrHeight = 1;
  EXPECT_NEAR(c->size().y, 1920, 1e-2f);  // height matched: the full reference height fits
  EXPECT_NEAR(c->size().x, 1280 / 0.375f, 1e-2f);
}

// A rect's size is the span of its anchors plus sizeDelta, and its pivot sits at the anchor point
// plus the position. The case "shop slid up" has its top at 1100 and is 800 high, so its bottom is
// at 300; its x is 540 - 500 = 40.
TEST_F(UITest, AnchorsAndPivotsPlaceRects) {
  struct Case {
    const char* what;
    // When the anchors differ, size is added to the span between them: stretched over 1080 with
    // -100 leaves 980, a margin of 50 at each side.
    Vec2 anchorMin, anchorMax, pivot, pos, size;
    UIRect expected;  // canvas units on a 1080x1920 canvas
  };
  const std::vector<Case> cases = {
      {"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 100}, {490, 910, 100, 100}},
      {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {200, 50}, {10, 20, 200, 50}},
      {"stretched with margins", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-100, -100}, {50, 50, 980, 1820}},
      {"top-right, pivot top-right", {1, 1}, {1, 1}, {1, 1}, {-100, 0}, {250, 100}, {730, 1820, 250, 100}},
      {"bottom bar", {0, 0}, {1, 0}, {.5f, 0}, {0, 0}, {0, 300}, {0, 0, 1080, 300}},
      {"off-centre pivot", {.5f, .5f}, {.5f, .5f}, {1, 0}, {0, 0}, {100, 100}, {440, 960, 100, 100}},
      {"shop slid up", {.5f, 0}, {.5f, 0}, {.5f, 1}, {0, 1100}, {1000, 800}, {40, 300, 1000, 800}},
  };
  Canvas* c = MakeCanvas();
  for (const Case& k : cases) {
    GameObject* go = Make(k.what, &c->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchors(k.anchorMin, k.anchorMax);
    rt->pivot = k.pivot;
    rt->anchoredPosition = k.pos;
    rt->sizeDelta = k.size;
    SCOPED_TRACE(k.what);
    ExpectRect(rt->canvasRect(), k.expected);
    // The screen keeps its proportions, so the scale is 0.5 and the layout in canvas units does
    // not change. The screen rect is the expected one with all four numbers halved.
    Screen(540, 960);  // the same layout at half the pixels
    UIRect half{k.expected.x / 2, k.expected.y / 2, k.expected.width / 2, k.expected.height / 2};
    ExpectRect(rt->screenRect(), half);
    // The next case expects a scale of 1 again.
    Screen(1080, 1920);
  }
}

// The child's x of 10 doubles to 20 and is added to the panel's 100, which gives 120. After the
// quarter turn its span of 20 to 120 points up from y = 100, and its height of 100 reaches left
// from x = 100 to 0.
TEST_F(UITest, ParentsScaleRotateAndMoveChildren) {
  Canvas* c = MakeCanvas();
  RectTransform* panel = MakeRect("panel", &c->gameObject(), {100, 100, 200, 200});
  panel->transform().setLocalScale({2, 2, 1});
  RectTransform* child = MakeRect("child", &panel->gameObject(), {10, 0, 50, 50});
  // The panel's pivot (bottom-left) stays at (100,100); everything inside doubles.
  ExpectRect(child->canvasRect(), {120, 100, 100, 100});
  panel->transform().setLocalEulerAngles({0, 0, 90});
  // Turned a quarter counter-clockwise about (100,100): x becomes up, y becomes left.
  ExpectRect(child->canvasRect(), {0, 120, 100, 100});
  EXPECT_TRUE(child->ContainsScreenPoint({50, 170}));
  // This point lay inside the child before the turn, so a test against the unrotated rect would
  // wrongly accept it.
  EXPECT_FALSE(child->ContainsScreenPoint({150, 170}));
  // Setting a canvas position has to undo the panel's scale and rotation to find the local one.
  // Reading it back shows that both directions agree.
  child->setCanvasPosition({500, 500});
  EXPECT_NEAR(child->canvasPosition().x, 500, 1e-3f);
  EXPECT_NEAR(child->canvasPosition().y, 500, 1e-3f);
}

// The rects overlap on purpose, and each change below takes away the current winner, so the next
// target in line must show up.
TEST_F(UITest, HitTestingTakesTheTopmostTarget) {
  Canvas* back = MakeCanvas("back", 0);
  Canvas* front = MakeCanvas("front", 5);
  MakeImage("panel", &back->gameObject(), {0, 0, 1080, 1920});
  Image* b = MakeImage("b", &back->gameObject(), {100, 100, 200, 200});
  Image* cImg = MakeImage("c", &back->gameObject(), {200, 200, 200, 200});
  Image* overlay = MakeImage("overlay", &front->gameObject(), {350, 350, 100, 100});
  Image* child = MakeImage("child", &b->gameObject(), {0, 0, 20, 20});
  // front is created later but a lower order would still lose: make the sort order matter.
  struct Case {
    Vec2 at;
    // Name of the object that should be hit, where "none" stands for no hit at all.
    const char* expected;
  };
  auto check = [&](const std::vector<Case>& cases) {
    for (const Case& k : cases) {
      GameObject* h = Hit(k.at);
      EXPECT_EQ(h ? h->name() : "none", k.expected) << k.at.x << "," << k.at.y;
    }
  };
  check({{{150, 150}, "b"},
         {{250, 250}, "c"},          // the later sibling is on top
         {{105, 105}, "child"},      // children above their parent
         {{375, 375}, "overlay"},    // the higher canvas order above everything
         {{900, 1800}, "panel"}});
  // Now the other canvas is on top, and at (375, 375) its topmost image is c, which spans 200 to
  // 400.
  front->sortingOrder = -1;
  check({{{375, 375}, "c"}});
  cImg->raycastTarget = false;
  check({{{250, 250}, "b"}});
  // Takes its child out of the test as well, so (105, 105) falls through to the panel.
  b->gameObject().SetActive(false);
  check({{{150, 150}, "panel"}, {{105, 105}, "panel"}});
  overlay->setEnabled(false);
  child->raycastTarget = true;
  check({{{420, 420}, "panel"}});
}

// Nested groups multiply their alpha, 0.5 * 0.5 = 0.25, unless the inner one ignores its parents.
// Alpha, raycast blocking and interactability are separate switches, so each is changed while the
// others stay put.
TEST_F(UITest, CanvasGroupsFadeBlockAndDisable) {
  Canvas* c = MakeCanvas();
  // Covers the whole canvas, so the pointer has something to land on once the group lets it
  // through, and the name read from that hit has an object behind it.
  MakeImage("under", &c->gameObject(), {0, 0, 1080, 1920});
  RectTransform* groupObj = MakeRect("group", &c->gameObject(), {0, 0, 500, 500});
  auto* outer = groupObj->gameObject().AddComponent<CanvasGroup>();
  Image* img = MakeImage("img", &groupObj->gameObject(), {0, 0, 100, 100});
  auto* inner = img->gameObject().AddComponent<CanvasGroup>();
  auto* button = img->gameObject().AddComponent<Button>();
  int clicks = 0;
  ScopedConnection sc = button->onClick.Subscribe([&] { ++clicks; });
  outer->alpha = 0.5f;
  inner->alpha = 0.5f;
  // Builds the draw list anew at each call, so it sees the group settings of that moment. The
  // value -1 cannot be a real alpha and tells an image left out of the list from one drawn
  // transparent.
  auto alphaOf = [&](const Graphic* g) {
    for (const UIDrawItem& d : BuildUIDrawList(E()))
      if (d.graphic == g) return d.color.a;
    return -1.f;  // not drawn
  };
  EXPECT_NEAR(alphaOf(img), 0.25f, 1e-5f);
  inner->ignoreParentGroups = true;
  EXPECT_NEAR(alphaOf(img), 0.5f, 1e-5f);
  inner->ignoreParentGroups = false;

  outer->alpha = 0;  // invisible, but it still catches the pointer
  EXPECT_EQ(alphaOf(img), -1.f);
  EXPECT_EQ(Hit({50, 50}), &img->gameObject());
  outer->blocksRaycasts = false;  // now the pointer goes through to what is under it
  EXPECT_EQ(Hit({50, 50})->name(), "under");
  outer->blocksRaycasts = true;
  outer->alpha = 1;

  outer->interactable = false;  // still hit, but the button ignores it
  EXPECT_EQ(Hit({50, 50}), &img->gameObject());
  Tap({50, 50});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(button->state(), Selectable::State::Disabled);
  // The disabled state must reach the image's tint too, not just the button's own state.
  EXPECT_EQ(img->tint, button->colors.disabled);
  outer->interactable = true;
  Tap({50, 50});
  EXPECT_EQ(clicks, 1);
}

// What counts is where the press starts and where it ends. Leaving the button in between does not
// cancel the click as long as the release is over it again.
TEST_F(UITest, ButtonClicksOnlyOnPressAndReleaseOverIt) {
  struct Case {
    const char* what;
    std::vector<Vec2> path;  // press at the first point, move through the rest, release at the last
    // Sends the path as a touch instead of the mouse pointer; both must give the same clicks.
    bool finger;
    int clicks;
  };
  const Vec2 in1{150, 150}, in2{190, 120}, out{600, 600};
  const std::vector<Case> cases = {
      {"tap inside", {in1}, false, 1},
      {"press and release inside after moving", {in1, in2}, false, 1},
      {"release outside", {in1, out}, false, 0},
      {"press outside, release inside", {out, in1}, false, 0},
      {"leave and come back", {in1, out, in2}, false, 1},
      {"finger tap", {in1}, true, 1},
      {"finger released outside", {in1, out}, true, 0},
  };
  Canvas* c = MakeCanvas();
  // Gives the points outside the button an object of their own to hit, so those presses do not
  // simply fall on nothing.
  MakeImage("backdrop", &c->gameObject(), {0, 0, 1080, 1920});
  Image* img = MakeImage("button", &c->gameObject(), {100, 100, 100, 100});
  auto* button = img->gameObject().AddComponent<Button>();
  int clicks = 0;
  ScopedConnection sc = button->onClick.Subscribe([&] { ++clicks; });
  for (const Case& k : cases) {
    clicks = 0;
    // The id is the same in all phases of the touch, which ties them together as one finger.
    if (k.finger) in().QueueTouch(3, TouchPhase::Began, k.path[0]);
    else in().QueuePointerDown(0, k.path[0]);
    // A frame after each step lets the press, the moves and the release be handled one by one.
    Frames(1);
    for (size_t i = 1; i < k.path.size(); ++i) {
      if (k.finger) in().QueueTouch(3, TouchPhase::Moved, k.path[i]);
      else in().QueuePointerMove(k.path[i]);
      Frames(1);
    }
    // Releases at the last point of the path. For a plain tap this is the press point, since the
    // loop above does not run.
    if (k.finger) in().QueueTouch(3, TouchPhase::Ended, k.path.back());
    else in().QueuePointerUp(0, k.path.back());
    Frames(2);
    EXPECT_EQ(clicks, k.clicks) << k.what;
  }
  button->interactable = false;
  clicks = 0;
  Tap(in1);
  EXPECT_EQ(clicks, 0);
}

// Walks through the states in order and compares the image's tint with the button's colours along
// the way.
TEST_F(UITest, ButtonTintFollowsHoverAndPress) {
  Canvas* c = MakeCanvas();
  Image* img = MakeImage("button", &c->gameObject(), {100, 100, 100, 100});
  auto* button = img->gameObject().AddComponent<Button>();
  in().QueuePointerMove({500, 500});
  Frames(1);
  EXPECT_EQ(button->state(), Selectable::State::Normal);
  in().QueuePointerMove({150, 150});
  Frames(1);
  EXPECT_EQ(button->state(), Selectable::State::Highlighted);
  EXPECT_EQ(img->tint, button->colors.highlighted);
  in().QueuePointerDown(0, {150, 150});
  Frames(1);
  EXPECT_EQ(button->state(), Selectable::State::Pressed);
  // Release and departure are queued together. The button must end as Normal, not Highlighted,
  // because the pointer is no longer over it.
  in().QueuePointerUp(0, {150, 150});
  in().QueuePointerMove({500, 500});
  Frames(2);
  EXPECT_EQ(button->state(), Selectable::State::Normal);
  EXPECT_EQ(img->tint, button->colors.normal);
}

// The track runs from 40 to 1040, so 260 along it is 26 % of 0 to 10. That is 2.6, which whole
// numbers round to 3; 640 along gives 6.4 and so 6.
TEST_F(UITest, SliderFollowsThePointer) {
  Canvas* c = MakeCanvas();
  RectTransform* sliderRt = MakeRect("slider", &c->gameObject(), {40, 100, 1000, 40});
  sliderRt->gameObject().AddComponent<Image>();
  RectTransform* fillArea = MakeRect("fillArea", &sliderRt->gameObject(), {0, 0, 1000, 40});
  // Has no size of its own: the slider sets its anchors as fractions of the area. At the value 6
  // it covers 0.6 of 1000 and the full height of 40.
  RectTransform* fill = MakeRect("fill", &fillArea->gameObject(), {0, 0, 0, 0});
  RectTransform* handleArea = MakeRect("handleArea", &sliderRt->gameObject(), {0, 0, 1000, 40});
  RectTransform* handle = MakeRect("handle", &handleArea->gameObject(), {0, 0, 0, 0});
  auto* slider = sliderRt->gameObject().AddComponent<Slider>();
  slider->fillRect = fill;
  slider->handleRect = handle;
  slider->minValue = 0;
  slider->maxValue = 10;
  slider->wholeNumbers = true;
  std::vector<float> changes;
  ScopedConnection sc = slider->onValueChanged.Subscribe([&](float v) { changes.push_back(v); });

  in().QueuePointerDown(0, {40 + 260, 120});  // 26 % of the track
  Frames(1);
  EXPECT_EQ(slider->value(), 3);
  in().QueuePointerMove({40 + 640, 120});  // no drag threshold for sliders
  Frames(1);
  EXPECT_EQ(slider->value(), 6);
  EXPECT_NEAR(fill->anchorMax.x, 0.6f, 1e-6f);
  EXPECT_NEAR(handle->anchorMin.x, 0.6f, 1e-6f);
  ExpectRect(fill->canvasRect(), {40, 100, 600, 40});
  // The slider that was pressed keeps following the pointer outside its rect, and the value is
  // held at the maximum.
  in().QueuePointerMove({1500, 900});  // beyond the end, and off the slider
  Frames(1);
  EXPECT_EQ(slider->value(), 10);
  in().QueuePointerMove({-100, 120});
  Frames(1);
  EXPECT_EQ(slider->value(), 0);
  in().QueuePointerUp(0, {-100, 120});
  Frames(2);
  // One entry for each change of value, and none for the release.
  EXPECT_EQ(changes, (std::vector<float>{3, 6, 10, 0}));

  slider->wholeNumbers = false;
  // The fill now grows from the right, so 2.5 of 10 covers 0.75 to 1 and it is the lower anchor
  // that moves.
  slider->direction = Slider::Direction::RightToLeft;
  slider->setValue(2.5f);
  EXPECT_NEAR(fill->anchorMin.x, 0.75f, 1e-6f);
  slider->setValue(std::nanf(""));  // nonsense becomes the minimum rather than poisoning the layout
  EXPECT_EQ(slider->value(), 0);
  // The last entry is still the 0 that came from the NaN, so the new value was set without a
  // notification.
  slider->SetValueWithoutNotify(7);
  EXPECT_EQ(changes.back(), 0);
}

// The journal fixes the order: the move that passes the threshold sends begin and the first drag
// together, and the release sends up, click and end. The click still comes after a drag because
// the finger is lifted over the same object.
TEST_F(UITest, DragHandlerReceivesBeginDragEnd) {
  std::vector<std::string> log;
  Canvas* c = MakeCanvas();
  RectTransform* pad = MakeRect("pad", &c->gameObject(), {0, 0, 1080, 1920});
  pad->gameObject().AddComponent<Image>();
  pad->gameObject().AddComponent<Recorder>(&log);

  in().QueueTouch(1, TouchPhase::Began, {100, 100});
  Frames(1);
  EXPECT_TRUE(E().Get<EventSystem>().IsPointerOverUI(1));
  // No finger with this id has touched the screen.
  EXPECT_FALSE(E().Get<EventSystem>().IsPointerOverUI(2));
  in().QueueTouch(1, TouchPhase::Moved, {105, 100});  // under the drag threshold
  Frames(1);
  in().QueueTouch(1, TouchPhase::Moved, {130, 100});
  Frames(1);
  Frames(1);  // a frame without movement sends no drag
  in().QueueTouch(1, TouchPhase::Moved, {160, 100});
  Frames(1);
  in().QueueTouch(1, TouchPhase::Ended, {160, 100});
  // After the touch has ended, the finger stops counting as being over the interface, and the exit
  // comes last.
  Frames(1);
  Frames(1);
  EXPECT_FALSE(E().Get<EventSystem>().IsPointerOverUI(1));
  EXPECT_EQ(log, (std::vector<std::string>{"pad.enter", "pad.down", "pad.begin@130", "pad.drag@130", "pad.drag@160",
                                           "pad.up", "pad.click", "pad.end@160", "pad.exit"}));
}

// The child lies inside its parent, so moving onto it is not leaving the parent. The parent gets
// one enter and one exit for the whole path, and none for the moves to and from the child.
TEST_F(UITest, EnterAndExitSkipSharedParents) {
  std::vector<std::string> log;
  Canvas* c = MakeCanvas();
  Image* parent = MakeImage("parent", &c->gameObject(), {0, 0, 500, 500});
  parent->gameObject().AddComponent<Recorder>(&log);
  Image* child = MakeImage("child", &parent->gameObject(), {0, 0, 100, 100});
  child->gameObject().AddComponent<Recorder>(&log);
  for (Vec2 p : {Vec2(300, 300), Vec2(50, 50), Vec2(300, 300), Vec2(800, 800)}) {
    in().QueuePointerMove(p);
    Frames(1);
  }
  EXPECT_EQ(log, (std::vector<std::string>{"parent.enter", "child.enter", "child.exit", "parent.exit"}));
}

// A pointer is hit-tested in the frames it moves, is pressed or is released; in between it
// keeps its hit, and its next news meet the interface as it is then.
TEST_F(UITest, AStillPointerMeetsWhatCameUnderItOnItsNextNews) {
  std::vector<std::string> log;
  Canvas* c = MakeCanvas();
  in().QueuePointerMove({50, 50});
  Frames(1);
  // Appears under the pointer while that stands still, so for now there is neither an enter event
  // nor a hit.
  Image* panel = MakeImage("panel", &c->gameObject(), {0, 0, 100, 100});
  panel->gameObject().AddComponent<Recorder>(&log);
  Frames(2);
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(E().Get<EventSystem>().IsPointerOverUI(Input::kMouseFingerId));
  // The press is tested at its own position and finds the panel, so enter comes just before down.
  in().QueuePointerDown(0, {50, 50});  // pressed where it stands
  Frames(1);
  in().QueuePointerUp(0, {50, 50});
  Frames(1);
  EXPECT_TRUE(E().Get<EventSystem>().IsPointerOverUI(Input::kMouseFingerId));
  // Gone from under the still pointer: it still counts as over the panel until it moves.
  panel->gameObject().SetActive(false);
  Frames(1);
  // The panel is inactive by now. The move clears the hit, but the inactive panel gets no exit.
  in().QueuePointerMove({60, 60});
  Frames(1);
  EXPECT_FALSE(E().Get<EventSystem>().IsPointerOverUI(Input::kMouseFingerId));
  // Active again, the panel gets a second enter with the next move. The one exit in the journal
  // belongs to the final move to (500, 500).
  panel->gameObject().SetActive(true);
  in().QueuePointerMove({70, 70});
  Frames(1);
  in().QueuePointerMove({500, 500});
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"panel.enter", "panel.down", "panel.up", "panel.click", "panel.enter",
                                           "panel.exit"}));
}

// Screen rects arrive in pixels: at half scale {100, 100, 400, 40} becomes {50, 50, 200, 20}. The
// rect is the full one even though the fill is 0.3, because the fill amount travels with the
// image.
TEST_F(UITest, DrawListCarriesOrderColoursAndFill) {
  Screen(540, 960);
  Canvas* c = MakeCanvas();
  Image* bar = MakeImage("bar", &c->gameObject(), {100, 100, 400, 40});
  bar->type = Image::Type::Filled;
  bar->fillMethod = Image::FillMethod::Horizontal;
  bar->fillAmount = 0.3f;
  bar->color = {1, 0, 0, 0.8f};
  bar->cornerRadius = 10;
  auto* label = MakeRect("label", &c->gameObject(), {0, 0, 200, 50})->gameObject().AddComponent<Text>();
  label->text = "等级 3";
  label->fontSize = 40;
  // The label's own scale counts as well: 0.5 * 1.5 = 0.75, so a font size of 40 comes out as 30
  // pixels.
  label->transform().setLocalScale({1.5f, 1.5f, 1});
  auto items = BuildUIDrawList(E());
  // Stops the test here if the count is wrong, since the lines below index into the list. The bar
  // comes first because it was created first.
  ASSERT_EQ(items.size(), 2u);
  ASSERT_TRUE(items[0].image);
  EXPECT_EQ(items[0].image->fillAmount, 0.3f);
  ExpectRect(items[0].screenRect, {50, 50, 200, 20});
  EXPECT_NEAR(items[0].pixelScale * bar->cornerRadius, 5, 1e-4f);
  EXPECT_EQ(items[0].color, (Color{1, 0, 0, 0.8f}));
  ASSERT_TRUE(items[1].text);
  EXPECT_EQ(items[1].text->text, "等级 3");
  EXPECT_NEAR(items[1].pixelScale * label->fontSize, 30, 1e-4f);
  // Switching off the canvas object removes all that is under it from the list.
  c->gameObject().SetActive(false);
  EXPECT_TRUE(BuildUIDrawList(E()).empty());
}

}  // namespace
}  // namespace junk::test
