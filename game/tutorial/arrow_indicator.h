// The pointer arrow: it stands on the actor and turns toward the goal of lowest priority number
// in its queue, shrinking away as the actor comes near the goal. It registers with
// PointerArrows, through which the rest of the game feeds it.
#pragma once
#include <map>

#include "engine/gfx/sprite_renderer.h"
#include "game/core/pointer_arrows.h"

namespace junk {

struct ArrowIndicatorParameter {
  Color color;
  ArrowGoal point;
};

class ArrowIndicator : public Component, public PointerArrow {
 public:
  enum class Slot { Main, Renovation };

  /// Which of PointerArrows' slots this arrow takes.
  Slot slot = Slot::Main;
  /// The object that turns toward the goal; its local scale shrinks near the goal.
  Ref<GameObject> _arrowTransform;
  /// The drawn arrow.
  Ref<SpriteRenderer> _meshRenderer;
  /// x: the distance below which the arrow shrinks away; y: where it has its far scale.
  Vec2 _distanceRange{4.f, 12.f};
  /// x: far scale; y: near scale.
  Vec2 _scaleRange{1.f, 0.6f};
  Ref<GameObject> origin;
  ArrowIndicatorParameter _parameter;
  std::map<int, ArrowIndicatorParameter> _pointToQueue;
  int _currentKey = -1;

  void AddQueue(int preor, const ArrowGoal& goal, Color color) override;
  void AddQueue(int preor, Transform* point, Color color) { AddQueue(preor, ArrowGoal::Of(point), color); }
  void ResetQueue() override;
  void Switch(bool enable, int preor) override;
  void SetToFollow(Transform* newFollow) override;
  std::optional<Vec3> Goal() const override;

  bool MeshShown() const;

  /// Takes this arrow's slot in PointerArrows (on waking, and again once `slot` is set).
  void Register();
  void Awake() override { Register(); }
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void Dequeue();
  void ShowMesh(bool show);
  PointerArrow*& Registered();
  ScopedConnection actorChanged_;
};

}  // namespace junk
