#pragma once
#include <functional>
#include <memory>

struct DItem;
namespace engine {
class Sprite;
class Transform;
}  // namespace engine

// What the hub's reward windows share: paying an item into the profile and the reward flight
// towards the hub's counters.
namespace RewardPayout {

enum class Counter { Gold, Gem };

// Gold and gems always pay; skill cards only where `skillCards` (the shop's packs). Other item
// kinds pay nothing. Returns whether anything was paid.
bool add(const DItem& item, int amount, bool skillCards = true);

// A role pack's hero joins the squad; `done` runs after.
void unlockRole(int characterId, std::function<void()> done);

// `count` icons fly from `from` to the counter, `seconds` each; `firstArrived` runs when the
// first one lands (`seconds` of real time later, also while no icons can fly).
void fly(const std::shared_ptr<engine::Sprite>& sprite, int count, engine::Transform* from,
         Counter to, float seconds, std::function<void()> firstArrived = nullptr);

}  // namespace RewardPayout
