#include "world/scenes/game_play_scene.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/kits/joystick.h"
#include "engine/kits/mini_map.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_factory.h"
#include "game/core/game_controller.h"
#include "game/core/gameplay_click_handler.h"
#include "game/core/player_spawn_point.h"
#include "game/core/sound_manager.h"
#include "game/core/ui_controller.h"
#include "game/core/vel_slider.h"
#include "game/creatures/enemy_generator.h"
#include "game/player/camera_movement.h"
#include "game/player/effects_handler.h"
#include "game/player/smooth_follow.h"
#include "world/audio/sound_bank.h"
#include "world/scenes/game_world.h"
#include "world/scenes/hud_controls.h"
#include "world/scenes/menu_layer.h"
#include "world/scenes/scene_contract.h"
#include "world/scenes/sponsor_card.h"
#include "world/scenes/world_builder.h"
#include "world/templates/creature_templates.h"
#include "world/templates/magic_templates.h"
#include "world/templates/player_template.h"

namespace world {
namespace {

constexpr int kIgnoreRaycastLayer = 2;

// [SECTION] HUD widgets

engine::RectTransform& Place(engine::GameObject& object, engine::Vector2 anchor,
                             engine::Vector2 position) {
  engine::RectTransform& rect = *engine::RectTransform::Of(object);
  rect.SetAnchors(anchor, anchor);
  rect.SetAnchoredPosition(position);
  return rect;
}

engine::GameObject& Layer(std::string name, engine::Transform& parent) {
  engine::GameObject& layer = engine::CreateUiObject(std::move(name), parent);
  engine::RectTransform::Of(layer)->StretchToParent();
  return layer;
}

engine::Text& Label(std::string name, engine::Transform& parent, engine::Vector2 anchor,
                    engine::Vector2 position, engine::Vector2 size, int fontSize) {
  engine::GameObject& object = engine::CreateUiObject(std::move(name), parent, size);
  Place(object, anchor, position);
  auto& text = object.AddComponent<engine::Text>();
  text.fontSize = fontSize;
  text.alignment = engine::TextAnchor::kMiddleCenter;
  text.raycastTarget = false;
  return text;
}

engine::Button& MakeButton(std::string name, engine::Transform& parent, engine::Vector2 anchor,
                           engine::Vector2 position, engine::Vector2 size = {140.f, 140.f}) {
  engine::GameObject& object = engine::CreateUiObject(name, parent, size);
  Place(object, anchor, position);
  object.AddComponent<engine::Image>().sprite = name;
  return object.AddComponent<engine::Button>();
}

engine::Image& Bar(std::string name, engine::Transform& parent, engine::Vector2 position,
                   engine::Color color) {
  engine::GameObject& object = engine::CreateUiObject(std::move(name), parent, {360.f, 32.f});
  Place(object, {0.f, 1.f}, position);
  auto& image = object.AddComponent<engine::Image>();
  image.type = engine::Image::Type::kFilled;
  image.color = color;
  image.raycastTarget = false;
  return image;
}

// A bar with a sprite is drawn as a meter: its track always shows, with the meter's icon.
engine::Image& NamedBar(std::string name, engine::Transform& parent, engine::Vector2 position,
                        engine::Color color) {
  engine::Image& bar = Bar(name, parent, position, color);
  bar.sprite = std::move(name);
  return bar;
}

game::VelSlider& Meter(std::string name, engine::Transform& parent, engine::Vector2 position,
                       engine::Color color) {
  return NamedBar(std::move(name), parent, position, color)
      .gameObject()
      .AddComponent<game::VelSlider>();
}

struct Hud {
  game::UIController* ui = nullptr;
  engine::GameObject* menuUI = nullptr;
  engine::GameObject* gameUI = nullptr;
  engine::GameObject* defaultUI = nullptr;
  engine::GameObject* miniMap = nullptr;
  engine::GameObject* fullMiniMap = nullptr;
  engine::Toggle* mapToggle = nullptr;
  engine::Joystick* joystick = nullptr;
  engine::RectTransform* restartButton = nullptr;
  engine::RectTransform* moreGamesButton = nullptr;
  engine::RectTransform* resetBossesButton = nullptr;
  std::vector<engine::Button*> menuButtons;
};

Hud BuildHud(engine::Scene& scene) {
  Hud hud;
  engine::GameObject& canvas = engine::CreateCanvas("HUDCanvas");
  engine::Transform& root = canvas.transform();
  // The HUD controller is created first: it sets up the store and the bars before any other
  // start-up step of the scene.
  auto& ui = canvas.AddComponent<game::UIController>();
  hud.ui = &ui;

  engine::GameObject& defaultUI = Layer("defaultUI", root);
  engine::GameObject& gameUI = Layer("gameUI", defaultUI.transform());
  engine::GameObject& mapUI = Layer("mapUI", defaultUI.transform());
  engine::GameObject& menuUI = Layer("menuUI", root);
  hud.defaultUI = &defaultUI;
  hud.gameUI = &gameUI;
  hud.menuUI = &menuUI;
  ui.gameUIObj = &gameUI;
  ui.mapUIObj = &mapUI;
  ui.menuUIObj = &menuUI;
  engine::Transform& game = gameUI.transform();

  const engine::Vector2 topLeft{0.f, 1.f};
  const engine::Vector2 topRight{1.f, 1.f};
  const engine::Vector2 bottomRight{1.f, 0.f};
  const engine::Vector2 top{0.5f, 1.f};
  const engine::Vector2 centre{0.5f, 0.5f};

  ui.healthSlider = &Meter("healthSlider", game, {220.f, -40.f}, {0.85f, 0.2f, 0.2f});
  ui.waterSlider = &Meter("waterSlider", game, {220.f, -80.f}, {0.2f, 0.5f, 0.95f});
  ui.hungerSlider = &Meter("hungerSlider", game, {220.f, -120.f}, {0.9f, 0.6f, 0.2f});
  ui.gameMenuStaminaSlider =
      &NamedBar("gameMenuStaminaSlider", game, {220.f, -160.f}, {0.3f, 0.85f, 0.3f});
  engine::Image& eatBar = Bar("eatProgressBar", game, {0.f, 0.f}, {0.95f, 0.85f, 0.3f});
  Place(eatBar.gameObject(), centre, {0.f, -200.f});
  eatBar.SetFillAmount(0.f);
  ui.eatProgressBar = &eatBar;

  ui.msgText = &Label("msgText", game, centre, {0.f, 220.f}, {1200.f, 160.f}, 48);
  ui.helpText = &Label("helpText", game, centre, {0.f, 100.f}, {1000.f, 80.f}, 36);
  ui.currencyText = &Label("currencyText", game, topRight, {-200.f, -40.f}, {300.f, 50.f}, 30);
  ui.levelTextsGameplay.emplace_back(
      &Label("levelText", game, topRight, {-400.f, -40.f}, {80.f, 50.f}, 30));
  engine::Image& levelBar = NamedBar("levelProgressSlider", game, {0.f, 0.f}, {0.95f, 0.8f, 0.2f});
  Place(levelBar.gameObject(), topRight, {-200.f, -80.f});
  ui.levelProgressSlider = &levelBar;
  ui.scoreText = &Label("scoreText", game, top, {0.f, -40.f}, {400.f, 50.f}, 34);

  ui.drinkButton = &MakeButton("drinkButton", game, bottomRight, {-420.f, 320.f});
  ui.eatButton = &MakeButton("eatButton", game, bottomRight, {-420.f, 320.f});
  ui.pickUpButton = &MakeButton("pickUpButton", game, bottomRight, {-580.f, 320.f});
  ui.dropButton = &MakeButton("dropButton", game, bottomRight, {-580.f, 320.f});
  ui.callButton = &MakeButton("callButton", game, bottomRight, {-260.f, 480.f});
  ui.gameQuitButton = &MakeButton("gameQuitButton", game, topRight, {-60.f, -160.f}, {80.f, 80.f});
  ui.chatButton = &MakeButton("chatButton", game, topRight, {-160.f, -160.f}, {80.f, 80.f});
  ui.invincibilityButton = &MakeButton("invincibilityButton", game, bottomRight, {-100.f, 640.f});
  ui.iceBallButton = &MakeButton("iceBallButton", game, bottomRight, {-100.f, 800.f});
  ui.fireballButton = &MakeButton("fireballButton", game, bottomRight, {-260.f, 800.f});
  ui.lighteningButton = &MakeButton("lighteningButton", game, bottomRight, {-420.f, 800.f});
  hud.menuButtons.push_back(&MakeButton("menuButton", game, topLeft, {60.f, -220.f}, {80.f, 80.f}));
  hud.menuButtons.push_back(&MakeButton("mapButton", game, topLeft, {160.f, -220.f}, {80.f, 80.f}));

  engine::GameObject& stickArea = engine::CreateUiObject("joystickArea", game, {420.f, 420.f});
  Place(stickArea, {0.f, 0.f}, {260.f, 260.f});
  hud.joystick = &engine::Joystick::Create("joystick", stickArea.transform());

  engine::GameObject& miniMap =
      engine::CreateUiObject("miniMap", mapUI.transform(), {280.f, 280.f});
  Place(miniMap, topLeft, {160.f, -420.f});  // below the menu and map buttons
  miniMap.AddComponent<engine::Image>().sprite = "miniMap";
  miniMap.AddComponent<engine::MiniMap>();
  miniMap.SetActive(false);  // shown once the world has loaded
  hud.miniMap = &miniMap;

  // The menu layer shows over everything at scene start.
  engine::Transform& menu = menuUI.transform();
  engine::GameObject& fullMap = engine::CreateUiObject("fullMiniMap", menu, {1200.f, 900.f});
  fullMap.AddComponent<engine::Image>().sprite = "fullMiniMap";
  fullMap.SetActive(false);
  hud.fullMiniMap = &fullMap;
  engine::GameObject& toggleObject = engine::CreateUiObject("mapToggle", menu, {160.f, 80.f});
  Place(toggleObject, topLeft, {120.f, -60.f});
  toggleObject.AddComponent<engine::Image>().sprite = "mapToggle";
  hud.mapToggle = &toggleObject.AddComponent<engine::Toggle>();

  engine::GameObject& gameOver = Layer("gameOverItems", root);
  // Dims the world and the HUD under the game-over message; pointers pass to the buttons.
  auto& dim = gameOver.AddComponent<engine::Image>();
  dim.sprite = gameOver.name;
  dim.color = {0.05f, 0.02f, 0.02f, 0.6f};
  dim.raycastTarget = false;
  ui.gameOverItems = &gameOver;
  ui.gameOverMessageText = &Label("gameOverMessageText", gameOver.transform(), centre, {0.f, 200.f},
                                  {1000.f, 120.f}, 64);
  ui.gameOverMessageText->text = "Game Over";
  hud.restartButton = engine::RectTransform::Of(
      MakeButton("restartButton", gameOver.transform(), centre, {0.f, -100.f}, {300.f, 100.f})
          .gameObject());
  hud.moreGamesButton = engine::RectTransform::Of(
      MakeButton("moreGamesButton", gameOver.transform(), centre, {-340.f, -100.f}, {300.f, 100.f})
          .gameObject());
  hud.resetBossesButton = engine::RectTransform::Of(
      MakeButton("resetBossesButton", gameOver.transform(), centre, {340.f, -100.f}, {300.f, 100.f})
          .gameObject());
  const std::pair<engine::RectTransform*, const char*> titles[] = {
      {hud.restartButton, "Play again"},
      {hud.moreGamesButton, "More games"},
      {hud.resetBossesButton, "Reset bosses"}};
  for (const auto& [button, title] : titles) {
    // The icon takes the button's left end.
    Label(button->gameObject().name + "Text", button->transform(), centre, {34.f, 0.f},
          {220.f, 80.f}, 32)
        .text = title;
  }
  gameOver.SetActive(false);

  engine::GameObject& chat = Layer("chatPanel", root);
  ui.chatPanel = &chat;
  (void)scene;
  return hud;
}

// The context, magic and menu buttons of the HUD go through the scene's click handler.
void WireButtons(const Hud& hud) {
  using H = game::GameplayClickHandler;
  game::UIController& ui = *hud.ui;
  ui.drinkButton->onPress.Add(ToClickHandler(&H::DrinkButtonPressed));
  ui.drinkButton->onRelease.Add(ToClickHandler(&H::DrinkButtonReleased));
  ui.eatButton->onPress.Add(ToClickHandler(&H::EnemyEatPressed));
  ui.eatButton->onRelease.Add(ToClickHandler(&H::EnemyEatReleased));
  ui.pickUpButton->onClick.Add(ToClickHandler(&H::PickUpPressed));
  ui.dropButton->onClick.Add(ToClickHandler(&H::DropDownPressed));
  ui.chatButton->onClick.Add(ToClickHandler(&H::OnChatPressed));
  ui.callButton->onClick.Add(ToClickHandler(&H::CallClicked));
  ui.invincibilityButton->onClick.Add(ToClickHandler(&H::InvincibilityPressed));
  ui.iceBallButton->onClick.Add(ToClickHandler(&H::IceBallPressed));
  ui.fireballButton->onClick.Add(ToClickHandler(&H::FireballPressed));
  ui.lighteningButton->onClick.Add(ToClickHandler(&H::LighteningPressed));
  hud.menuButtons[0]->onClick.Add(ToClickHandler(&H::MenuPressed));
  hud.menuButtons[1]->onClick.Add(ToClickHandler(&H::OnMapPressed));
  hud.restartButton->gameObject().GetComponent<engine::Button>()->onClick.Add(
      ToClickHandler([](H& h) { h.RestartClicked("gameOver"); }));
}

void BuildGamePlayScene(engine::Scene& scene, std::shared_ptr<const GameWorld> world) {
  RegisterLayers();
  GameWorld::SetActive(world);
  Hud hud = BuildHud(scene);

  std::vector<engine::Ref<game::PlayerSpawnPoint>> spawnPoints = WorldBuilder::Build(scene, *world);

  engine::GameObject& sun = scene.CreateObject("Directional Light");
  sun.transform().SetRotation(engine::Quaternion::Euler(50.f, -30.f, 0.f));
  auto& light = sun.AddComponent<engine::Light>();
  light.type = engine::LightType::kDirectional;
  light.shadows = engine::LightShadows::kSoft;

  engine::GameObject& cameraObject = scene.CreateObject("Main Camera");
  cameraObject.tag = std::string(tags::kMainCamera);
  cameraObject.transform().SetPosition({0.f, world->landscape.Height(0.f, -12.f) + 6.f, -12.f});
  cameraObject.AddComponent<engine::Camera>();
  cameraObject.AddComponent<engine::AudioListener>();
  cameraObject.AddComponent<game::CameraMovement>();

  // The creature-sensing volume trails the player once the session hands it over.
  engine::GameObject& sensing = scene.CreateObject("EnemyGeneratorTrigger");
  sensing.tag = std::string(tags::kEnemyGeneratorTrigger);
  sensing.layer = kIgnoreRaycastLayer;
  auto& senseVolume = sensing.AddComponent<engine::SphereCollider>();
  senseVolume.SetRadius(40.f);
  senseVolume.SetIsTrigger(true);
  auto& trail = sensing.AddComponent<game::SmoothFollow>();
  trail.distance = 0.f;
  trail.height = 0.f;
  trail.fixYPos = true;

  engine::GameObject& effects = scene.CreateObject("EffectsHandler");
  BuildMagicEffects(effects.AddComponent<game::EffectsHandler>());

  engine::GameObject& spawner = scene.CreateObject("EnemyGenerator");
  auto& generator = spawner.AddComponent<game::EnemyGenerator>();

  engine::GameObject& soundObject = scene.CreateObject("SoundManager");
  auto& sounds = soundObject.AddComponent<game::SoundManager>();
  sounds.dayBackgroundClips = {SoundBankClip("Music_Day1"), SoundBankClip("Music_Day2"),
                               SoundBankClip("Music_Day3")};
  sounds.nightBackgroundClip = SoundBankClip("Music_Night");
  sounds.menuBackgroundClip = SoundBankClip("Music_Day1");
  sounds.caveClip = SoundBankClip("Cave_Ambience");
  sounds.battleStartClip = SoundBankClip("Battle_Start");
  sounds.gameOverClip = SoundBankClip("Game_Over");
  sounds.bossClip = SoundBankClip("Boss_Appear");
  sounds.levelUpClip = SoundBankClip("Level_Up");
  sounds.bossDefeatClip = SoundBankClip("Boss_Defeat");
  sounds.clanBossDefeatClip = SoundBankClip("Clan_Boss_Defeat");
  sounds.allBossesDefeatClip = SoundBankClip("All_Bosses_Defeat");
  sounds.allSuperBossesDefeatClip = SoundBankClip("All_Super_Bosses_Defeat");
  sounds.gameWonClip = SoundBankClip("Game_Won");
  sounds.partCompleteClip = SoundBankClip("Part_Complete");
  sounds.invasionClip = SoundBankClip("Invasion");
  sounds.storyPart1CompleteClip = SoundBankClip("Story_Part_Complete");
  sounds.cubBornClip = SoundBankClip("Cub_Born");
  sounds.ambushClip = SoundBankClip("Ambush");
  sounds.cubPlayClip = SoundBankClip("Cub_Play");
  sounds.otherMagicItemClip = SoundBankClip("Magic_Item");
  sounds.bookClip = SoundBankClip("Book");
  sounds.potionClip = SoundBankClip("Potion");
  sounds.chestClip = SoundBankClip("Chest");
  sounds.nymphClip = SoundBankClip("Nymph");
  sounds.craftButtonClip = SoundBankClip("Craft");
  sounds.gemFoundClip = SoundBankClip("Gem_Found");
  sounds.wizardClip = SoundBankClip("Wizard");
  sounds.multiplayerWinClip = SoundBankClip("Multiplayer_Win");
  sounds.multiplayerLoseClip = SoundBankClip("Multiplayer_Lose");
  sounds.upgradeClip = SoundBankClip("Upgrade");
  sounds.touchQuestionMarkClip = SoundBankClip("Question_Mark");
  sounds.eatClip = SoundBankClip("Eat");
  sounds.lowEnergyClip = SoundBankClip("Low_Energy");
  sounds.taskClip = SoundBankClip("Task");
  sounds.logTouchClip = SoundBankClip("Log_Touch");
  sounds.drinkClip = SoundBankClip("Drink");
  sounds.bossAttackClip = SoundBankClip("Boss_Attack");
  sounds.mushroomClip = SoundBankClip("Mushroom");
  sounds.invincibilityClip = SoundBankClip("Invincibility");
  sounds.healthRechargeClip = SoundBankClip("Health_Recharge");
  sounds.callClips = {SoundBankClip("Call_Roar"), SoundBankClip("Call_Howl"),
                      SoundBankClip("Call_Growl"), SoundBankClip("Call_Chuff")};
  sounds.clanFoundClip = SoundBankClip("Clan_Found");
  sounds.buttonClip = SoundBankClip("Button");
  sounds.questClip = SoundBankClip("Quest");
  sounds.foodEatenClip = SoundBankClip("Food_Eaten");
  sounds.newQuestClip = SoundBankClip("New_Quest");
  sounds.newItemPurchaseClip = SoundBankClip("Item_Purchase");

  engine::GameObject& sessionObject = scene.CreateObject("GameController");
  auto& session = sessionObject.AddComponent<game::GameController>();
  session.uiController = hud.ui;
  session.soundManager = &sounds;
  session.enemyGenerator = &generator;
  session.spawnPoints = std::move(spawnPoints);
  session.joystick = hud.joystick;
  session.shadowsLight = &light;
  session.miniMap = hud.miniMap;
  session.fullMiniMap = hud.fullMiniMap;
  session.mapToggle = hud.mapToggle;
  session.menuUI = hud.menuUI;
  session.gameUI = hud.gameUI;
  session.defaultUI = hud.defaultUI;
  session.menuUITransform = engine::RectTransform::Of(*hud.menuUI);
  session.restartButtonRectTransform = hud.restartButton;
  session.moreGamesButtonRectTransform = hud.moreGamesButton;
  session.resetBossesRectTransform = hud.resetBossesButton;
  WireButtons(hud);
  AddHudControls(*hud.gameUI, session);
  BuildMenuLayer(*hud.menuUI, *hud.ui, session);
  BuildSponsorCard();
  SetUpSpawner(scene);
  WorldBuilder::PlaceCreatures(scene, *world);
}

// A broken layout builds nothing at all: the scene comes up empty, with the reason logged, and
// whoever loaded it finds no session in it.
engine::SceneManager::Builder FromLayout(std::function<std::shared_ptr<const GameWorld>()> load) {
  return [load = std::move(load)](engine::Scene& scene) {
    std::shared_ptr<const GameWorld> world = load();
    if (!world) {
      engine::Log::Error("GamePlayScene", "the game world could not be loaded; nothing was built");
      return;
    }
    BuildGamePlayScene(scene, std::move(world));
  };
}

}  // namespace

float TerrainHeight(float x, float z) {
  const std::shared_ptr<const GameWorld> world = GameWorld::Active();
  return world ? world->landscape.Height(x, z) : 0.f;
}

void RegisterGamePlayScene(engine::SceneManager& scenes) {
  RegisterPlayerTemplate();
  scenes.Register(std::string(kGamePlayScene), FromLayout([] { return GameWorld::Default(); }));
}

void RegisterGamePlayScene(engine::SceneManager& scenes, std::string layoutText,
                           std::string fileName) {
  RegisterPlayerTemplate();
  scenes.Register(std::string(kGamePlayScene),
                  FromLayout([text = std::move(layoutText), file = std::move(fileName)] {
                    std::string error;
                    std::shared_ptr<const GameWorld> world = GameWorld::Load(text, file, error);
                    if (!world) engine::Log::Error("GamePlayScene", error);
                    return world;
                  }));
}

}  // namespace world
