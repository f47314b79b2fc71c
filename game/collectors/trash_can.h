// The trash can of the renovation stage: the player empties leftover tiles into it and
// their objects are destroyed once they have landed.
#pragma once
#include "game/storage/frag_storage.h"

namespace junk {

class TrashCan : public FragStorage {
 public:
  void Start() override;
  void OnTriggerEnter(Collider& other) override;

 private:
  void OnPlayerDropFinish(FragStorage* storage);
  ScopedConnection dropConn_;
};

}  // namespace junk
