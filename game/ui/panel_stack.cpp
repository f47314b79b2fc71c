#include "game/ui/panel_stack.h"

#include <algorithm>

namespace junk {

void PanelStack::Prune() {
  std::erase_if(entries_, [](const Entry& e) { return !e.owner.Valid(); });
}

void PanelStack::Push(Component* owner, std::function<void()> close) {
  Remove(owner);
  entries_.push_back({Ref<Component>(owner), std::move(close)});
}

void PanelStack::Remove(const Component* owner) {
  std::erase_if(entries_, [owner](const Entry& e) { return !e.owner.Valid() || e.owner.Get() == owner; });
}

bool PanelStack::CloseTop() {
  Prune();
  if (entries_.empty()) return false;
  // The close callback removes the entry itself; taking it first keeps a callback that does
  // not from closing the same panel forever.
  Entry top = std::move(entries_.back());
  entries_.pop_back();
  if (top.close) top.close();
  return true;
}

Component* PanelStack::Top() {
  Prune();
  return entries_.empty() ? nullptr : entries_.back().owner.Get();
}

bool PanelStack::Contains(const Component* owner) {
  Prune();
  return std::any_of(entries_.begin(), entries_.end(), [owner](const Entry& e) { return e.owner.Get() == owner; });
}

}  // namespace junk
