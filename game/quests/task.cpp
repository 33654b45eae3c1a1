/*
 * Completes a quest task, or one mini task of it, when the cat's body touches its object. Start
 * decides whether trigger or collision events count, and both handlers lead to Touch. Touch
 * records progress through Controller, and once the whole task is due, CompleteTask records it,
 * shows the text, pays the reward and disables the component.
 */
#include "game/quests/task.h"

#include "engine/core/game_object.h"
#include "engine/kits/map_item.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "game/core/controller.h"
#include "game/core/game_controller.h"
#include "game/core/scene_contract.h"
#include "game/core/session_access.h"
#include "game/core/sound_manager.h"
#include "game/quests/quest_item.h"

namespace game {
namespace {

/// Whether `collider` is the cat's own body (its sensing spheres are triggers and do not count).
bool IsCatBody(const engine::Collider& collider) {
  if (collider.isTrigger()) return false;
  const engine::GameObject* owner = &collider.gameObject();
  // A body collider can sit on a child object, so the player tag is read from the rigidbody's
  // object when there is one.
  if (auto* body = collider.attachedRigidbody()) owner = &body->gameObject();
  return owner->CompareTag(tags::kPlayer);
}

}  // namespace

void Task::Start() {
  if (!mainObject.Get()) mainObject = &gameObject();
  engine::GameObject& main = *mainObject.Get();
  // The box is asked first, so a sphere matters only without one. With neither, the task listens
  // for collisions.
  if (auto* box = main.GetComponent<engine::BoxCollider>()) {
    isTriggered = box->isTrigger();
  } else if (auto* sphere = main.GetComponent<engine::SphereCollider>()) {
    isTriggered = sphere->isTrigger();
  } else {
    isTriggered = false;
  }
  if (IsDone()) HideParticles();
}

bool Task::IsDone() const {
  // A whole task counts as done under either record, its own or the mini task entry with the
  // whole-task number.
  if (miniTaskNumber == kWholeTask) {
    return Controller::IsTaskCompleted(taskNumber) ||
           Controller::IsMiniTaskCompleted(taskNumber, kWholeTask);
  }
  return Controller::IsMiniTaskCompleted(taskNumber, miniTaskNumber);
}

void Task::OnTriggerEnter(engine::Collider& other) {
  // CompleteTask disables the component, so this check also drops touches after completion.
  if (isTriggered && enabled() && IsCatBody(other)) Touch();
}

void Task::OnCollisionEnter(const engine::Collision& collision) {
  if (!isTriggered && enabled() && collision.collider && IsCatBody(*collision.collider)) Touch();
}

void Task::Touch() {
  HideParticles();
  if (miniTaskNumber == kWholeTask) {
    if (Controller::IsTaskCompleted(taskNumber)) return;
    PlayClip();
    CompleteTask();
    return;
  }
  if (Controller::IsMiniTaskCompleted(taskNumber, miniTaskNumber)) return;
  // Recorded before the loop below, so that this mini task counts towards the total.
  Controller::CompleteMiniTask(taskNumber, miniTaskNumber);
  if (hideObjectOnCompletion) HideObject();
  // Mini tasks are numbered from 1. With three of them and 1 and 2 done, the loop returns at 3 and
  // the task stays open.
  for (int32_t m = 1; m <= maxMiniTasks; ++m) {
    if (!Controller::IsMiniTaskCompleted(taskNumber, m)) return;
  }
  // Another mini task's touch may have completed the task already.
  if (Controller::IsTaskCompleted(taskNumber)) return;
  PlayClip();
  CompleteTask();
}

void Task::CompleteTask() {
  Controller::CompleteTask(taskNumber);
  if (GameController* session = Session()) session->ShowTaskText(taskText);
  PayPoints(rewardValue);
  SetEnabled(false);
  if (auto* marker = GetComponent<engine::MapItem>()) marker->DestroyItem(false);
  if (hideObjectOnCompletion) HideObject();
}

void Task::Activate() {
  // A completed task is not brought back.
  if (!Controller::IsTaskCompleted(taskNumber)) gameObject().SetActive(true);
}

void Task::HideParticles() {
  if (auto* particles = particleEffect.Get()) particles->SetActive(false);
}

void Task::HideObject() {
  engine::GameObject* main = mainObject.Get();
  if (!main) return;
  // Only the box collider is switched off; the object itself stays active.
  if (auto* box = main->GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
}

void Task::PlayClip() {
  if (!canPlaySound) return;
  if (SoundManager* sounds = Sounds()) sounds->PlayTaskSound(taskClip);
}

}  // namespace game
