/*
 * Mirrors each player's cat across a room. The owner's local events become named messages on the
 * cat's view, and the handlers for those messages play the action through PlayerActions on the
 * clients that receive them. Hits are worked out only where the attacker is owned, then sent as
 * damage on the victim's view; the victim's owner applies it, announces a death, and the killer's
 * client adds the score. Beside the messages, the owner streams pose, speeds and health, which
 * copies store as a target and ease towards. Setup must come first, since it finds the components
 * and fills the fields the rest relies on.
 */
#include "game/online/network_character.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/anim/animator.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/kits/bar_widget.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/time/time.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/controller.h"
#include "game/core/game_controller.h"
#include "game/core/scene_contract.h"
#include "game/core/session_access.h"
#include "game/core/ui_controller.h"
#include "game/creatures/enemy.h"
#include "game/online/network_health.h"
#include "game/online/network_view.h"
#include "game/online/online_match_maker.h"
#include "game/online/scoring_controller.h"
#include "game/online/stream_clock.h"
#include "game/player/camera_movement.h"
#include "game/player/player_actions.h"
#include "game/player/survival_meters.h"
#include "game/player/vel_player.h"
#include "net/pose_codec.h"

namespace game {
namespace {

using net::MessageTarget;
using net::Value;
using net::ValueList;

// With this step the cap of 1.2 is reached at level 17: 1 + 16 * 0.0125 = 1.2.
constexpr float kScalePerLevel = 0.0125f;  // growth per level above the first
constexpr float kMaxScale = 1.2f;
constexpr float kKillScoreFactor = 1.5f;  // a kill is worth this many times the victim's health
constexpr float kLabelHeight = 2.9f;      // world units over the cat's root
// The stream frame: the pose, the two animator speeds in hundredths and the health in whole
// points, rounded up so a living cat never shows an empty bar. Small ints take one or two bytes
// on the wire where a float takes five.
constexpr float kSpeedSteps = 100.f;

// The messages of a player's view.
constexpr char kEnableTransformUpdate[] = "EnableTransformUpdate";
// Each name is used both to send and to register the handler, so clients that play together must
// agree on these strings.
constexpr char kStartJump[] = "StartJump";
constexpr char kStartAttack[] = "StartAttack";
constexpr char kDoDamage[] = "DoDamage";
constexpr char kMakePlayerDie[] = "MakePlayerDie";
constexpr char kApplyInvincibility[] = "ApplyInvincibility";
constexpr char kApplyLightening[] = "ApplyLightening";
constexpr char kApplyFireBall[] = "ApplyFireBall";
constexpr char kApplyFrostBall[] = "ApplyFrostBall";
constexpr char kStartPlayerDrink[] = "StartPlayerDrink";
constexpr char kEndPlayerDrink[] = "EndPlayerDrink";

// The rigidbody's object is tried first, because a collider may sit on a child of the body it
// moves; without a match there, the search goes up from the collider's own object.
NetworkCharacter* CharacterOf(engine::Collider& collider) {
  if (auto* body = collider.attachedRigidbody()) {
    if (auto* c = body->gameObject().GetComponent<NetworkCharacter>()) return c;
  }
  return collider.gameObject().GetComponentInParent<NetworkCharacter>();
}

Enemy* CreatureOf(engine::Collider& collider) {
  if (auto* body = collider.attachedRigidbody()) {
    if (auto* enemy = body->gameObject().GetComponent<Enemy>()) return enemy;
  }
  return collider.gameObject().GetComponentInParent<Enemy>();
}

}  // namespace

// The order here must match the index constants by which Setup reads the list back, on every
// client that creates the cat.
ValueList NetworkCharacter::InstantiationData(int32_t coat, int32_t tattoo, int32_t health,
                                              const std::string& name, int32_t attack,
                                              int32_t level) {
  return {Value(coat), Value(tattoo), Value(health), Value(name), Value(attack), Value(level)};
}

float NetworkCharacter::ScaleForLevel(int32_t level) {
  // Levels below 1 count as 1, so the scale never falls under 1. Level 5 gives 1 + 4 * 0.0125 =
  // 1.05.
  return std::min(kMaxScale, 1.f + static_cast<float>(std::max(level, 1) - 1) * kScalePerLevel);
}

bool NetworkCharacter::IsMine() const {
  const NetworkView* v = view.Get();
  return v && v->isMine;
}

int32_t NetworkCharacter::ViewIndex() const {
  const NetworkView* v = view.Get();
  // Without a view the index is -1, the same value that stands for "no attacker" in the damage and
  // death messages.
  return v ? v->ViewIndex() : -1;
}

bool NetworkCharacter::Dead() const {
  const VelPlayer* p = player.Get();
  // A cat without a player component counts as dead, so handlers that check this first can use the
  // player without a check of their own.
  return !p || p->State() == Constants::kPlayerDead;
}

float NetworkCharacter::CurrentHealth() const {
  const VelPlayer* p = player.Get();
  // The owner reads the live meter because ReadState ignores frames on the owner, which leaves its
  // streamedHealth at the starting value.
  if (IsMine() && p && p->survival) return p->survival->health.value();
  return streamedHealth;
}

void NetworkCharacter::SendAll(const char* name, ValueList args) {
  if (auto* v = view.Get()) v->Send(name, MessageTarget::kAll, std::move(args));
}

void NetworkCharacter::Setup() {
  if (setUp_) return;
  // Set before the components are checked, so a second call returns at once even if the first one
  // stopped at the error below.
  setUp_ = true;
  player = GetComponent<VelPlayer>();
  playerActions = GetComponent<PlayerActions>();
  NetworkView* v = view ? view.Get() : GetComponent<NetworkView>();
  view = v;
  VelPlayer* p = player.Get();
  if (!p || !playerActions || !v) {
    engine::Log::Error("NetworkCharacter",
                       "needs a VelPlayer, PlayerActions and NetworkView on its object");
    return;
  }
  const ValueList& data = v->instantiationData;
  p->UpdateMaterial(net::IntAt(data, kCoatIndex));
  p->UpdateTatoo(net::IntAt(data, kTattooIndex));
  myHealth = net::IntAt(data, kHealthIndex);
  playerName = net::StringAt(data, kNameIndex);
  myAttack = net::IntAt(data, kAttackIndex);
  myLevel = std::max(net::IntAt(data, kLevelIndex, 1), 1);
  // Until the first frame arrives, a copy reports its starting strength as its health and has its
  // present place as the target, so easing has no gap to close.
  streamedHealth = static_cast<float>(myHealth);
  realPosition = transform().position();
  realRotation = transform().rotation();
  if (playerName.empty()) playerName = "Cat " + std::to_string(v->owner);

  // Subscribing and registering use the player, the actions and the view without checking them;
  // the test above makes that valid.
  SubscribePlayerEvents();
  RegisterMessages();
  v->onState = [this](const ValueList& state) { ReadState(state); };
  v->onOwnershipChanged.Add([this](bool mine) { OwnershipChanged(mine); }, this);

  if (auto* label = nameText.Get()) label->text = playerName;
  if (GameController* session = GameController::SharedController()) {
    // Copies subscribe as well and Move filters by ownership, so a cat that changes owner needs no
    // new subscription.
    session->onMove.Add([this](engine::Vector2 axis) { Move(axis.x, axis.y); }, this);
  }
  // Called directly to apply the present ownership. It comes after the data is read because a
  // copy's health bar is started with myHealth.
  OwnershipChanged(v->isMine);

  if (v->isMine) {
    if (UIController* ui = Hud()) ui->InitializeHealth(static_cast<float>(myHealth));
    if (auto* matchMaker = OnlineMatchMaker::SharedInstance()) {
      gameEndSubscription_ = matchMaker->onGameEnd.Add([this] { OnGameEnd(); }, this);
    }
    engine::Camera* camera = engine::Camera::main();
    auto* movement = camera ? camera->gameObject().GetComponent<CameraMovement>() : nullptr;
    if (movement) {
      // The camera may finish its turn after this cat is gone, so the callback holds a Ref and
      // looks the cat up again instead of capturing a bare pointer.
      engine::Ref<NetworkCharacter> self = this;
      movement->Init(transform(), /*isOnline=*/true, [self] {
        if (auto* s = self.Get()) s->CameraRotationComplete();
      });
    } else {
      // With no camera movement to wait for, the cat is announced as ready at once; otherwise its
      // copies would never be allowed to follow the stream.
      CameraRotationComplete();
    }
  } else {
    // The copy's triggers sense carcasses and family for the local player only.
    for (engine::Collider* c : gameObject().GetComponentsInChildren<engine::Collider>(true)) {
      if (c->isTrigger()) c->gameObject().SetActive(false);
    }
  }
}

// Runs at setup and again whenever the view reports a new owner, so each switch is set for both
// cases and not just turned on.
void NetworkCharacter::OwnershipChanged(bool mine) {
  VelPlayer* p = player.Get();
  if (p) p->isControllable = mine;
  if (auto* listener = GetComponent<engine::AudioListener>()) listener->SetEnabled(mine);
  for (engine::Camera* camera : gameObject().GetComponentsInChildren<engine::Camera>(true)) {
    camera->SetEnabled(mine);
  }
  // A copy follows the stream, so the physics only carries the owner's cat.
  if (auto* body = GetComponent<engine::Rigidbody>()) body->SetIsKinematic(!mine);
  // The other players' cats are what a bite looks for.
  const int layer = mine ? layers::kPlayer : layers::kOnlineEnemy;
  gameObject().layer = layer;
  for (engine::Collider* c : gameObject().GetComponentsInChildren<engine::Collider>(true)) {
    // Trigger colliders on child objects keep their own layer; only the solid body moves between
    // the player and the enemy layer.
    if (!c->isTrigger()) c->gameObject().layer = layer;
  }
  NetworkHealth* health = networkHealth.Get();
  if (health) {
    if (engine::BarWidget* bar = health->energyBar.Get()) bar->gameObject().SetActive(!mine);
    if (!mine) health->Init(myHealth);
  }
  if (auto* label = nameText.Get()) label->gameObject().SetActive(!mine);
}

void NetworkCharacter::Start() {
  // The cat sized and biting as its owner's stats say, not as this client's.
  VelPlayer* p = player.Get();
  if (!p) return;
  // Depends on Setup having read the level and the attack; before that they hold their defaults of
  // 1 and 0.
  const float scale = ScaleForLevel(myLevel);
  transform().SetLocalScale({scale, scale, scale});
  p->damageValue = myAttack;
}

void NetworkCharacter::SubscribePlayerEvents() {
  VelPlayer* p = player.Get();
  deathSubscription_ = p->onDeath.Add([this](int32_t killer) { PlayerDeath(killer); }, this);
  // This and the subscriptions below only announce the action. The ownership check keeps copies
  // silent, so one action gives one message and not one from every client.
  p->onJump.Add(
      [this] {
        if (IsMine()) SendAll(kStartJump);
      },
      this);
  p->onAttack.Add(
      [this] {
        if (IsMine()) SendAll(kStartAttack);
      },
      this);
  p->onMagicInvincible.Add(
      [this] {
        if (!IsMine()) return;
        // Half the stamina points plus 4, cut to a whole number: 10 points give 9, and 11 points
        // give 9.5, sent as 9. The owner works it out, so the receivers need not know its stamina.
        const auto time =
            static_cast<int32_t>(static_cast<float>(Controller::GetStaminaPoints()) * 0.5f + 4.f);
        SendAll(kApplyInvincibility, {Value(time)});
      },
      this);
  p->onMagicLightening.Add(
      [this] {
        VelPlayer* cat = player.Get();
        if (!IsMine() || !cat) return;
        // Damage times stamina, then a quarter of it: 20 damage with 10 stamina points gives 200,
        // sent as 50.
        const int32_t product = cat->DamageValue() * Controller::GetStaminaPoints();
        SendAll(kApplyLightening,
                {Value(static_cast<int32_t>(static_cast<float>(product) * 0.25f))});
      },
      this);
  p->onMagicFireball.Add(
      [this] {
        if (IsMine() && player) SendAll(kApplyFireBall, {Value(player->DamageValue())});
      },
      this);
  p->onMagicFrostBall.Add(
      [this] {
        if (IsMine() && player) SendAll(kApplyFrostBall, {Value(player->DamageValue())});
      },
      this);
  p->onStartDrink.Add(
      [this](bool playEatSound) {
        if (IsMine()) SendAll(kStartPlayerDrink, {Value(playEatSound)});
      },
      this);
  p->onEndDrink.Add(
      [this] {
        if (IsMine()) SendAll(kEndPlayerDrink);
      },
      this);
}

void NetworkCharacter::RegisterMessages() {
  NetworkView* v = view.Get();
  // Opens the gate for easing: until this message arrives, Update leaves a copy where it stands,
  // whatever the stream says.
  v->OnMessage(kEnableTransformUpdate, [this](const ValueList&, int32_t) {
    canUpdateTransform = true;
    if (auto* actions = playerActions.Get()) actions->CameraRotationComplete();
  });
  v->OnMessage(kStartJump, [this](const ValueList&, int32_t) {
    if (!Dead()) playerActions->Jump();
  });
  v->OnMessage(kStartAttack, [this](const ValueList&, int32_t) {
    if (Dead()) return;
    std::vector<engine::Collider*> hits = playerActions->Attack();
    // Every client plays the bite; only the attacker's own client looks for whom it hurt.
    if (IsMine()) ApplyDamageToColliders(hits, player->DamageValue() / 4);
  });
  v->OnMessage(kDoDamage, [this](const ValueList& args, int32_t) {
    DoDamage(net::IntAt(args, 0), net::IntAt(args, 1, -1));
  });
  v->OnMessage(kMakePlayerDie, [this](const ValueList& args, int32_t) {
    MakePlayerDie(net::IntAt(args, 0), net::IntAt(args, 1, -1));
  });
  v->OnMessage(kApplyInvincibility, [this](const ValueList& args, int32_t) {
    if (!Dead()) playerActions->MagicInvincible(net::IntAt(args, 0));
  });
  // A spell hurts only through its caster's own client: copies play it and nothing more.
  auto hitHandler = [this]() -> PlayerActions::HitHandler {
    if (!IsMine()) return {};
    engine::Ref<NetworkCharacter> self = this;
    return [self](const std::vector<engine::Collider*>& hits, int32_t damage) {
      if (auto* s = self.Get()) s->ApplyDamageToColliders(hits, damage);
    };
  };
  v->OnMessage(kApplyLightening, [this, hitHandler](const ValueList& args, int32_t) {
    if (Dead()) return;
    playerActions->MagicLightening(net::IntAt(args, 0));
    playerActions->onApplyThunderEffect = hitHandler();
  });
  v->OnMessage(kApplyFireBall, [this, hitHandler](const ValueList& args, int32_t) {
    if (Dead()) return;
    playerActions->MagicFireBall(net::IntAt(args, 0));
    playerActions->onApplyFireBallEffect = hitHandler();
  });
  v->OnMessage(kApplyFrostBall, [this, hitHandler](const ValueList& args, int32_t) {
    if (Dead()) return;
    playerActions->MagicFrostBall(net::IntAt(args, 0));
    playerActions->onApplyFrostBallEffect = hitHandler();
  });
  v->OnMessage(kStartPlayerDrink, [this](const ValueList& args, int32_t) {
    // An empty argument list is ignored, because the first argument is read without a further
    // check.
    if (!args.empty()) playerActions->StartDrink(args[0].AsBool());
  });
  v->OnMessage(kEndPlayerDrink, [this](const ValueList&, int32_t) { playerActions->EndDrink(); });
}

void NetworkCharacter::Move(float x, float y) {
  if (!IsMine()) return;
  if (auto* actions = playerActions.Get()) actions->Move(x, y);
}

void NetworkCharacter::ApplyDamageToColliders(const std::vector<engine::Collider*>& hitColliders,
                                              int32_t damage) {
  // Each creature and each cat is hurt once, however many of its colliders were in reach; the
  // sensing spheres of a cat are not its body.
  std::unordered_set<const void*> done;
  std::vector<engine::Ref<Enemy>> creatures;
  std::vector<engine::Ref<NetworkCharacter>> cats;
  // Targets are gathered before any is hurt. Three solid colliders of one cat in reach add it
  // once, so it gets one damage message and not three.
  for (engine::Collider* collider : hitColliders) {
    if (!collider || collider->isTrigger()) continue;
    if (Enemy* enemy = CreatureOf(*collider)) {
      if (enemy->State() != Constants::kEnemyDead && done.insert(enemy).second) {
        creatures.emplace_back(enemy);
      }
      // A collider that belongs to a creature is never tried as a cat, even when that creature is
      // dead and was not added.
      continue;
    }
    NetworkCharacter* other = CharacterOf(*collider);
    // Besides the object itself, a cat with the same view index is left out, so an attack cannot
    // come back to its own sender.
    if (other && other != this && other->ViewIndex() != ViewIndex() && done.insert(other).second) {
      cats.emplace_back(other);
    }
  }
  for (const auto& creature : creatures) {
    // The Ref is looked up again because an earlier hit in this loop may have removed a later
    // target.
    if (Enemy* enemy = creature.Get()) enemy->ApplyDamage(damage, ViewIndex());
  }
  for (const auto& cat : cats) {
    if (NetworkCharacter* other = cat.Get()) AttackPlayer(*other, damage);
  }
}

void NetworkCharacter::AttackPlayer(NetworkCharacter& target, int32_t damageValue) {
  if (target.Dead() || &target == this) return;
  if (auto* targetView = target.view.Get()) {
    // Sent on the target's view, not the attacker's, so the handler runs on the victim's cat on
    // each receiving client. The attacker's index goes along so a kill can be credited.
    targetView->Send(kDoDamage, MessageTarget::kAllViaServer,
                     {Value(damageValue), Value(ViewIndex())});
  }
}

void NetworkCharacter::CreatureHit(int32_t damageValue) {
  if (!IsMine() || Dead()) return;
  if (auto* v = view.Get()) {
    // Only half of a creature's damage goes out, rounded down: 15 becomes 7. Sending this cat's
    // own index as the attacker is how DoDamage recognises a creature's bite.
    v->Send(kDoDamage, MessageTarget::kAllViaServer, {Value(damageValue / 2), Value(ViewIndex())});
  }
}

// Runs on the victim's cat on each client that gets the message, but only the owner takes health
// off. Copies play the reaction and learn the new health from the stream, so damage is not counted
// twice.
void NetworkCharacter::DoDamage(int32_t damageValue, int32_t attackerId) {
  if (Dead()) return;
  VelPlayer* p = player.Get();
  if (!IsMine()) {
    p->TakeDamage();  // the hit reaction; the owner's stream brings the health
    return;
  }
  // A bite from a cat this client has seen die was its last before dying: it does not land.
  if (OnlineMatchMaker* matchMaker = OnlineMatchMaker::SharedInstance()) {
    NetworkCharacter* attacker = matchMaker->FindCharacter(attackerId);
    if (attacker && attacker != this && attacker->Dead()) return;
  }
  p->ApplyDamage(damageValue, /*isMultiplayerAttack=*/true);
  // A creature's bite comes with this cat's own id: it leaves nobody to credit.
  OnlineMatchMaker::localPlayerAttackerId = attackerId == ViewIndex() ? -1 : attackerId;
}

void NetworkCharacter::PlayerDeath(int32_t killingId) {
  // Unsubscribed before anything else, so one life announces at most one death from here.
  if (auto* p = player.Get()) p->onDeath.Remove(deathSubscription_);
  deathSubscription_ = {};
  if (!IsMine()) return;
  if (auto* matchMaker = OnlineMatchMaker::SharedInstance()) matchMaker->won = false;
  if (auto& record = OnlineMatchMaker::lastMatch) record->won = false;
  // The victim's starting strength sets the worth of the kill, not the health it had left: a
  // strength of 30 gives 45.
  const auto scoreToAdd = static_cast<int32_t>(static_cast<float>(myHealth) * kKillScoreFactor);
  SendAll(kMakePlayerDie, {Value(scoreToAdd), Value(killingId)});
}

void NetworkCharacter::MakePlayerDie(int32_t /*scoreToAdd*/, int32_t killingId) {
  // A cat already dead skips all that follows, including the score for its killer.
  if (Dead()) return;
  playerActions->PlayerDeath();
  if (NetworkHealth* health = networkHealth.Get()) {
    if (auto* bar = health->energyBar.Get()) bar->gameObject().SetActive(false);
  }
  OnlineMatchMaker* matchMaker = OnlineMatchMaker::SharedInstance();
  NetworkCharacter* local = matchMaker ? matchMaker->localCharacter.Get() : nullptr;
  // The killer's client scores the kill, by the victim's health as this client was told it at
  // the victim's creation; a cat never scores its own death.
  if (local && killingId >= 0 && killingId == local->ViewIndex() && local != this) {
    local->UpdateScore(static_cast<int32_t>(static_cast<float>(myHealth) * kKillScoreFactor));
  }
}

void NetworkCharacter::UpdateScore(int32_t scoreToAdd) {
  if (!IsMine()) return;
  myScore += scoreToAdd;
  // The record and the HUD are given the running total, not the points just added, so calling this
  // with several kills in turn keeps all three in step.
  if (auto& record = OnlineMatchMaker::lastMatch) record->score = myScore;
  if (UIController* ui = Hud()) ui->UpdateScore(myScore);
}

void NetworkCharacter::OnGameEnd() {
  if (auto* matchMaker = OnlineMatchMaker::SharedInstance()) {
    // The subscription is removed before the score is submitted, so a later game end does not
    // submit it again through this cat.
    matchMaker->onGameEnd.Remove(gameEndSubscription_);
  }
  gameEndSubscription_ = {};
  engine::Log::Info("NetworkCharacter", "match score " + std::to_string(myScore));
  ScoringController::SubmitScore(myScore);
}

void NetworkCharacter::LeaveRoom() {
  if (auto* matchMaker = OnlineMatchMaker::SharedInstance()) matchMaker->LeaveRoom();
}

void NetworkCharacter::CameraRotationComplete() {
  // Only the owner may announce this. The message carries no arguments, as its arrival alone lets
  // the copies move.
  if (auto* v = view.Get(); v && v->isMine) {
    v->Send(kEnableTransformUpdate, MessageTarget::kAllViaServer, {});
  }
}

void NetworkCharacter::WriteState() {
  VelPlayer* p = player.Get();
  NetworkView* v = view.Get();
  if (!p || !v) return;
  const engine::Vector3 at = transform().position();
  const engine::Quaternion facing = transform().rotation();
  engine::Animator* animator = p->animator();
  const float speedX = animator ? animator->GetFloat(anim::kSpeedX) : 0.f;
  const float speedY = animator ? animator->GetFloat(anim::kSpeedY) : 0.f;
  const float health = CurrentHealth();
  net::Pose pose;
  pose.position = net::Vec3{at.x, at.y, at.z};
  pose.rotation = net::Quat{facing.x, facing.y, facing.z, facing.w};
  // Rounds to the nearest hundredth: a speed of 0.437 is sent as 44 and read back as 0.44.
  auto steps = [](float v) { return Value(static_cast<int32_t>(std::lround(v * kSpeedSteps))); };
  // ReadState picks these values by position, 0 to 3, so the order must change in both places
  // together. Health is held at 0 or above and rounded up: 0.3 is sent as 1, and -2 as 0.
  v->SendState({Value(pose), steps(speedX), steps(speedY),
                Value(static_cast<int32_t>(std::ceil(std::max(health, 0.f))))});
}

void NetworkCharacter::ReadState(const ValueList& state) {
  if (IsMine()) return;
  const bool first = !hasStream_;
  hasStream_ = true;
  // A frame without a pose keeps the last target, so the copy goes on easing towards the last
  // known place.
  if (const net::Pose* pose = net::PoseAt(state, 0)) {
    realPosition = {pose->position.x, pose->position.y, pose->position.z};
    const net::Quat q = pose->rotation;
    realRotation = engine::Quaternion{q.x, q.y, q.z, q.w};
  }
  VelPlayer* p = player.Get();
  engine::Animator* animator = p ? p->animator() : nullptr;
  // A dead copy keeps its animator speeds, so frames that still arrive do not set its legs moving.
  if (animator && !Dead()) {
    animator->SetFloat(anim::kSpeedX, net::FloatAt(state, 1) / kSpeedSteps);
    animator->SetFloat(anim::kSpeedY, net::FloatAt(state, 2) / kSpeedSteps);
  }
  // The last health is the fallback, so a frame without one does not empty the bar.
  streamedHealth = net::FloatAt(state, 3, streamedHealth);
  if (NetworkHealth* health = networkHealth.Get()) {
    health->SetCurrentValue(static_cast<int32_t>(streamedHealth));
  }
  // Only the first frame may jump; later ones just move the target and leave the motion to Update.
  if (first && canUpdateTransform) {
    // A cat met mid-match starts where it is, not at its spawn point.
    transform().SetPosition(realPosition);
    transform().SetRotation(realRotation);
  }
}

void NetworkCharacter::Update() {
  if (IsMine()) {
    // On the client's stream beat, so the cat's frame shares a batch with its creatures'.
    const int64_t beat = StreamBeat(kStreamInterval);
    // Several game frames can fall within one beat, and the state is written only in the first of
    // them.
    if (beat != lastBeat_) {
      lastBeat_ = beat;
      WriteState();
    }
    return;
  }
  if (!canUpdateTransform || Dead()) return;
  // The share of the gap closed this frame: 0.02 seconds gives 0.1. Frames longer than 0.2 seconds
  // are held at 1, so the copy lands on the target and does not shoot past it.
  const float t = std::clamp(engine::Time::deltaTime() * kFollowRate, 0.f, 1.f);
  transform().SetPosition(engine::Vector3::Lerp(transform().position(), realPosition, t));
  transform().SetRotation(engine::Quaternion::Lerp(transform().rotation(), realRotation, t));
}

void NetworkCharacter::LateUpdate() {
  engine::Text* label = nameText.Get();
  if (!label || IsMine()) return;
  engine::Camera* camera = engine::Camera::main();
  engine::RectTransform* rect = label->rectTransform();
  if (!camera || !rect) return;
  const engine::Vector3 head = transform().position() + engine::Vector3{0.f, kLabelHeight, 0.f};
  const engine::Vector3 viewport = camera->WorldToViewportPoint(head);
  // A point behind the camera can still project inside the screen, hence the depth test. The
  // margin of a tenth on each side keeps a name from vanishing while part of it is still visible.
  const bool inView = viewport.z > 0.f && viewport.x > -0.1f && viewport.x < 1.1f &&
                      viewport.y > -0.1f && viewport.y < 1.1f;
  label->gameObject().SetActive(inView);
  if (!inView) return;
  // Both anchors take the viewport fraction, so the label is pinned to that point of its parent
  // without a conversion to pixels; the zero offset then removes any earlier shift.
  rect->SetAnchors({viewport.x, viewport.y}, {viewport.x, viewport.y});
  rect->SetAnchoredPosition({0.f, 0.f});
}

void NetworkCharacter::OnDestroy() {
  // The label has a game object of its own, so it is destroyed here explicitly.
  if (auto* label = nameText.Get()) engine::Destroy(label->gameObject());
  if (auto* matchMaker = OnlineMatchMaker::SharedInstance()) {
    // Cleared only when it points at this cat, so the end of a copy does not drop the local
    // player's reference.
    if (matchMaker->localCharacter.Get() == this) matchMaker->localCharacter.Reset();
  }
}

}  // namespace game
