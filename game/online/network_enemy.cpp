#include "game/online/network_enemy.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "engine/time/time.h"
#include "game/core/constants.h"
#include "game/creatures/enemy.h"
#include "game/creatures/enemy_actions.h"
#include "game/creatures/enemy_eat_transform.h"
#include "game/creatures/enemy_offline_controller.h"
#include "game/online/network_character.h"
#include "game/online/network_view.h"
#include "game/online/online_match_maker.h"
#include "game/online/online_service.h"
#include "game/online/stream_clock.h"
#include "game/player/vel_player.h"

namespace game {
namespace {

using net::MessageTarget;
using net::Value;
using net::ValueList;

NetworkCharacter* CatOfView(int32_t viewIndex) {
  OnlineMatchMaker* matchMaker = OnlineMatchMaker::SharedInstance();
  return matchMaker ? matchMaker->FindCharacter(viewIndex) : nullptr;
}

NetworkCharacter* LocalCat() {
  OnlineMatchMaker* matchMaker = OnlineMatchMaker::SharedInstance();
  return matchMaker ? matchMaker->localCharacter.Get() : nullptr;
}

bool CatAlive(const NetworkCharacter& cat) {
  const VelPlayer* p = cat.player.Get();
  return p && p->State() != Constants::kPlayerDead;
}

}  // namespace

int32_t NetworkEnemy::DamageCap(int32_t attack) { return std::max(0, attack) * kMostDamageFactor; }

std::vector<NetworkEnemy*> NetworkEnemy::All(engine::Scene& scene) {
  std::vector<NetworkEnemy*> all = scene.FindObjectsOfType<NetworkEnemy>(true);
  std::erase_if(all, [](const NetworkEnemy* e) { return !e->setUp_; });
  std::sort(all.begin(), all.end(), [](const NetworkEnemy* a, const NetworkEnemy* b) {
    return a->ViewIndex() < b->ViewIndex();
  });
  return all;
}

std::vector<std::string> NetworkEnemy::LivingNames(engine::Scene& scene) {
  std::vector<std::string> names;
  for (const NetworkEnemy* creature : All(scene)) {
    if (creature->IsAlive()) {
      names.push_back(creature->gameObject().name + "#" + std::to_string(creature->ViewIndex()));
    }
  }
  return names;
}

bool NetworkEnemy::IsMine() const {
  const NetworkView* v = view.Get();
  return v && v->isMine;
}

int32_t NetworkEnemy::ViewIndex() const {
  const NetworkView* v = view.Get();
  return v ? v->ViewIndex() : -1;
}

bool NetworkEnemy::IsAlive() const {
  const Enemy* e = enemy.Get();
  return e && !e->IsDead();
}

void NetworkEnemy::Setup(const ValueList* state) {
  if (setUp_) return;
  if (!enemy) enemy = GetComponent<Enemy>();
  Enemy* e = enemy.Get();
  NetworkView* v = view.Get();
  if (!e || !v) return;
  setUp_ = true;
  realPosition = transform().position();
  realRotation = transform().rotation();
  // The creature's own set-up: placed on the ground, full health, dormant until met.
  e->isControllable = v->isMine;
  engine::Ref<NetworkEnemy> self = this;
  e->Reset();
  e->Init();
  if (!self || !enemy) return;
  // The room answers the creature's events, never the single-player adapter, and nothing but
  // the room takes a creature away.
  if (auto* offline = GetComponent<EnemyOfflineController>()) engine::DestroyImmediate(*offline);
  e->CancelInvoke("CheckForRemoval");
  // Online nothing watches whether a creature is seen to wake it: it stays awake, so a cat that
  // comes near is sensed and a bite finds its body.
  e->EnableComponents(true, false);
  if (!enemyActions) enemyActions = GetComponent<EnemyActions>();
  if (!enemyActions) enemyActions = &gameObject().AddComponent<EnemyActions>();
  // Where the ground ray put it is where every copy starts.
  realPosition = transform().position();
  realRotation = transform().rotation();
  streamed_ = {realPosition, realRotation, e->health, false};
  lastSent_ = streamed_;
  if (auto* handle = GetComponent<EnemyEatTransform>()) {
    engine::Ref<NetworkEnemy> me = this;
    handle->onlineSetCanBeEaten = [me](bool canBeEaten) {
      if (auto* s = me.Get()) s->SetCanBeEaten(canBeEaten);
    };
  }
  RegisterMessages();
  Subscribe();
  ownership_ = v->onOwnershipChanged.Add([this](bool mine) { OwnershipChanged(mine); }, this);
  v->onState = [this](const ValueList& frame) { ReadState(frame); };
  if (state) {
    CreaturePose pose = streamed_;
    if (ReadCreaturePose(*state, pose)) ApplyPose(pose, /*snap=*/true);
  }
  OwnershipChanged(v->isMine);
}

void NetworkEnemy::RegisterMessages() {
  NetworkView* v = view.Get();
  v->OnMessage(kProvoked, [this](const ValueList& args, int32_t) {
    Provoked(!args.empty() && args[0].AsBool(), net::IntAt(args, 1, -1));
  });
  v->OnMessage(kAttack, [this](const ValueList&, int32_t) {
    if (auto* a = enemyActions.Get()) a->Attack();
  });
  v->OnMessage(kBecomeSafe, [this](const ValueList&, int32_t) {
    if (auto* a = enemyActions.Get()) a->BecomeSafe();
  });
  v->OnMessage(kEndAttack, [this](const ValueList&, int32_t) {
    if (auto* a = enemyActions.Get()) a->EndAttack();
  });
  v->OnMessage(kApplyEnemyDamage, [this](const ValueList& args, int32_t sender) {
    ApplyEnemyDamage(net::IntAt(args, 0), net::IntAt(args, 1, -1), sender);
  });
  v->OnMessage(kRemoveEnemy, [this](const ValueList& args, int32_t) {
    RemoveEnemy(!args.empty() && args[0].AsBool());
  });
  v->OnMessage(kSetEnemyCanBeEaten, [this](const ValueList& args, int32_t) {
    SetEnemyCanBeEaten(args.empty() || args[0].AsBool());
  });
}

void NetworkEnemy::Subscribe() {
  Enemy* e = enemy.Get();
  provoked_ = e->onProvoked.Add([this](VelPlayer& p, bool forced) { OnProvoked(p, forced); }, this);
  attack_ = e->onAttack.Add([this] { OnAttack(); }, this);
  endAttack_ = e->onEndAttack.Add(
      [this] {
        if (IsMine()) SendAll(kEndAttack);
      },
      this);
  becomeSafe_ = e->onBecomeSafe.Add(
      [this] {
        if (IsMine()) SendAll(kBecomeSafe);
      },
      this);
  applyDamage_ =
      e->onApplyDamage.Add([this](int32_t damage, int32_t id) { OnApplyDamage(damage, id); }, this);
  remove_ = e->onRemove.Add([this](bool isEaten) { OnRemove(isEaten); }, this);
}

void NetworkEnemy::OnDestroy() {
  if (Enemy* e = enemy.Get()) {
    e->onProvoked.Remove(provoked_);
    e->onAttack.Remove(attack_);
    e->onEndAttack.Remove(endAttack_);
    e->onBecomeSafe.Remove(becomeSafe_);
    e->onApplyDamage.Remove(applyDamage_);
    e->onRemove.Remove(remove_);
  }
  if (NetworkView* v = view.Get()) {
    v->onOwnershipChanged.Remove(ownership_);
    v->onState = {};
  }
}

void NetworkEnemy::SendAll(const char* name, ValueList args) {
  if (NetworkView* v = view.Get()) v->Send(name, MessageTarget::kAll, std::move(args));
}

void NetworkEnemy::SendDecided(const char* name, ValueList args) {
  // What changes whether the creature lives is applied by every copy, the sender's included,
  // as the room passes it on: a message the room turns down (its sender had just lost the
  // creature) then changes nothing anywhere.
  if (NetworkView* v = view.Get()) v->Send(name, MessageTarget::kAllViaServer, std::move(args));
}

void NetworkEnemy::CheckAndRequestOwnership() {
  NetworkView* v = view.Get();
  if (!v || v->isMine || !OnlineService::HasClient()) return;
  const float now = engine::Time::time();
  // The room turns down a second transfer of one view within its interval anyway.
  if (now - lastRequest_ < kRequestInterval) return;
  lastRequest_ = now;
  ++ownershipRequests;
  OnlineService::Client().RequestOwnership(v->viewId);
}

// [SECTION] The creature's events

void NetworkEnemy::OnProvoked(VelPlayer& player, bool isForced) {
  CheckAndRequestOwnership();
  // The sensing raises the event every step the cat stays near; one provocation is enough.
  if (provokePending_) return;
  provokePending_ = true;
  StartRoutine(ProvokeSoon(engine::Ref<VelPlayer>(&player), isForced));
}

engine::Routine NetworkEnemy::ProvokeSoon(engine::Ref<VelPlayer> player, bool isForced) {
  co_await engine::WaitSeconds(kOwnershipDelay);
  provokePending_ = false;
  if (Enemy* e = enemy.Get()) e->isControllable = IsMine();
  VelPlayer* p = player.Get();
  if (!IsMine() || !p) co_return;  // another client won the creature: its provocation stands
  auto* cat = p->GetComponent<NetworkCharacter>();
  if (!cat) co_return;
  SendAll(kProvoked, {Value(isForced), Value(cat->ViewIndex())});
}

void NetworkEnemy::OnAttack() {
  if (!IsMine()) return;
  Enemy* e = enemy.Get();
  // The contact that raises it lasts many steps; the room hears of the attack's start, and
  // the rest only turns the creature on this client, whose pose is streamed.
  if (e && e->State() == Constants::kEnemyAttacking) {
    if (auto* a = enemyActions.Get()) a->Attack();
    return;
  }
  // An attack that could not start (the cat cannot be hurt just now) is not retried every step.
  const float now = engine::Time::time();
  if (now - lastAttackSent_ < kRequestInterval) return;
  lastAttackSent_ = now;
  SendAll(kAttack);
}

void NetworkEnemy::OnApplyDamage(int32_t damage, int32_t playerId) {
  if (!IsAlive()) return;
  if (IsMine()) {
    SendDecided(kApplyEnemyDamage, {Value(damage), Value(playerId)});
    return;
  }
  // The hit of a cat fighting a creature another client holds: the creature is asked for, and
  // the hit lands once it comes, unless it is dead by then.
  CheckAndRequestOwnership();
  pendingHits_.push_back({damage, playerId, engine::Time::time() + kPendingSeconds});
}

void NetworkEnemy::OnRemove(bool isEaten) {
  if (IsMine()) {
    SendDecided(kRemoveEnemy, {Value(isEaten)});
    return;
  }
  CheckAndRequestOwnership();
  pendingRemove_ = isEaten;
  pendingRemoveUntil_ = engine::Time::time() + kPendingSeconds;
}

void NetworkEnemy::SetCanBeEaten(bool canBeEaten) {
  // The flag says whether a carcass is free for another cat to eat: it matters for a carcass
  // only, and an eaten one is gone.
  const Enemy* e = enemy.Get();
  if (!e || e->State() != Constants::kEnemyDead) return;
  StartRoutine(SendCanBeEatenSoon(canBeEaten));
}

engine::Routine NetworkEnemy::SendCanBeEatenSoon(bool canBeEaten) {
  co_await engine::WaitSeconds(kOwnershipDelay);
  if (IsMine()) SendAll(kSetEnemyCanBeEaten, {Value(canBeEaten)});
}

// [SECTION] The room's messages

void NetworkEnemy::Provoked(bool isForced, int32_t viewId) {
  NetworkCharacter* cat = CatOfView(viewId);
  // The cat may have left the room (or died) while the message was under way.
  if (!cat || !CatAlive(*cat)) return;
  if (auto* a = enemyActions.Get()) a->Provoked(*cat->player.Get(), isForced);
}

void NetworkEnemy::ApplyEnemyDamage(int32_t damage, int32_t playerId, int32_t sender) {
  EnemyActions* actions = enemyActions.Get();
  Enemy* e = enemy.Get();
  if (!actions || !e) return;
  // Only a cat of the sending client can have landed the hit, and it bites no harder than its
  // owner's attack allows; anything else is not a hit at all.
  NetworkCharacter* attacker = CatOfView(playerId);
  const NetworkView* attackerView = attacker ? attacker->view.Get() : nullptr;
  if (!attackerView || attackerView->owner != sender || damage <= 0) return;
  damage = std::min(damage, DamageCap(attacker->myAttack));
  NetworkCharacter* local = LocalCat();
  const bool canUpdateStats = local && local == attacker;
  const bool wasAlive = !e->IsDead();
  // A kill is the killer's: its health is refilled and the kill counted there alone.
  e->deathIsLocalKill = canUpdateStats;
  const bool dead = actions->ApplyDamage(damage, canUpdateStats);
  if (Enemy* still = enemy.Get()) still->deathIsLocalKill = true;
  // A hit that lands on a carcass (a late message, or two bites at once) kills nothing.
  if (canUpdateStats && dead && wasAlive) {
    ++rewardsPaid;
    local->UpdateScore(e->rewardValue);
  }
}

void NetworkEnemy::RemoveEnemy(bool isEaten) {
  if (!enemyActions) enemyActions = GetComponent<EnemyActions>();
  if (auto* a = enemyActions.Get()) a->Remove(isEaten);
}

void NetworkEnemy::SetEnemyCanBeEaten(bool canBeEaten) {
  if (auto* handle = GetComponent<EnemyEatTransform>()) handle->StoreCanBeEaten(canBeEaten);
}

// [SECTION] Ownership and the stream

void NetworkEnemy::OwnershipChanged(bool mine) {
  // Whoever holds the creature moves it; a copy that lost it must stop, or two clients would
  // steer it at once.
  if (Enemy* e = enemy.Get()) e->isControllable = mine;
  if (auto* body = GetComponent<engine::Rigidbody>()) {
    if (!mine && !body->isKinematic()) {
      body->SetIsKinematic(true);
      heldStill_ = true;
    } else if (mine && heldStill_) {
      heldStill_ = false;
      // Awake again under this client's physics; a carcass keeps its frozen constraints.
      if (enemy && enemy->State() != Constants::kEnemyEaten) body->SetIsKinematic(false);
    }
  }
  if (mine) {
    // The new owner speaks on its next beat, changed or not.
    sinceFrame_ = kQuietInterval;
    quietInterval_ = kFirstQuietInterval;
    FlushPending();
  }
}

void NetworkEnemy::FlushPending() {
  const float now = engine::Time::time();
  std::vector<PendingHit> hits;
  hits.swap(pendingHits_);
  for (const PendingHit& hit : hits) {
    if (hit.until < now || !IsAlive()) continue;
    SendDecided(kApplyEnemyDamage, {Value(hit.damage), Value(hit.playerId)});
  }
  if (pendingRemove_) {
    const bool isEaten = *pendingRemove_;
    pendingRemove_.reset();
    if (pendingRemoveUntil_ >= now) SendDecided(kRemoveEnemy, {Value(isEaten)});
  }
}

void NetworkEnemy::ReadState(const ValueList& state) {
  if (IsMine()) return;
  CreaturePose pose = streamed_;
  if (!ReadCreaturePose(state, pose)) return;
  ApplyPose(pose, /*snap=*/false);
}

void NetworkEnemy::ApplyPose(const CreaturePose& pose, bool snap) {
  hasStream_ = true;
  streamed_ = pose;
  realPosition = pose.position;
  realRotation = pose.rotation;
  if (!snap) return;
  // Met mid-match: it stands where the room has it, and is as alive as the room says.
  transform().SetPosition(realPosition);
  transform().SetRotation(realRotation);
  Enemy* e = enemy.Get();
  EnemyActions* actions = enemyActions.Get();
  if (!e || !actions || e->IsDead()) return;
  if (pose.health < e->health) {
    e->deathIsLocalKill = false;
    actions->ApplyDamage(e->health - std::max(pose.health, 0), false);
    if (Enemy* still = enemy.Get()) still->deathIsLocalKill = true;
  }
  if (pose.eaten && enemy && enemy->State() == Constants::kEnemyDead) actions->Remove(true);
}

void NetworkEnemy::WriteState() {
  Enemy* e = enemy.Get();
  NetworkView* v = view.Get();
  if (!e || !v) return;
  CreaturePose pose{transform().position(), transform().rotation(), e->IsDead() ? 0 : e->health,
                    e->State() == Constants::kEnemyEaten};
  const bool still = LooksTheSame(pose, lastSent_);
  if (still && sinceFrame_ < quietInterval_) return;
  quietInterval_ = still ? std::min(quietInterval_ * 2.f, kQuietInterval) : kFirstQuietInterval;
  sinceFrame_ = 0.f;
  lastSent_ = pose;
  v->SendState(WriteCreaturePose(pose));
}

void NetworkEnemy::Update() {
  if (!setUp_) return;
  NetworkView* v = view.Get();
  Enemy* e = enemy.Get();
  if (!v || !e) return;
  // The room may hand the creature over without a word to this view (the master left, and
  // the room's untaken objects are the new master's): the room client's answer is the truth.
  if (OnlineService::HasClient()) {
    const bool mine = OnlineService::Client().IsMine(v->viewId);
    if (mine != v->isMine) v->SetOwner(v->owner, mine);
  }
  if (!pendingHits_.empty() || pendingRemove_) {
    const float now = engine::Time::time();
    std::erase_if(pendingHits_, [now](const PendingHit& h) { return h.until < now; });
    if (pendingRemove_ && pendingRemoveUntil_ < now) pendingRemove_.reset();
  }
  if (v->isMine) {
    sinceFrame_ += engine::Time::unscaledDeltaTime();
    const int64_t beat = StreamBeat(kStreamInterval);
    if (beat != lastBeat_) {
      lastBeat_ = beat;
      WriteState();
    }
    return;
  }
  const Constants::EnemyState state = e->State();
  if (state == Constants::kEnemyDead || state == Constants::kEnemyEaten) return;
  if (hasStream_) {
    // The owner's stream says it died, and no message came: the room's word holds.
    if (streamed_.health <= 0) {
      streamSaysDeadFor_ += engine::Time::deltaTime();
      if (streamSaysDeadFor_ >= kReconcileSeconds) {
        streamSaysDeadFor_ = 0.f;
        ApplyPose(streamed_, /*snap=*/true);
        return;
      }
    } else {
      streamSaysDeadFor_ = 0.f;
    }
  }
  if (auto* body = GetComponent<engine::Rigidbody>(); body && !body->isKinematic()) {
    body->SetIsKinematic(true);
    heldStill_ = true;
  }
  const float t = std::clamp(engine::Time::deltaTime() * kFollowRate, 0.f, 1.f);
  transform().SetPosition(engine::Vector3::Lerp(transform().position(), realPosition, t));
  transform().SetRotation(engine::Quaternion::Lerp(transform().rotation(), realRotation, t));
}

}  // namespace game
