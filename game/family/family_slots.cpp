#include "game/family/family_slots.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace game {
namespace {

// Inner spots a shoulder's width out and a little behind; outer ones further out and nearly
// level with the cat, where the camera's view is wider.
constexpr engine::Vector2 kSpots[FamilySlots::kCount] = {
    {2.6f, -1.5f}, {-2.6f, -1.5f}, {4.7f, -0.8f}, {-4.7f, -0.8f}};
constexpr float kOuterCost = 2.f;  // world units added to walking to an outer spot

}  // namespace

engine::Vector2 FamilySlots::Local(int32_t slot) {
  return slot >= 0 && slot < kCount ? kSpots[slot] : engine::Vector2{};
}

float FamilySlots::Cost(engine::Vector2 from, int32_t slot) {
  return engine::Vector2::Distance(from, Local(slot)) + (slot >= 2 ? kOuterCost : 0.f);
}

float FamilySlots::TotalCost(const std::vector<engine::Vector2>& from,
                             const std::vector<int32_t>& slots,
                             const std::array<bool, kCount>& held) {
  if (slots.size() != from.size()) return -1.f;
  std::array<bool, kCount> used = held;
  const int32_t free = static_cast<int32_t>(std::count(held.begin(), held.end(), false));
  const int32_t wanted = std::min(free, static_cast<int32_t>(from.size()));
  int32_t given = 0;
  float total = 0.f;
  for (size_t i = 0; i < from.size(); ++i) {
    const int32_t slot = slots[i];
    if (slot == kNone) continue;
    if (slot < 0 || slot >= kCount || used[static_cast<size_t>(slot)]) return -1.f;
    used[static_cast<size_t>(slot)] = true;
    ++given;
    total += Cost(from[i], slot);
  }
  return given == wanted ? total : -1.f;
}

std::vector<int32_t> FamilySlots::Assign(const std::vector<engine::Vector2>& from,
                                         const std::array<bool, kCount>& held) {
  // Every order of the free spots, each member taking the next one: at most 4! = 24 orders.
  std::vector<int32_t> free;
  for (int32_t s = 0; s < kCount; ++s) {
    if (!held[static_cast<size_t>(s)]) free.push_back(s);
  }
  std::vector<int32_t> best(from.size(), kNone);
  if (free.empty() || from.empty()) return best;
  const size_t given = std::min(free.size(), from.size());
  // Members beyond the spots available go without; with more members than spots, every choice
  // of who goes without is tried by letting kNone take part in the orders.
  std::vector<int32_t> pool = free;
  pool.resize(std::max(free.size(), from.size()), kNone);
  std::sort(pool.begin(), pool.end());
  float bestCost = std::numeric_limits<float>::max();
  do {
    float cost = 0.f;
    size_t spots = 0;
    for (size_t i = 0; i < from.size(); ++i) {
      if (pool[i] == kNone) continue;
      cost += Cost(from[i], pool[i]);
      ++spots;
    }
    if (spots != given) continue;
    if (cost < bestCost - 1e-4f) {
      bestCost = cost;
      best.assign(pool.begin(), pool.begin() + static_cast<std::ptrdiff_t>(from.size()));
    }
  } while (std::next_permutation(pool.begin(), pool.end()));
  return best;
}

}  // namespace game
