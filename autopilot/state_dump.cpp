/*
 * Builds one JSON object that describes the game at the moment of the call. Json() writes the keys
 * in a fixed order and passes the same JsonWriter to a helper for each section, so a helper must
 * write exactly one value, or null when the object it describes is missing. The data comes from
 * the shared game controller, searches of the scene, the static Controller getters and the
 * runner's own statistics.
 */
#include "autopilot/state_dump.h"

#include <map>
#include <string>

#include "autopilot/family_dump.h"
#include "autopilot/json_writer.h"
#include "autopilot/online_state.h"
#include "autopilot/quest_records.h"
#include "autopilot/session_runner.h"
#include "autopilot/state_hash.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/kits/sky_cycle.h"
#include "engine/time/time.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/character_editor.h"
#include "game/core/controller.h"
#include "game/core/game_controller.h"
#include "game/core/tutorial_controller.h"
#include "game/core/ui_controller.h"
#include "game/core/vel_slider.h"
#include "game/creatures/ambush_enemy.h"
#include "game/creatures/enemy.h"
#include "game/creatures/enemy_boss.h"
#include "game/creatures/enemy_clan_boss.h"
#include "game/cutscenes/cut_scene_controller.h"
#include "game/cutscenes/cutscene_manager.h"
#include "game/environment/sky_clock.h"
#include "game/online/online_record.h"
#include "game/player/effects_handler.h"
#include "game/player/vel_player.h"

namespace autopilot {
namespace {

using game::Constants;

// A missing meter gives null, which a reader can tell from an empty one.
void Fill(JsonWriter& json, const engine::Ref<game::VelSlider>& meter) {
  if (const game::VelSlider* m = meter.Get()) {
    json.Number(m->fill());
  } else {
    json.Null();
  }
}

// Null without a session or a cat. A cat without a HUD is still written: health, water, hunger and
// stamina are then null, while position, state and the other values stay.
void Player(JsonWriter& json, const game::GameController* session) {
  const game::VelPlayer* cat = session ? session->player.Get() : nullptr;
  if (!cat) {
    json.Null();
    return;
  }
  // session cannot be null here: without one, cat is null too and the function has returned.
  const game::UIController* hud = session->uiController.Get();
  const game::VelSlider* health = hud ? hud->healthSlider.Get() : nullptr;
  const engine::Vector3 at = cat->transform().position();
  json.BeginObject();
  json.Key("position").BeginArray().Number(at.x).Number(at.y).Number(at.z).EndArray();
  json.Key("yaw").Number(cat->transform().eulerAngles().y);
  json.Key("state").String(Constants::PlayerStateName(cat->State()));
  json.Key("health");
  // The conditional is used for its effect: either branch writes the one value the key needs.
  health ? json.Number(health->CurrentValue()) : json.Null();
  json.Key("healthMax");
  health ? json.Number(health->maxValue) : json.Null();
  json.Key("water");
  // Fill returns void, so the other branch is cast to void as well; a conditional with just one
  // void side does not compile.
  hud ? Fill(json, hud->waterSlider) : void(json.Null());
  json.Key("hunger");
  hud ? Fill(json, hud->hungerSlider) : void(json.Null());
  json.Key("stamina");
  // Stamina is shown by an Image and not a VelSlider, so Fill cannot write it.
  const engine::Image* stamina = hud ? hud->gameMenuStaminaSlider.Get() : nullptr;
  stamina ? json.Number(stamina->fillAmount()) : json.Null();
  json.Key("dead").Bool(cat->State() == Constants::kPlayerDead);
  json.Key("damageValue").Int(cat->DamageValue());
  json.Key("invincible").Bool(cat->isInvincible);
  json.EndObject();
}

// Takes no session: these values come from static getters and the loaded online record, so the
// section is written in a menu too.
void Store(JsonWriter& json) {
  using game::Controller;
  json.BeginObject();
  json.Key("balance").Int(Controller::GetCurrency());
  json.Key("total").Int(Controller::GetTotalCurrency());
  json.Key("level").Int(Controller::GetLevel());
  json.Key("strength").Int(Controller::GetStrength());
  json.Key("speed").Int(Controller::GetSpeed());
  json.Key("stamina").Int(Controller::GetStamina());
  json.Key("attack").Int(Controller::GetAttack());
  json.Key("strengthPrice").Int(Controller::GetStrengthUpgradePrice());
  json.Key("staminaPrice").Int(Controller::GetStaminaUpgradePrice());
  json.Key("attackPrice").Int(Controller::GetAttackUpgradePrice());
  json.Key("fireballs").Int(Controller::GetFireballs());
  json.Key("iceBalls").Int(Controller::GetIceBalls());
  json.Key("lightnings").Int(Controller::GetLightenings());
  json.Key("invincibilities").Int(Controller::GetInvincibilites());
  // The online record.
  const game::OnlineRecord online = game::OnlineRecord::Load();
  json.Key("onlineLastScore").Int(online.lastScore);
  json.Key("onlineBestScore").Int(online.bestScore);
  json.Key("onlineAllScores").Int(online.allScores);
  json.Key("onlineAverageScore").Int(online.averageScore);
  json.Key("onlineGames").Int(online.gameOverCount);
  json.Key("onlineVictories").Int(online.totalVictories);
  json.EndObject();
}

// Active and pooled cannot overlap, since the first skips free creatures and the second takes only
// free ones. A dead creature that is not free is in neither.
void Creatures(JsonWriter& json, engine::Runtime& runtime) {
  // In play: placed (not waiting in the pool) and not yet a carcass.
  int active = 0;
  int provoked = 0;
  // Sorted by kind, so the keys come out in the same order however the search lists the creatures.
  std::map<Constants::EnemyType, int> byKind;
  for (const game::Enemy* enemy : runtime.scene().FindObjectsOfType<game::Enemy>()) {
    if (enemy->IsFree() || enemy->IsDead()) continue;
    ++active;
    if (enemy->IsProvoked()) ++provoked;
    // Raised together with active, so the counts by kind add up to it: two creatures of one kind
    // and one of another give active 3 and the entries 2 and 1.
    ++byKind[enemy->Type()];
  }
  // Waiting in the spawner's pool: what later rounds can still place.
  int pooled = 0;
  for (const game::Enemy* enemy : runtime.scene().FindObjectsOfType<game::Enemy>(true)) {
    if (enemy->IsFree() && !enemy->isColliderTriggerEnemy) ++pooled;
  }
  int ambushers = 0;
  for (const game::AmbushEnemy* ambusher : runtime.scene().FindObjectsOfType<game::AmbushEnemy>()) {
    // Counts an AmbushEnemy only if it also has a living Enemy component. The same creature may be
    // in active too, so the two figures must not be added.
    if (const auto* enemy = ambusher->GetComponent<game::Enemy>(); enemy && !enemy->IsDead()) {
      ++ambushers;
    }
  }
  json.BeginObject();
  json.Key("active").Int(active);
  json.Key("provoked").Int(provoked);
  json.Key("ambushers").Int(ambushers);
  json.Key("pooled").Int(pooled);
  json.Key("byKind").BeginObject();
  for (const auto& [kind, count] : byKind) json.Key(Constants::EnemyTypeName(kind)).Int(count);
  json.EndObject();
  json.EndObject();
}

// Defeated: every boss, super boss and clan the store has on record. Alive: the bosses and clan
// leaders standing in the world now.
void Bosses(JsonWriter& json, engine::Runtime& runtime) {
  using game::Controller;
  json.BeginObject();
  json.Key("defeated").BeginArray();
  for (Constants::EnemyBossType type : Constants::AllBossTypes()) {
    if (type == Constants::kBossNone) continue;
    const std::string name(Constants::BossTypeName(type));
    // The two records are asked separately, so one type can appear twice, once under each prefix.
    // The alive list builds its names the same way, which lets a reader match the lists.
    if (Controller::IsBossKilled(type)) json.String("Boss_" + name);
    if (Controller::IsSuperBossKilled(type)) json.String("SuperBoss_" + name);
  }
  // Clans are numbered from 1, so this gives Clan_1 to Clan_4 at most.
  for (int32_t clan = 1; clan <= 4; ++clan) {
    if (Controller::IsEnemyClanKilled(clan)) json.String("Clan_" + std::to_string(clan));
  }
  json.EndArray();
  json.Key("alive").BeginArray();
  for (const game::EnemyBoss* boss : runtime.scene().FindObjectsOfType<game::EnemyBoss>()) {
    const auto* enemy = boss->GetComponent<game::Enemy>();
    // The boss component alone is not enough: its Enemy tells whether it is dead or still free,
    // and neither counts as alive.
    if (!enemy || enemy->IsDead() || enemy->IsFree()) continue;
    const std::string name(Constants::BossTypeName(boss->bossType));
    // A category other than kBossSuper gets the plain prefix.
    json.String((boss->bossCategory == Constants::kBossSuper ? "SuperBoss_" : "Boss_") + name);
  }
  for (const game::EnemyClanBoss* leader :
       runtime.scene().FindObjectsOfType<game::EnemyClanBoss>()) {
    const auto* enemy = leader->GetComponent<game::Enemy>();
    if (!enemy || enemy->IsDead() || enemy->IsFree()) continue;
    json.String("Clan_" + std::to_string(leader->enemyClanNumber));
  }
  json.EndArray();
  json.EndObject();
}

// Null unless the scene has a SkyClock with a cycle. Past that check clock is not null either,
// since cycle was reached through it.
void Sky(JsonWriter& json, engine::Runtime& runtime) {
  const auto* clock = runtime.scene().FindObjectOfType<game::SkyClock>();
  const engine::SkyCycle* cycle = clock ? clock->sky() : nullptr;
  if (!cycle) {
    json.Null();
    return;
  }
  const auto* effects = runtime.scene().FindObjectOfType<game::EffectsHandler>();
  // Rain is tested first and wins if both flags are set. Without an EffectsHandler the weather
  // reads clear.
  const char* weather = !effects             ? "clear"
                        : effects->isRaining ? "rain"
                        : effects->isSnowing ? "snow"
                                             : "clear";
  json.BeginObject();
  json.Key("hour").Number(cycle->hour());
  json.Key("day").Int(cycle->day());
  json.Key("isDay").Bool(cycle->IsDay());
  json.Key("preset").Int(clock->startPreset());
  json.Key("weather").String(weather);
  json.EndObject();
}

// Looks for the manager's current cutscene first, then its story cutscene, then the scripted
// scene. The first one found gives the name.
void Cutscene(JsonWriter& json, engine::Runtime& runtime) {
  const auto* manager = runtime.scene().FindObjectOfType<game::CutsceneManager>();
  const engine::Timeline* playing = nullptr;
  if (manager)
    playing = manager->CurrentCutscene() ? manager->CurrentCutscene() : manager->StoryCutscene();
  // The scripted story scene counts as playing too, under its own object's name.
  const game::CutSceneController* scripted = manager ? manager->scriptedScene.Get() : nullptr;
  // Dropped unless it is playing, so that below a non-null pointer is enough to mean playing.
  if (scripted && !scripted->Playing()) scripted = nullptr;
  json.BeginObject();
  // True exactly when the name below is not null, as both rest on the same two pointers.
  json.Key("playing").Bool(playing != nullptr || scripted != nullptr);
  json.Key("name");
  if (playing) {
    json.String(playing->gameObject().name);
  } else if (scripted) {
    json.String(scripted->gameObject().name);
  } else {
    json.Null();
  }
  json.EndObject();
}

// Null means there is no label. A hidden label gives an empty string, so text left in it is not
// reported as being on screen.
void Label(JsonWriter& json, const engine::Ref<engine::Text>& label) {
  const engine::Text* text = label.Get();
  if (!text) {
    json.Null();
    return;
  }
  json.String(text->IsVisible() ? text->text : "");
}

void Hud(JsonWriter& json, const game::GameController* session) {
  const game::UIController* hud = session ? session->uiController.Get() : nullptr;
  if (!hud) {
    json.Null();
    return;
  }
  json.BeginObject();
  json.Key("message");
  Label(json, hud->msgText);
  json.Key("help");
  Label(json, hud->helpText);
  json.EndObject();
}

/// The stored appearance of each character the editor dresses; the call sound is shared.
void Editor(JsonWriter& json) {
  using game::Controller;
  json.BeginArray();
  // An entry holds no number of its own: its place in the array is the character, starting at 0.
  for (int32_t character = 0; character < game::CharacterEditor::kCharacterCount; ++character) {
    json.BeginObject();
    json.Key("coat").Int(Controller::GetTextureIndex(character));
    json.Key("tattoo").Int(Controller::GetTatooIndex(character));
    json.Key("call").Int(Controller::GetCallSoundIndex());
    json.EndObject();
  }
  json.EndArray();
}

// A kind is listed only once it has a kill. The figures belong to the runner's SessionStats, so
// they run on when the game controller is replaced.
void Counters(JsonWriter& json, const SessionStats& stats) {
  json.BeginObject();
  json.Key("kills").BeginObject();
  for (const auto& [kind, count] : stats.killsByKind()) {
    json.Key(Constants::EnemyTypeName(kind)).Int(count);
  }
  json.EndObject();
  json.Key("meals").Int(stats.meals());
  json.Key("drinks").Int(stats.drinks());
  json.Key("deaths").Int(stats.deaths());
  json.EndObject();
}

// Null without a tutorial controller; an empty array when there is one but it lists no hints.
void Tutorial(JsonWriter& json, const game::GameController* session) {
  const game::TutorialController* tutorials = session ? session->tutorialController.Get() : nullptr;
  if (!tutorials) {
    json.Null();
    return;
  }
  json.BeginObject();
  json.Key("shown").BeginArray();
  for (const std::string& name : tutorials->ShownHints()) json.String(name);
  json.EndArray();
  json.EndObject();
}

}  // namespace

std::string StateDump::Json(SessionRunner& runner) {
  engine::Runtime& runtime = runner.runtime();
  const game::GameController* session = game::GameController::SharedController();
  JsonWriter json;
  json.BeginObject();
  json.Key("time").Number(runtime.clock().time);
  // Counts on while the game clock stands still: after 120 fixed frames at 60 fps it is 2,
  // whatever time says.
  json.Key("runTime").Number(runner.runTime());
  json.Key("frame").Int(runner.frames());
  json.Key("timeScale").Number(runtime.clock().timeScale);
  json.Key("state");
  // Null here marks a scene without a session; player, hud and tutorial are then null as well.
  session ? json.String(Constants::GameStateName(session->GameState())) : json.Null();
  json.Key("hash").String(StateHash::Hex(StateHash::Of(runtime)));
  json.Key("player");
  Player(json, session);
  json.Key("store");
  Store(json);
  json.Key("creatures");
  Creatures(json, runtime);
  json.Key("bosses");
  Bosses(json, runtime);
  json.Key("sky");
  Sky(json, runtime);
  json.Key("cutscene");
  Cutscene(json, runtime);
  json.Key("hud");
  Hud(json, session);
  json.Key("counters");
  Counters(json, runner.stats());
  json.Key("editor");
  Editor(json);
  json.Key("online");
  // This writer and the family, quests and magic ones below must also leave exactly one value
  // behind, or the next key would be misplaced.
  WriteOnlineState(json);
  json.Key("tutorial");
  Tutorial(json, session);
  json.Key("family");
  WriteFamily(json, runtime);
  json.Key("quests");
  WriteQuests(json);
  json.Key("magic");
  WriteMagic(json);
  json.EndObject();
  // Taken once the outer object is closed, so the text is a complete document.
  return json.text();
}

}  // namespace autopilot
