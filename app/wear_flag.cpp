/*
 * Turns a comma-separated list of look ids into clothes on the player's body, and poses the player
 * holding a tile. Parsing checks each id against the body looks without needing an engine;
 * dressing looks the category up again, since only the ids are kept. Both engine functions do
 * nothing until the player's parts can be found, so they can be called again.
 */
#include "app/wear_flag.h"

#include <sstream>

#include "engine/gfx/material.h"
#include "engine/gfx/mesh_renderer.h"
#include "game/core/skin_wearer.h"
#include "game/player/body_looks.h"
#include "game/player/player.h"
#include "game/player/player_animator.h"
#include "game/player/player_body.h"
#include "game/scraping/scrape.h"

namespace junk::app {

namespace {
// Tries the categories in order and the first match wins; `out` is left untouched when none knows
// the id.
bool AnyCategory(const std::string& id, SkinCategory& out) {
  for (int c = 0; c < kSkinCategoryCount; ++c)
    if (FindBodyLook(static_cast<SkinCategory>(c), id)) {
      out = static_cast<SkinCategory>(c);
      return true;
    }
  return false;
}
}  // namespace

std::string ParseWearList(const std::string& text, std::vector<std::string>& out) {
  out.clear();
  std::stringstream in(text);
  std::string id;
  while (std::getline(in, id, ',')) {
    SkinCategory c;
    if (!AnyCategory(id, c)) return "no look '" + id + "' (head.*, torso.* or pants.* ids)";
    out.push_back(id);
  }
  // getline yields no empty piece after a final comma, so "head.cap," needs this check; empty text
  // stops at out.empty(), before back() is reached.
  if (out.empty() || text.back() == ',') return "expected part ids separated by commas";
  return {};
}

bool DressPlayer(Engine& e, const std::vector<std::string>& partIds) {
  GameObject* player = e.FindWithTag("Player");
  PlayerBody* body = player ? player->GetComponentInChildren<PlayerBody>(true) : nullptr;
  if (!body) return false;
  for (const std::string& id : partIds) {
    SkinCategory c;
    if (AnyCategory(id, c)) body->Wear(c, id);
  }
  return true;
}

void HoldTile(Engine& e) {
  GameObject* player = e.FindWithTag("Player");
  PlayerAnimator* animator = player ? player->GetComponentInChildren<PlayerAnimator>(true) : nullptr;
  if (!animator) return;
  // A call that finds the mode already Tile adds no second box.
  if (animator->handMode() != HandIKMode::Tile) {
    animator->SwitchHandIKMode(HandIKMode::Tile);
    // The tile between the hands.
    GameObject* tile = e.CreateObject("HeldTile", &animator->transform());
    tile->transform().setLocalPosition({0, 0.98f, 0.5f});
    tile->transform().setLocalScale({0.5f, 0.06f, 0.5f});
    tile->AddComponent<MeshRenderer>(MeshKind::Box, Material::Create("held tile", Color::Hex(0xc8785aff)));
  }
  animator->EnableHendIK = true;
  if (auto* p = player->GetComponent<Player>())
    if (Scrape* s = p->Scrape()) s->gameObject().SetActive(false);
}

}  // namespace junk::app
