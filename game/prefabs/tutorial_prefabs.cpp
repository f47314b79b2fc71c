/*
 * Turns scene parameters into the tutorial's objects: a controller, steps, tutor objects, a
 * guiding hand, world hints and a pointer arrow. RegisterTutorialPrefabs binds each prefab name to
 * a factory; simple tutor objects share the RegisterTutor template, while the others have a
 * builder of their own. Builders that check parameters with ParamBounds do so before creating
 * anything, so a rejected one returns nullptr and leaves no half-built object. References to other
 * scene objects are handed to ContentScenes, which fills in the fields. The arrow has no prefab
 * name here and is built by calling MakeArrowIndicator.
 */
#include "game/prefabs/tutorial_prefabs.h"

#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/content/content_scenes.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/gfx/text_mesh.h"
#include "engine/physics/physics.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "game/carts/cart.h"
#include "game/core/layers.h"
#include "game/core/localized_text.h"
#include "game/prefabs/prefab_util.h"
#include "game/tutorial/arrow_indicator.h"
#include "game/tutorial/tutor_objects.h"
#include "game/tutorial/tutorial_handlers.h"
#include "game/ui/panel_kit.h"
#include "game/util/text_hid_trigger.h"
#include "game/vehicles/scrape_car_rv.h"

namespace junk::prefabs {

namespace {

using json = nlohmann::json;

// Only the exact text "Complete" selects that state; a missing parameter or a different spelling
// such as "complete" gives Start.
StepState ParamStepState(const json& p) {
  return Param<std::string>(p, "stepState", "Start") == "Complete" ? StepState::Complete : StepState::Start;
}

/// A tutor object of type T on an object of its own; `configure` reads its own params.
template <typename T, typename Configure>
void RegisterTutor(Engine& e, const char* name, Configure configure) {
  // The factory keeps the `name` pointer and not a copy of its text, so callers must pass a string
  // that outlives the registration, as the literals below do.
  e.RegisterPrefab(name, [&e, name, configure](Transform* parent, const json& p) -> GameObject* {
    GameObject* go = e.CreateObject(name, parent);
    T* t = go->AddComponent<T>();
    t->canCompleteStep = Param<bool>(p, "canCompleteStep", false);
    // Runs last, so a type's own reader may override canCompleteStep, and it can't cancel the
    // build because the object already exists.
    configure(*t, p);
    return go;
  });
}

// For types with no parameters beyond canCompleteStep: it forwards to the overload above with a
// reader that does nothing.
template <typename T>
void RegisterTutor(Engine& e, const char* name) {
  RegisterTutor<T>(e, name, [](T&, const json&) {});
}

GameObject* Controller(Engine& e, Transform* parent, const json& p) {
  ParamBounds bounds(p);
  const std::string saveName = bounds.Text("saveName", "", 64);
  // The name is the key the finished state is looked up by, so a controller without one is refused
  // before its object is created.
  if (!bounds.Require(!saveName.empty(), "a tutorial needs a saveName") || !bounds.ok()) return nullptr;
  GameObject* go = e.CreateObject("TutorialController", parent);
  // A finished tutorial switches itself off as soon as it knows its name.
  auto* c = go->AddComponent<TutorialController>();
  c->saveName = saveName;
  c->activateAtStart = Param<bool>(p, "activateAtStart", false);
  c->SkipIfFinished();
  return go;
}

// The hand: a white glove over a dark outline, its fingertip on the path, with a ring where
// it touches.
GameObject* Hand(Engine& e, Transform* parent, const json& p) {
  GameObject* go = e.CreateObject("HandTutorial", parent);
  go->AddComponent<RectTransform>();
  auto* canvas = go->AddComponent<Canvas>();
  canvas->sortingOrder = 11;  // over the HUD, under the debug canvas
  using namespace panel_kit;
  // The glove and the touch ring are children of this point, so moving the point alone carries the
  // whole hand. Its origin is the spot being touched, and the parts are offset from there.
  GameObject* tip = At(&go->transform(), "Point", {0.5f, 0.5f}, {0, 0}, {10, 10});
  Transform* t = &tip->transform();
  const Color outline = Color::Hex(0x1d2430ff), glove = Color::Hex(0xfff6e8ff);
  auto part = [&](const char* name, Vec2 pos, Vec2 size, Color c, float radius) {
    Image* img = Paint(At(t, name, {0.5f, 0.5f}, pos, size), c, radius);
    // The hand lies over the HUD and must not catch touches itself, or it would block the joystick
    // it is demonstrating.
    img->raycastTarget = false;
  };
  // The radius is half the side, 43 of 86, which rounds the square into a full circle around the
  // touch point.
  part("Touch", {0, 0}, {86, 86}, Color(1, 1, 1, 0.35f), 43);
  // Outline first, then the glove over it.
  part("FingerOutline", {0, -60}, {44, 130}, outline, 22);
  part("PalmOutline", {18, -160}, {128, 120}, outline, 40);
  part("ThumbOutline", {-52, -140}, {40, 84}, outline, 20);
  // Each of these three glove parts shares its outline's centre and is 12 units smaller both ways,
  // which leaves a dark rim of 6 units: the finger is 32 by 118 inside 44 by 130. Change a part
  // and its outline together. The finger's top edge is at -60 + 59 = -1, so the fingertip sits
  // almost exactly on the path.
  part("Finger", {0, -60}, {32, 118}, glove, 16);
  part("Palm", {18, -160}, {116, 108}, glove, 34);
  part("Thumb", {-52, -140}, {28, 72}, glove, 14);
  part("Knuckles", {40, -104}, {72, 26}, Color::Hex(0xe8dccaff), 12);
  auto* hand = go->AddComponent<HandTutorial>();
  hand->point = tip->GetComponent<RectTransform>();
  hand->scale = Param<float>(p, "scale", 190.f);
  hand->scaleY = Param<float>(p, "scaleY", 1.f);
  hand->pointMoveDuration = Param<float>(p, "pointMoveDuration", 0.03f);
  // Over the lower part of the screen, where the joystick comes up under the thumb.
  hand->center = Vec2(0, Param<float>(p, "height", -520.f));
  // The path is computed from the two scales, so they have to be read first.
  hand->points = HandTutorial::FigureOfEight(hand->scale, hand->scaleY);
  return go;
}

// A floating hint in the world that hides once the player walks into it.
GameObject* Hint(Engine& e, Transform* parent, const json& p) {
  ParamBounds bounds(p);
  const std::string id = bounds.Text("text", "tutorial.hint.scrape", 64);
  const float radius = bounds.Within<float>("radius", 2.5f, 0.2f, 20.f);
  if (!bounds.ok()) return nullptr;
  GameObject* go = e.CreateObject("TutorHint", parent);
  GameObject* label = e.CreateObject("Label", &go->transform());
  label->transform().setLocalPosition({0, Param<float>(p, "height", 3.2f), 0});
  auto* text = label->AddComponent<TextMesh>();
  // The parameter "text" is a string id for the localization, not the words to show.
  Localize(text, id);
  text->color = ParamColor(p, "color", Color::Hex(0xfff2a8ff));
  text->characterSize = Param<float>(p, "size", 0.7f);
  // A gentle bob so the eye finds it.
  Tweens::LocalMoveY(label->transform(), label->transform().localPosition().y + 0.25f, 0.7f)
      .SetEase(Ease::InOutSine)
      .SetLoops(-1, LoopType::Yoyo)
      .SetTarget(label);
  // "Hid" shrinks the hint away and switches it off.
  auto* anim = go->AddComponent<Animator>();
  anim->AddState({"Idle", 1.f, true, "", {}});
  Ref<GameObject> hint = label;
  // The event fires almost at once and starts a 0.25 second shrink, which ends inside the state's
  // 0.3 seconds. Lengthen both together. The label is held by a Ref that is checked again on
  // completion, because it may be destroyed while it shrinks.
  anim->AddState({"Hid", 0.3f, false, "", {{0.01f, [hint] {
                                             if (GameObject* h = hint.Get())
                                               Tweens::Scale(h->transform(), Vec3(0), 0.25f)
                                                   .SetTarget(h)
                                                   .OnComplete([hint] {
                                                     // Only the label is switched off; the parent with
                                                     // its trigger and animator stays active.
                                                     if (GameObject* g = hint.Get()) g->SetActive(false);
                                                   });
                                           }}}});
  go->setLayer(GameLayers::kZone);
  // The trigger sits on the parent and not on the label, so the bobbing and the shrinking don't
  // move or resize the zone the player walks into.
  auto* sphere = go->AddComponent<SphereCollider>();
  sphere->setIsTrigger(true);
  sphere->setRadius(radius);
  go->AddComponent<TextHidTrigger>();
  return go;
}

// Builds the handler and links its controller, its first step and a list of objects to disable.
// The list needs a link per entry, since LinkComponent serves a single field.
GameObject* SecondHandler(Engine& e, Transform* parent, const json& p) {
  GameObject* go = e.CreateObject("Level_1_SecondTutorHandler", parent);
  auto* h = go->AddComponent<Level_1_SecondTutorHandler>();
  ContentScenes::LinkComponent(p, "tutorialController", *h, h->tutorialController, "TutorialController");
  ContentScenes::LinkComponent(p, "secondTutorFirstStep", *h, h->secondTutorFirstStep, "TutorialStep");
  if (const auto it = p.find("objectsToDisable"); it != p.end() && it->is_array()) {
    // At most 32 entries are linked; a list of 40 keeps the first 32 and ignores the other 8.
    const size_t n = std::min<size_t>(it->size(), 32);
    // Sized before the links are made, so each callback writes its own slot whatever order they
    // arrive in. A slot stays unset until its link is resolved.
    h->objectsToDisable.resize(n);
    for (size_t i = 0; i < n; ++i) {
      // The callback may run after this method has returned, so it holds a Ref and checks that the
      // handler is still alive and the slot still exists.
      Ref<Level_1_SecondTutorHandler> alive = h;
      // Entries are objects such as {"ref": "/Merchant"}. Each is wrapped again under the same key
      // because Link reads its reference from a named field.
      ContentScenes::Link(json{{"ref", (*it)[i].value("ref", "")}}, "ref", [alive, i](GameObject& target) -> std::string {
        if (alive && i < alive->objectsToDisable.size()) alive->objectsToDisable[i] = &target;
        return "";
      });
    }
  }
  return go;
}

}  // namespace

// Builds the arrow as three nested nodes: the root holds the ArrowIndicator, the pivot stays at
// the root's origin, and the sprite lies 2.4 units ahead of the pivot. Turning the pivot therefore
// swings the sprite in a circle around the actor instead of spinning it in place.
GameObject* MakeArrowIndicator(Engine& e, Transform* parent, bool renovation) {
  GameObject* go = e.CreateObject(renovation ? "ArrowIndicator_Renovation" : "ArrowIndicator", parent);
  GameObject* pivot = e.CreateObject("Arrow", &go->transform());
  GameObject* mesh = e.CreateObject("Mesh", &pivot->transform());
  // Ahead of the actor's feet, flat on the ground, pointing away from it.
  mesh->transform().setLocalPosition({0, 0.12f, 2.4f});
  auto* sprite = mesh->AddComponent<SpriteRenderer>();
  sprite->shape = SpriteShape::Arrow;
  sprite->facing = SpriteRenderer::Facing::Ground;
  sprite->size = {2.f, 2.5f};
  sprite->color = renovation ? Color::Hex(0x45e07aff) : Color::Hex(0xff4030ff);
  sprite->intensity = 1.25f;
  sprite->sortingOrder = 5;
  auto* arrow = go->AddComponent<ArrowIndicator>();
  arrow->slot = renovation ? ArrowIndicator::Slot::Renovation : ArrowIndicator::Slot::Main;
  arrow->_arrowTransform = pivot;
  arrow->_meshRenderer = sprite;
  // Comes last, so that the indicator is registered with its slot, pivot and sprite already set.
  arrow->Register();
  return go;
}

// The factories capture the engine by reference, so it must outlive them. The prefab names are
// what scene data refers to, so renaming one breaks the scenes that place it.
void RegisterTutorialPrefabs(Engine& e) {
  e.RegisterPrefab("TutorialController", [&e](Transform* parent, const json& p) { return Controller(e, parent, p); });
  e.RegisterPrefab("TutorialStep", [&e](Transform* parent, const json&) {
    GameObject* go = e.CreateObject("TutorialStep", parent);
    go->AddComponent<TutorialStep>();
    return go;
  });
  e.RegisterPrefab("HandTutorial", [&e](Transform* parent, const json& p) { return Hand(e, parent, p); });
  e.RegisterPrefab("TutorHint", [&e](Transform* parent, const json& p) { return Hint(e, parent, p); });
  e.RegisterPrefab("Level_1_SecondTutorHandler",
                   [&e](Transform* parent, const json& p) { return SecondHandler(e, parent, p); });
  e.RegisterPrefab("ShowAfterTutor", [&e](Transform* parent, const json&) {
    GameObject* go = e.CreateObject("ShowAfterTutor", parent);
    go->AddComponent<ShowAfterTutor>();
    return go;
  });

  RegisterTutor<StartTutorObject>(e, "StartTutorObject");
  RegisterTutor<ActivateNextTutorObject>(e, "ActivateNextTutorObject", [](ActivateNextTutorObject& t, const json& p) {
    ContentScenes::LinkComponent(p, "tutorialController", t, t.tutorialController, "TutorialController");
  });
  RegisterTutor<ArrowTutorObject>(e, "ArrowTutorObject", [](ArrowTutorObject& t, const json& p) {
    ContentScenes::LinkObject(p, "obj", t, t.obj);
    t.stepState = ParamStepState(p);
  });
  RegisterTutor<ArrowScrapeCarPriorityTutorObject>(
      e, "ArrowScrapeCarPriorityTutorObject", [](ArrowScrapeCarPriorityTutorObject& t, const json& p) {
        ContentScenes::LinkComponent(p, "scrapeCarRV", t, t.scrapeCarRV, "ScrapeCarRV");
        ContentScenes::LinkComponent(p, "miniCart", t, t.miniCart, "MiniCart");
      });
  RegisterTutor<CrapeCarTutorObject>(e, "CrapeCarTutorObject",
                                     [](CrapeCarTutorObject& t, const json& p) { t.stepState = ParamStepState(p); });
  RegisterTutor<EnoughMoneyTutorObject>(e, "EnoughMoneyTutorObject");
  RegisterTutor<FirstMoneyTakeTutorObject>(e, "FirstMoneyTakeTutorObject");
  RegisterTutor<FirstScrapeFragTutorObject>(e, "FirstScrapeFragTutorObject");
  RegisterTutor<FullTrunkTutorObject>(e, "FullTrunkTutorObject");
  RegisterTutor<OffPlayerInputTutorObject>(e, "OffPlayerInputTutorObject");
  RegisterTutor<SellFragsTutorObject>(e, "SellFragsTutorObject", [](SellFragsTutorObject& t, const json& p) {
    // Values are forced into 1 to 1000: 0 becomes 1 and 5000 becomes 1000, so the step always asks
    // for at least one sale.
    t.sellsCount = std::clamp(Param<int>(p, "sellsCount", 1), 1, 1000);
    t.useAnalyticsEvent = Param<bool>(p, "useAnalyticsEvent", false);
  });
  RegisterTutor<SwichableTutorObject>(e, "SwichableTutorObject", [](SwichableTutorObject& t, const json& p) {
    t.switchOnComplete = Param<bool>(p, "switchOnComplete", false);
    ContentScenes::LinkObject(p, "obj", t, t.obj);
  });
  RegisterTutor<SwitchLeftBntPanel>(e, "SwitchLeftBntPanel", [](SwitchLeftBntPanel& t, const json& p) {
    t.active = Param<bool>(p, "active", false);
    t.useOnComplete = Param<bool>(p, "useOnComplete", false);
  });
  RegisterTutor<SwitchWillBeSaveObject>(e, "SwitchWillBeSaveObject", [](SwitchWillBeSaveObject& t, const json& p) {
    // Unlike the other switches read by these tutor objects, this one is true when the parameter
    // is absent.
    t.willBeSaved = Param<bool>(p, "willBeSaved", true);
    t.stepState = ParamStepState(p);
  });
  RegisterTutor<TakeCartTutorObject>(e, "TakeCartTutorObject", [](TakeCartTutorObject& t, const json& p) {
    ContentScenes::LinkComponent(p, "cart", t, t.cart, "Cart");
  });
  RegisterTutor<TakeMiniCartTutorObject>(e, "TakeMiniCartTutorObject", [](TakeMiniCartTutorObject& t, const json& p) {
    ContentScenes::LinkComponent(p, "miniCart", t, t.miniCart, "MiniCart");
  });
  RegisterTutor<UpgradeTutorObject>(e, "UpgradeTutorObject", [](UpgradeTutorObject& t, const json& p) {
    t.useAnalyticsEvent = Param<bool>(p, "useAnalyticsEvent", false);
  });
  // The volume of a trigger object: a sphere of "radius" on the zone layer.
  e.RegisterPrefab("TriggerEnterTutorObject", [&e](Transform* parent, const json& p) -> GameObject* {
    // Doesn't go through RegisterTutor, because that creates the object before reading its own
    // parameters and couldn't refuse a bad radius.
    ParamBounds bounds(p);
    const float radius = bounds.Within<float>("radius", 2.f, 0.2f, 50.f);
    if (!bounds.ok()) return nullptr;
    GameObject* go = e.CreateObject("TriggerEnterTutorObject", parent);
    go->setLayer(GameLayers::kZone);
    auto* sphere = go->AddComponent<SphereCollider>();
    sphere->setIsTrigger(true);
    sphere->setRadius(radius);
    auto* t = go->AddComponent<TriggerEnterTutorObject>();
    t->canCompleteStep = Param<bool>(p, "canCompleteStep", false);
    // Tag and name are separate parameters and both default to "Player"; a trigger meant for
    // another object should set both.
    t->enterTag = Param<std::string>(p, "enterTag", "Player");
    t->enterName = Param<std::string>(p, "enterName", "Player");
    t->once = Param<bool>(p, "once", true);
    return go;
  });
}

}  // namespace junk::prefabs
