// --wear and --carry-tile: the player's looks and the carry pose on demand, for looking at them.
#pragma once
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace junk::app {

/// Splits "head.cap,torso.vest" into part ids; an empty id or one no body part knows is an
/// error naming it.
std::string ParseWearList(const std::string& text, std::vector<std::string>& out);

/// Puts the looks on the player's body once the player is there; true once done.
bool DressPlayer(Engine& e, const std::vector<std::string>& partIds);

/// --carry-tile: the player holds a renovation tile in front of it (the carry pose, hands on
/// the tile) with the tool put away. Called every frame, as the tool's coming out would take
/// the hands back.
void HoldTile(Engine& e);

}  // namespace junk::app
