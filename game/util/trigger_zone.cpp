/*
 * Filters contacts by tag, then runs the matching callback list. Enter and exit latch separately,
 * so with `once` set a used-up enter still leaves one exit to fire.
 */
#include "game/util/trigger_zone.h"

namespace junk {

bool TriggerZone::Matches(const Collider& other) const {
  return !filterTag.empty() && other.gameObject().tag() == filterTag;
}

void TriggerZone::OnTriggerEnter(Collider& other) {
  if (once && triggerEntered) return;
  if (!Matches(other)) return;
  // Copies: a callback may change the lists.
  auto enter = OnTrigEnter;
  for (auto& f : enter)
    if (f) f();
  auto withData = OnTrigEnterWithData;
  for (auto& f : withData)
    if (f) f(other);
  // Set even when the lists are empty, so callbacks added after the first matching entry miss it
  // under `once`.
  triggerEntered = true;
}

void TriggerZone::OnTriggerExit(Collider& other) {
  if (once && triggerExited) return;
  if (!Matches(other)) return;
  auto exit = OnTrigExit;
  for (auto& f : exit)
    if (f) f();
  triggerExited = true;
}

}  // namespace junk
