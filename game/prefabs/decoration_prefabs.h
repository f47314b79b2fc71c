// The decoration stage's factories: the decoration sets of a renovation area (one per
// material), the wrapped decoration box, and "DecorationStarter": the decoration car with its
// bed, the pick-up zone behind it and the view of its opening show.
#pragma once
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"

namespace junk::prefabs {

class ParamBounds;

/// Most spots one decoration set may hold.
inline constexpr size_t kMaxDecorSpots = 24;

/// Builds material `material`'s decoration set under `area`, inactive until the decoration
/// shows it. `spots` lists the pieces: {"kind": "sofa", "at": [x, z], "turn": degrees} in the
/// area's space. Each piece makes two children: its spot (a NewDecorPos) and the piece itself,
/// so half the set's child count is the number of boxes the car brings. Null (and the entry
/// refused through `bounds`) when the list is too long or not a list.
GameObject* DecorSet(Engine& e, Transform* area, const nlohmann::json& spots, int material, ParamBounds& bounds);

/// The decoration box under `holder`: a parcel wrapped in the free material's paper (child 0)
/// and the premium one's (child 1), a trigger collider and a NewDecorItem. The bed makes each
/// copy a frag.
GameObject* DecorBoxTemplate(Engine& e, Transform* holder);

/// Registers "DecorationStarter". Placed where the decoration car parks, facing the way it
/// drives in. Params:
///   "area"         {"ref": ...} the renovation area whose decoration sets the spots stand in
///   "standOffset"  where the car stops, in its own axes (default [0, 0, 12])
///   "paint"        the car's colour
void RegisterDecorationPrefabs(Engine& e);

}  // namespace junk::prefabs
