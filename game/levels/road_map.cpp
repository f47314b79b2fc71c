// The road map: pieces, points, customers, the car's drive and the saved map choices.
#include "game/levels/road_map.h"

#include "game/core/save_book.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/camera/camera_rig.h"
#include "engine/core/bezier_path.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/gfx/particle_system.h"
#include "engine/gfx/text_mesh.h"
#include "engine/physics/physics.h"
#include "engine/store/prefs.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "game/levels/level_loader.h"
#include "game/player/camera_controller.h"
#include "game/services/sound.h"

namespace junk {

namespace {

void Show(const Ref<GameObject>& go, bool on) {
  if (GameObject* g = go.Get()) g->SetActive(on);
}

// A saved index, else (absent or out of range after a content change) a fresh random one.
int SavedIndex(const SavedKey<int>& key, int count) {
  // An empty list still gives 0, so a caller must check that the list holds something before
  // indexing with the result.
  if (count <= 0) return 0;
  if (key.Has()) {
    int v = key.Get();
    if (v >= 0 && v < count) return v;
  }
  return Random::Range(0, count);
}

}  // namespace

// RM_LevelPoint ------------------------------------------------------------------------------

void RM_LevelPoint::Start() {
  Show(arrowRoad, false);
  RememberScales();
}

// Called from both Start and CarDriving: whichever comes first keeps the sizes, and the other call
// does nothing.
void RM_LevelPoint::RememberScales() {
  // The grown sizes, taken before anything shrinks them for the pop-in.
  if (scalesKept_) return;
  scalesKept_ = true;
  if (GameObject* g = groundCircle.Get()) circleScale_ = g->transform().localScale();
  if (GameObject* a = aura.Get()) auraScale_ = a->transform().localScale();
}

// The aura's endless pulse is targeted at the aura's transform, so killing only this point's own
// tweens would leave it running.
void RM_LevelPoint::OnDestroy() {
  Tweens::Kill(this);
  for (const Ref<GameObject>& g : {groundCircle, aura, cheackModel})
    if (GameObject* go = g.Get()) Tweens::Kill(&go->transform());
}

// Spreads the arrows along the curve (child 0 carries it, the later children are the arrows) and
// starts the reveal, which happens without a road too. The curve must be fitted before this call,
// as the arrows are placed only once.
Transform* RM_LevelPoint::GetArrowRoadParent() {
  GameObject* road = arrowRoad.Get();
  if (!road) {
    CarDriving();
    return nullptr;
  }
  road->SetActive(true);
  Transform& tr = road->transform();
  const int n = tr.childCount();
  BezierPath* curve = n > 0 ? tr.GetChild(0)->gameObject().GetComponent<BezierPath>() : nullptr;
  if (curve && !curve->anchors().empty()) {
    for (int i = 1; i < n; ++i) {
      // With 6 children the five arrows sit at about 0.158, 0.317, 0.475, 0.633 and 0.792, leaving
      // the car's end of the road free.
      const float at = 0.95f / static_cast<float>(n) * static_cast<float>(i);
      Transform* arrow = tr.GetChild(i);
      arrow->setPosition(curve->PointAt(at));
      const Vec3 ahead = curve->PointAt(at - 0.01f);
      if (Distance(ahead, arrow->position()) > 1e-4f) arrow->LookAt(ahead);
    }
  }
  CarDriving();
  return &tr;
}

// Swaps the material at once and pops up the circle and aura 3.8 s later, around the car's
// arrival: the drive loop takes about 3.3 s at 0.3 a second. The point may be gone by then, hence
// the Ref.
void RM_LevelPoint::CarDriving() {
  levelPassed(0);
  RememberScales();
  Ref<RM_LevelPoint> self(this);
  Tweens::DelayedCall(3.8f, [self] {
    RM_LevelPoint* p = self.Get();
    if (!p) return;
    if (GameObject* circle = p->groundCircle.Get()) {
      Vec3 full = p->circleScale_;
      circle->SetActive(true);
      circle->transform().setLocalScale(Vec3(0.3f));
      Tweens::Scale(circle->transform(), full, 1.f).SetEase(Ease::OutBack);
    }
    if (GameObject* a = p->aura.Get()) {
      Vec3 s = p->auraScale_;
      // For a kept height of 1 the aura rises to 0.7 in 0.5 s, then swings between 0.7 and 1.4
      // without end, 2 s each way.
      const float h = 0.7f * s.y;
      a->SetActive(true);
      a->transform().setLocalScale(Vec3(0.5f * s.x, 0.f, 0.5f * h));
      Tweens::Scale(a->transform(), Vec3(s.x, h, s.z), 0.5f);
      Ref<GameObject> ar(a);
      Tweens::DelayedCall(0.5f, [ar, h] {
        if (GameObject* g = ar.Get())
          Tweens::ScaleY(g->transform(), 2.f * h, 2.f).SetLoops(-1, LoopType::Yoyo);
      }).SetTarget(&a->transform());
    }
  }).SetTarget(this);
}

// With 0 only the material changes, for the point the car is heading to; another number also marks
// the point as passed, writes the number and shows the check.
void RM_LevelPoint::levelPassed(int levelNumber) {
  if (levelNumber != 0) {
    passed_ = true;
    passedNumber_ = levelNumber;
    if (TextMesh* t = levelText.Get()) t->text = std::to_string(levelNumber);
    Show(cheackModel, true);
  }
  if (MeshRenderer* r = rend.Get())
    if (complateMaterial) r->sharedMaterial = complateMaterial;
}

void RM_LevelPoint::PassedAnimPlay() {
  GameObject* check = cheackModel.Get();
  if (!check) return;
  check->transform().setLocalScale(Vec3(0.2f));
  Tweens::Scale(check->transform(), 1.f, 1.3f).SetEase(Ease::OutElastic);
}

GameObject* RM_LevelPoint::SpownCustomer(const std::string& customerPrefab, int index) {
  // Kept even when no customer can be made, because SaveCustomers reads it from the point.
  customerIndex = index;
  Transform* at = GetCustomerPos();
  if (!engine().HasPrefab(customerPrefab)) return nullptr;
  GameObject* c = engine().Instantiate(customerPrefab, at);
  if (c) {
    c->transform().setLocalPosition(Vec3(0));
    c->transform().setLocalRotation(Quat(1, 0, 0, 0));
  }
  return c;
}

// Never null: without an authored spot the point itself serves, so callers use the result
// unchecked.
Transform* RM_LevelPoint::GetCustomerPos() {
  if (GameObject* g = customerPos.Get()) return &g->transform();
  return &transform();
}

// RM_Car -------------------------------------------------------------------------------------

void RM_Car::Start() {
  if (GameObject* b = body.Get())
    Tweens::LocalMoveY(b->transform(), 0.3f, 0.1f).SetEase(Ease::OutCubic).SetLoops(-1, LoopType::Yoyo);
}

void RM_Car::OnDestroy() {
  Tweens::Kill(&transform());
  if (GameObject* b = body.Get()) Tweens::Kill(&b->transform());
}

void RM_Car::DriveToNextLevel(RM_LevelPoint* lvlPoint) {
  if (!lvlPoint) return;
  StartRoutine(_DriveToNextLevel(Ref<RM_LevelPoint>(lvlPoint)));
}

// Drives the car along the target's road from parameter 1, where the car is, to 0, the target's
// stand; without a usable curve it is simply set on the stand. The curve is a raw pointer reached
// through the target, so the target's Ref is asked again after each wait.
Routine RM_Car::_DriveToNextLevel(Ref<RM_LevelPoint> target) {
  driving_ = true;
  Transform& car = transform();
  RM_LevelPoint* p = target.Get();
  Transform* stand = p->carStandPos ? &p->carStandPos->transform() : &p->transform();
  // The road's ends are fitted to where the car really is before its arrows are laid,
  // so the arrows follow the road the car takes.
  BezierPath* curve = nullptr;
  if (GameObject* road = p->arrowRoad.Get())
    if (road->transform().childCount() > 0)
      curve = road->transform().GetChild(0)->gameObject().GetComponent<BezierPath>();
  if (curve && curve->anchors().size() >= 2) {
    std::vector<BezierPath::Anchor> a = curve->anchors();
    Transform& ct = curve->transform();
    a.back().position = ct.InverseTransformPoint(car.position());
    a.front().position = ct.InverseTransformPoint(stand->position());
    curve->SetAnchors(std::move(a));
  } else {
    curve = nullptr;
  }
  // Called without a curve too, since it also starts the target's reveal.
  p->GetArrowRoadParent();
  co_await wait(0.1f);
  if (!target || !curve) {
    if (target) car.setPosition(stand->position());
    driving_ = false;
    co_return;
  }

  Sound::Play(SoundMoment::RoadMapDrive);
  Vec3 look = curve->PointAt(1);
  Vec3 move = look;
  float t = 0;
  co_await endOfFrame();
  while (t < 1.f) {
    if (!target) break;
    // Each frame both points close a tenth of their gap: at t = 0.5 `move` chases 0.5 on the road
    // and `look` chases 0.4, further on. The lag smooths the turns.
    look += (curve->PointAt(1 - t - 0.1f) - look) * 0.1f;
    move += (curve->PointAt(1 - t) - move) * 0.1f;
    car.setPosition(move);
    if (Distance(look, move) > 1e-4f) car.LookAt(look, Vec3s::up);
    t += Time::deltaTime() * 0.3f;
    co_await endOfFrame();
  }
  // The move point trails the road by a few frames; let it roll into the stop instead of jumping.
  for (int i = 0; i < 60 && target && Distance(move, curve->PointAt(0)) > 0.05f; ++i) {
    // A gap of 1 falls below 0.05 after 29 frames of this; the 60-frame limit bounds the wait, and
    // the snap after the loop takes up the rest.
    move += (curve->PointAt(0) - move) * 0.1f;
    car.setPosition(move);
    co_await endOfFrame();
  }
  if (target) car.setPosition(curve->PointAt(0));

  // A little rock on the brakes.
  Tweens::Move(car, car.position() + car.forward(), 0.4f).SetLoops(2, LoopType::Yoyo);
  // Two yoyo loops go out and back, so the car ends in the pose it stopped in. driving_ clears as
  // the rock begins.
  Tweens::LocalRotate(car, car.localEulerAngles() + Vec3(5, 0, 0), 0.4f).SetLoops(2, LoopType::Yoyo);
  driving_ = false;
}

// RM_TurnArrow -------------------------------------------------------------------------------

void RM_TurnArrow::OnEnable() {
  // Runs on every enable, so an arrow shown again fades in again. Taking 1 off the alpha and
  // clamping gives 0 for any alpha up to 1; the transparent mode lets the fade show.
  MeshRenderer* r = rend.Get();
  if (!r) return;
  r->material().setRenderMode(RenderMode::Transparent);
  Color c = r->EffectiveColor("_Color");
  c.a -= 1.f;
  if (c.a < 0) c.a = 0;
  r->SetPropertyColor("_Color", c);
  Ref<MeshRenderer> ref(r);
  Tweens::FadeAlpha([ref] { return ref ? ref->EffectiveColor("_Color") : Color{}; },
                    [ref](const Color& v) {
                      if (ref) ref->SetPropertyColor("_Color", v);
                    },
                    1.f, 0.2f)
      .SetTarget(this);
}

void RM_TurnArrow::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag("Player")) return;
  Ref<GameObject> self(&gameObject());
  Tweens::DelayedCall(0.2f, [self] {
    if (GameObject* g = self.Get()) g->SetActive(false);
  }).SetTarget(this);
}

void RM_TurnArrow::OnDestroy() { Tweens::Kill(this); }

// RM_NextStageImage --------------------------------------------------------------------------

void RM_NextStageImage::Start() {
  // ShowImage may already have run from the manager's Start, so the banner it chose is left on.
  for (size_t i = 0; i < imags.size(); ++i)
    if (CanvasGroup* g = imags[i].Get())
      if (static_cast<int>(i) != shown_) g->gameObject().SetActive(false);
}

void RM_NextStageImage::OnDestroy() {
  Tweens::Kill(this);
  for (const Ref<CanvasGroup>& g : imags)
    if (CanvasGroup* c = g.Get()) {
      Tweens::Kill(&c->transform());
      Tweens::Kill(c);
      if (c->transform().childCount() > 0) Tweens::Kill(c->transform().GetChild(0));
    }
}

// Plays one banner on a fixed timeline: active at once but clear and at scale 0.3, it pops in at 4
// s, then from 4.6 s slides to its end spot in 2 s while shrinking to half size over 5 s.
void RM_NextStageImage::ShowImage(int index, bool turnSide) {
  if (index < 0 || index >= static_cast<int>(imags.size())) return;
  CanvasGroup* banner = imags[static_cast<size_t>(index)].Get();
  if (!banner) return;
  shown_ = index;
  Transform& bt = banner->transform();
  if (bt.childCount() > 0)
    Tweens::LocalRotate(*bt.GetChild(0), Vec3(0, 0, 40), 1.f)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Restart);
  banner->gameObject().SetActive(true);
  bt.setLocalScale(Vec3(0.3f));
  banner->alpha = 0;
  Ref<CanvasGroup> ref(banner);
  Tweens::DelayedCall(4.f, [ref] {
    CanvasGroup* b = ref.Get();
    if (!b) return;
    Tweens::Scale(b->transform(), 1.f, 0.6f).SetEase(Ease::OutBack);
    Tweens::To([ref] { return ref ? ref->alpha : 0.f; },
               [ref](const float& a) {
                 if (ref) ref->alpha = a;
               },
               1.f, 0.3f)
        .SetTarget(b);
  }).SetTarget(this);
  RectTransform* end = endPos[turnSide ? 1 : 0].Get();
  Ref<RectTransform> endRef(end);
  // The pop-in ends at 4 + 0.6 s, so starting the shrink earlier would put two scale tweens on one
  // transform. A missing end spot skips only the slide.
  Tweens::DelayedCall(4.6f, [ref, endRef] {
    CanvasGroup* b = ref.Get();
    if (!b) return;
    Tweens::Scale(b->transform(), 0.5f, 5.f);
    RectTransform* rt = b->GetComponent<RectTransform>();
    RectTransform* to = endRef.Get();
    if (!rt || !to) return;
    Ref<RectTransform> rr(rt);
    Tweens::To([rr] { return rr ? rr->canvasPosition() : Vec2(0); },
               [rr](const Vec2& v) {
                 if (rr) rr->setCanvasPosition(v);
               },
               to->canvasPosition(), 2.f)
        .SetTarget(b);
  }).SetTarget(this);
}

// RM_UI --------------------------------------------------------------------------------------

void RM_UI::OnDestroy() {
  Tweens::Kill(this);
  if (Image* b = blur.Get()) {
    Tweens::Kill(b);
    Tweens::Kill(&b->transform());
  }
}

// True runs the blur from the left point to the right one, false the other way. It takes the start
// pose at once, waits 3 s, then moves and turns for 4 s.
void RM_UI::BlureAnim(bool rotToLeft) {
  Image* b = blur.Get();
  RectTransform* from = (rotToLeft ? blurLeftPoint : blurRightPoint).Get();
  RectTransform* to = (rotToLeft ? blurRightPoint : blurLeftPoint).Get();
  RectTransform* rt = b ? b->GetComponent<RectTransform>() : nullptr;
  if (!rt || !from || !to) return;
  rt->setCanvasPosition(from->canvasPosition());
  b->transform().setRotation(from->transform().rotation());
  Ref<RectTransform> rr(rt), toRef(to);
  Tweens::DelayedCall(3.f, [rr, toRef] {
    RectTransform* r = rr.Get();
    RectTransform* dest = toRef.Get();
    if (!r || !dest) return;
    Tweens::To([rr] { return rr ? rr->anchoredPosition : Vec2(0); },
               [rr](const Vec2& v) {
                 if (rr) rr->anchoredPosition = v;
               },
               dest->anchoredPosition, 4.f)
        .SetTarget(r);
    Tweens::RotateQuaternion(r->transform(), dest->transform().rotation(), 4.f);
  }).SetTarget(this);
}

// RM_Manager ---------------------------------------------------------------------------------

void RM_Manager::OnDestroy() {
  Tweens::Kill(this);
  if (GameObject* c = lastCloaudText.Get()) Tweens::Kill(&c->transform());
}

// The smaller size counts because one index may be used in either set: sizes 5 and 4 give 4.
int RM_Manager::EntriesPerSet() const {
  return static_cast<int>(std::min(location[0].size(), location[1].size()));
}

RM_LevelStageMap* RM_Manager::Spown(const std::string& prefab, const Vec3& pos) {
  if (prefab.empty() || !engine().HasPrefab(prefab)) return nullptr;
  GameObject* go = engine().Instantiate(prefab, pos, Quat(1, 0, 0, 0));
  return go ? go->GetComponent<RM_LevelStageMap>() : nullptr;
}

RM_LevelPoint* RM_Manager::PointOf(const Ref<RM_LevelStageMap>& map, int i) const {
  RM_LevelStageMap* m = map.Get();
  if (!m || i < 0 || i > 2) return nullptr;
  return m->levelPoins[static_cast<size_t>(i)].Get();
}

// Builds the map around `level` and starts one of two shows. On the run's first visit that is the
// level about to be played; later the stored number has moved on, so one less is the level just
// passed. The pieces must exist before the car and the customers look up points on them.
void RM_Manager::Start() {
  engine().SetSingle(this);
  // Creation: which level the map is about and the pieces around it.
  GameStart& run = engine().Get<GameStart>();
  const bool firstLoad = run.firstRoadMap;
  level = engine().Get<LevelFlow>().Level() - (firstLoad ? 0 : 1);
  // Three levels share a piece: level 7 gives stage 2 and, through (level - 1) % 3, its first
  // point. Level 0 also lands in stage 0, as -1 / 3 rounds to 0.
  stage = (level - 1) / 3;
  if (level > LevelLoader::MaxLevel)
    SpownRandomLocation();
  else
    SpownDefaultLocation();

  // First frame.
  if (RM_UI* u = ui.Get()) u->BlureAnim(level % 2 == 0);
  CarPastInTruLevelPoint();
  LoadCustomers();
  if ((level - 1) % 3 == 2) {
    RM_NextStageImage* banner = nextStageImage.Get();
    if (!banner) banner = engine().FindObjectOfType<RM_NextStageImage>();
    if (banner && nextStageMap) banner->ShowImage(nextStageMap->stageIndex, level % 2 == 0);
  }
  if (firstLoad)
    FirstLoad();
  else
    GoNextLevel();
  run.firstRoadMap = false;
}

// Lays the fixed road of the first three stages, the middle piece alternating between z 0 and 222.
// An entry the lists do not hold gives an empty name and so no piece. The indices are kept for
// DriveToNextLevel to save.
void RM_Manager::SpownDefaultLocation() {
  const int n = EntriesPerSet();
  auto entry = [&](int set, int i) -> std::string {
    if (i < 0 || i >= n) return {};
    return location[static_cast<size_t>(set)][static_cast<size_t>(i)];
  };
  switch (stage) {
    case 0:
      lastStageMap = Spown(emptyLocation, Vec3(0, 0, 0));
      thisStageMap = Spown(firstDefLocation, Vec3(111, 0, 0));
      nextStageMap = Spown(entry(0, 1), Vec3(222, 0, 222));
      nextLocationIndex = 1;
      break;
    case 1:
      lastStageMap = Spown(firstDefLocation, Vec3(0, 0, 0));
      thisStageMap = Spown(entry(0, 1), Vec3(111, 0, 222));
      nextStageMap = Spown(entry(1, 2), Vec3(222, 0, 222));
      thisLocationIndex = 1;
      nextLocationIndex = 2;
      break;
    case 2:
      lastStageMap = Spown(entry(0, 1), Vec3(0, 0, 0));
      thisStageMap = Spown(entry(1, 2), Vec3(111, 0, 0));
      // Level 7 draws the next piece and saves it; levels 8 and 9 read it back, so the road ahead
      // stays the same. A saved index out of range becomes 0.
      if (keys::RMNextLocation.Has() && level >= 8) {
        nextLocationIndex = keys::RMNextLocation.Get();
        if (nextLocationIndex < 0 || nextLocationIndex >= n) nextLocationIndex = 0;
      } else {
        // The last entry ends the fixed road; the first random piece is another one.
        nextLocationIndex = n > 1 ? Random::Range(0, n - 1) : 0;
        keys::RMNextLocation.Set(nextLocationIndex);
      }
      nextStageMap = Spown(entry(0, nextLocationIndex), Vec3(222, 0, 222));
      lastLocationIndex = 1;
      thisLocationIndex = 2;
      break;
    default:
      break;
  }
  ShowPassedLevels();
}

void RM_Manager::SpownRandomLocation() {
  const int n = EntriesPerSet();
  lastLocationIndex = SavedIndex(keys::RMLastLocation, n);
  thisLocationIndex = SavedIndex(keys::RMThisLocation, n);
  nextLocationIndex = SavedIndex(keys::RMNextLocation, n);
  // Level 10 follows the fixed road, so the piece behind it is the last entry; its drive saves
  // that index for levels 11 and 12.
  if (level <= 10) lastLocationIndex = n - 1;
  if (n > 0) {
    // Neighbouring pieces come from opposite sets. At stage 3 `even` is 1 and `odd` is 0, so the
    // middle piece is from set 0, at z 222, and the two beside it from set 1.
    const size_t even = static_cast<size_t>(stage % 2), odd = static_cast<size_t>((stage + 1) % 2);
    lastStageMap = Spown(location[even][static_cast<size_t>(lastLocationIndex)], Vec3(0, 0, 0));
    thisStageMap = Spown(location[odd][static_cast<size_t>(thisLocationIndex)],
                         Vec3(111, 0, static_cast<float>(stage % 2) * 222.f));
    nextStageMap = Spown(location[even][static_cast<size_t>(nextLocationIndex)], Vec3(222, 0, 222));
  }
  ShowPassedLevels();
}

// At level 8 the last piece's points get 4, 5 and 6 and the middle piece's first gets 7. The
// current point is left out: it is still to be played, or _GoNextLevel marks it later.
void RM_Manager::ShowPassedLevels() {
  if (stage > 1)
    for (int i = 0; i < 3; ++i)
      if (RM_LevelPoint* p = PointOf(lastStageMap, i)) p->levelPassed(3 * stage - 2 + i);
  const int done = (level - 1) % 3;
  for (int i = 0; i < done; ++i)
    if (RM_LevelPoint* p = PointOf(thisStageMap, i)) p->levelPassed(3 * stage + 1 + i);
}

RM_LevelPoint* RM_Manager::CurrentPoint() const {
  if (level == 0) return PointOf(lastStageMap, 2);
  return PointOf(thisStageMap, (level - 1) % 3);
}

// Level 4 is point 0 of its piece, and 4 % 3 = 1 is the point after it; level 3 crosses to the
// next piece.
RM_LevelPoint* RM_Manager::NextPoint() const {
  if ((level - 1) % 3 == 2) return PointOf(nextStageMap, 0);
  return PointOf(thisStageMap, level % 3);
}

void RM_Manager::CarPastInTruLevelPoint() {
  RM_Car* c = car.Get();
  RM_LevelPoint* p = CurrentPoint();
  if (!c || !p) return;
  Transform* stand = p->carStandPos ? &p->carStandPos->transform() : &p->transform();
  c->transform().setPosition(stand->position());
  if (level % 2 == 0) c->transform().setRotation(Euler(Vec3(0, 90, 0)));
}

int RM_Manager::SavedCustomer(const SavedKey<int>& key) const {
  return SavedIndex(key, static_cast<int>(customers.size()));
}

void RM_Manager::SpawnCustomerAt(RM_LevelPoint* p, int index) {
  if (!p || customers.empty()) return;
  index = std::clamp(index, 0, static_cast<int>(customers.size()) - 1);
  p->SpownCustomer(customers[static_cast<size_t>(index)], index);
}

// Places the previous, current and next customers from the saved choices and a random one at the
// point after. After level 5 the random one, on the next piece's first point, is saved as
// CustomerNext, and the map for level 6 puts it there again.
void RM_Manager::LoadCustomers() {
  const int r = (level - 1) % 3;
  const int any = customers.empty() ? 0 : Random::Range(0, static_cast<int>(customers.size()));
  switch (r) {
    case 0:
      if (level > 1) SpawnCustomerAt(PointOf(lastStageMap, 2), SavedCustomer(keys::CustomerLast));
      SpawnCustomerAt(PointOf(thisStageMap, 0), SavedCustomer(keys::CustomerThis));
      SpawnCustomerAt(PointOf(thisStageMap, 1), SavedCustomer(keys::CustomerNext));
      SpawnCustomerAt(PointOf(thisStageMap, 2), any);
      break;
    case 1:
      SpawnCustomerAt(PointOf(thisStageMap, 0), SavedCustomer(keys::CustomerLast));
      SpawnCustomerAt(PointOf(thisStageMap, 1), SavedCustomer(keys::CustomerThis));
      SpawnCustomerAt(PointOf(thisStageMap, 2), SavedCustomer(keys::CustomerNext));
      SpawnCustomerAt(PointOf(nextStageMap, 0), any);
      break;
    case 2:
      SpawnCustomerAt(PointOf(thisStageMap, 1), SavedCustomer(keys::CustomerLast));
      SpawnCustomerAt(PointOf(thisStageMap, 2), SavedCustomer(keys::CustomerThis));
      SpawnCustomerAt(PointOf(nextStageMap, 0), SavedCustomer(keys::CustomerNext));
      SpawnCustomerAt(PointOf(nextStageMap, 1), any);
      break;
    default:
      break;
  }
}

// Works from the stored level number, which is one ahead of `level` after a drive. `isShow`
// matters only when that number begins a stage: at 7 the current point is on the middle piece if
// the map was built for 7, but on the next piece if built for 6.
void RM_Manager::SaveCustomers(bool isShow) {
  const int a = (engine().Get<LevelFlow>().Level() - 1) % 3;
  auto save = [](const SavedKey<int>& key, RM_LevelPoint* p) {
    if (p) key.Set(p->customerIndex);
  };
  if (a == 2) {
    save(keys::CustomerLast, PointOf(thisStageMap, 1));
    save(keys::CustomerThis, PointOf(thisStageMap, 2));
    save(keys::CustomerNext, PointOf(nextStageMap, 0));
  } else if (a == 1) {
    save(keys::CustomerLast, PointOf(thisStageMap, 0));
    save(keys::CustomerThis, PointOf(thisStageMap, 1));
    save(keys::CustomerNext, PointOf(thisStageMap, 2));
  } else if (a == 0 && !isShow) {
    save(keys::CustomerLast, PointOf(thisStageMap, 2));
    save(keys::CustomerThis, PointOf(nextStageMap, 0));
    save(keys::CustomerNext, PointOf(nextStageMap, 1));
  } else if (a == 0) {
    if (level > 1) save(keys::CustomerLast, PointOf(lastStageMap, 2));
    save(keys::CustomerThis, PointOf(thisStageMap, 0));
    save(keys::CustomerNext, PointOf(thisStageMap, 1));
  }
}

void RM_Manager::PlayCloud(GameObject* cloud) {
  if (!cloud) return;
  if (Animator* a = cloud->transform().childCount() > 0 ? cloud->GetComponentInChildren<Animator>(true) : nullptr)
    if (a->HasState("WellCloud")) a->Play("WellCloud");
}

void RM_Manager::Activate(const Ref<VirtualCamera>& cam, bool on, float blend) {
  VirtualCamera* v = cam.Get();
  if (!v) return;
  if (CameraController* cc = CameraController::Instance()) {
    cc->ActivateVCamera(v, on, blend);
    return;
  }
  v->priority = on ? CameraController::kActivePriority : CameraController::kInactivePriority;
}

void RM_Manager::FirstLoad() { StartRoutine(_ShowCar()); }

void RM_Manager::GoNextLevel() { StartRoutine(_GoNextLevel()); }

// Holds the main camera for 1.5 s, then blends to the zoom one. The level is requested 0.8 s into
// that 2 s blend and the loader's fade takes 1 s more, so the screen is dark just before the blend
// ends.
Routine RM_Manager::_ShowCar() {
  Activate(mainVCamera, true, 0);
  RM_LevelPoint* here = CurrentPoint();
  if (GameObject* cloud = nextCloaudText.Get()) {
    if (here) cloud->transform().setPosition(here->GetCustomerPos()->position());
    PlayCloud(cloud);
  }
  co_await wait(1.5f);
  Activate(mainVCamera, false, 0);
  Activate(zoomVCamera, true, 2);
  co_await wait(0.8f);
  here = CurrentPoint();
  if (LevelLoader* loader = LevelLoader::Instance())
    loader->LoadLevel(here ? here->level : LevelLoader::CycleSceneNumber(engine().Get<LevelFlow>().Level()));
  // The points can still be read here, as the loader unloads the map only after its 1 s fade.
  SaveCustomers(true);
}

// Celebrates the passed level, drives on and loads the next one, with waits timed to the drive.
// Past level 0 the closing zoom comes 4.2 s after the car is sent off (0.3 + 0.4 + 3.5), once the
// target's circle has begun to appear at 3.8 s.
Routine RM_Manager::_GoNextLevel() {
  Show(nextCloaudText, false);
  Activate(zoomVCamera, true, 0);
  // The zoom camera needs a frame as the active one, so that the 2 s blend to the main camera
  // starts from its view.
  co_await endOfFrame();
  Activate(zoomVCamera, false, 0);
  Activate(mainVCamera, true, 2);
  co_await wait(0.7f);

  RM_LevelPoint* passedPoint = CurrentPoint();
  if (GameObject* cloud = lastCloaudText.Get()) {
    if (passedPoint) cloud->transform().setPosition(passedPoint->GetCustomerPos()->position());
    PlayCloud(cloud);
  }
  co_await wait(1.f);

  passedPoint = CurrentPoint();
  if (ParticleSystem* fx = FX_levelPassed.Get()) {
    if (passedPoint) fx->transform().setPosition(passedPoint->transform().position());
    fx->Play();
  }
  co_await wait(1.f);

  DriveToNextLevel();
  co_await wait(0.3f);

  RM_LevelPoint* next = NextPoint();
  if (GameObject* cloud = nextCloaudText.Get()) {
    cloud->SetActive(true);
    PlayCloud(cloud);
    if (next) cloud->transform().setPosition(next->GetCustomerPos()->position());
  }
  if (GameObject* last = lastCloaudText.Get()) {
    Tweens::Scale(last->transform(), Vec3(1), 1.f);
    Tweens::MoveY(last->transform(), last->transform().position().y + 2.f, 1.f);
  }
  co_await wait(0.4f);

  if (level != 0) {
    if (RM_LevelPoint* p = CurrentPoint()) {
      p->levelPassed(3 * stage + (level - 1) % 3 + 1);
      p->PassedAnimPlay();
    }
    co_await wait(3.5f);
  }
  Activate(mainVCamera, false, 0);
  Activate(zoomVCamera, true, 2);
  co_await wait(0.8f);

  next = NextPoint();
  if (LevelLoader* loader = LevelLoader::Instance())
    loader->LoadLevel(next ? next->level : LevelLoader::CycleSceneNumber(engine().Get<LevelFlow>().Level()));
  SaveCustomers(false);
}

// Saves the pieces for the next visit, then sends the car off. Leaving a stage's last point shifts
// them by one: middle becomes last, next becomes middle, and a new next is drawn. Elsewhere the
// same three are written, so a random pick made for want of a saved one lasts.
void RM_Manager::DriveToNextLevel() {
  RM_LevelPoint* target = nullptr;
  int newIndex = nextLocationIndex;
  if ((level - 1) % 3 == 2) {
    target = PointOf(nextStageMap, 0);
    keys::RMLastLocation.Set(thisLocationIndex);
    keys::RMThisLocation.Set(nextLocationIndex);
    const int n = EntriesPerSet();
    // With a single entry the redraw would never end, as there is no other index to find.
    if (n > 1) {
      do newIndex = Random::Range(0, n);
      while (newIndex == nextLocationIndex);
    }
  } else {
    target = PointOf(thisStageMap, level % 3);
    keys::RMLastLocation.Set(lastLocationIndex);
    keys::RMThisLocation.Set(thisLocationIndex);
  }
  keys::RMNextLocation.Set(newIndex);
  if (RM_Car* c = car.Get()) c->DriveToNextLevel(target);
}

}  // namespace junk
