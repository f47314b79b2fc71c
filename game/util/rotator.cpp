#include "game/util/rotator.h"

#include "engine/tween/tween.h"

namespace junk {

void Rotator::Start() {
  // One turn of `speed` degrees a second, repeated from wherever the last one ended and
  // added to whatever other rotation tweens do to the object.
  Tweens::LocalRotate(transform(), Vec3(0, speed, 0), 1.f, RotateMode::FastBeyond360)
      .SetRelative()
      .SetBlendable()
      .SetEase(Ease::Linear)
      .SetLoops(-1, LoopType::Incremental);
}

void Rotator::OnDestroy() {
  if (engine().Find<TweenSystem>()) Tweens::Kill(transform());
}

}  // namespace junk
