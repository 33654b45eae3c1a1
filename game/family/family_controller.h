#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/templates.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class FadeInFadeOut;
class FamilyMember;
class Food;
class VelPlayer;

/// The scene's family: starts the members once the session's player has entered, places the
/// newborn cub and records it, feeds the family with carcasses carried home, and offers the
/// "go home" control while the mate follows. One per game scene, reached through the session.
class FamilyController : public engine::Behaviour {
 public:
  int32_t maxFamilyMembers = 4;
  engine::Template familyTemplate;
  engine::Template cubTemplate;  // the newborn
  std::vector<engine::Ref<engine::Transform>> nonFriendsStartingPoints;
  /// The den: carcasses put down within homeRadius of it feed the family.
  engine::Ref<engine::Transform> homeTransform;
  float homeRadius = 25.f;  // world units
  /// Seconds the family takes over a carcass brought home before it is gone.
  float familyMealSeconds = 3.f;
  engine::Ref<FadeInFadeOut> fadeInFadeOut;  // the birth's fade to the reload
  /// Shown while the mate is in the family and can go home with the player.
  engine::Ref<engine::GameObject> goHomeButton;

  // Run-time state.
  int32_t cubsShown = 0;         // newborns placed in this session
  int32_t mealsBroughtHome = 0;  // carcasses the family ate in this session

  /// The session's family controller, else the scene's; null when there is none.
  static FamilyController* Shared();

  /// Hands the player to every member in the scene (the Start steps that need it) once the
  /// player has taken its place in the world: at the end of the frame after it entered.
  void InitializeItems(VelPlayer& player);
  /// The newborn, 1 to the player's left and facing as it does.
  void ShowCub();
  /// Records the cub as family member 4, found and befriended.
  static void CubBorned();
  /// Member `number` in the scene, or null.
  FamilyMember* FindMember(int32_t number) const;
  /// Befriends member `number` where it stands (a rescue); false when there is none.
  bool UnlockFamilyMember(int32_t number);
  /// A carcass was put down; near home, with a family, the family eats it.
  void FoodDropped(Food& food);
  /// The mate is in the family, alive and following, and the session runs.
  bool CanGoHome() const;
  /// Sends the player home with the family (the mate then gives birth).
  void GoHomePressed();
  /// Newborns in this session plus member 4 when befriended.
  int32_t CubCount() const;

  void Update() override;

 private:
  bool IsHome(const Food& food) const;
  void StartMembersWhenPlaced();

  engine::Ref<VelPlayer> waitingPlayer_;  // entered, not yet placed
};

}  // namespace game
