// The merchant's receiving storage: frags flying in all land on the same spot, where they
// are sold one by one.
#pragma once
#include "game/storage/frag_storage.h"

namespace junk {

class MerchantStorage : public FragStorage {
 public:
  /// Every incoming frag lands at the container's origin.
  Vec3 GetFragsTopPos() const override { return Vec3(0, 0, 0); }
};

}  // namespace junk
