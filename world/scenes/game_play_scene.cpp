/*
 * Assembles the playable scene in one pass: HUD, world, camera, effects, sounds and session, then
 * the screens, creatures and quests that depend on them. BuildHud returns its widgets as a set of
 * pointers, which the scene builder passes to the session and to the later builders, so a widget
 * or the session must exist before anything is linked to it. The HUD's context, magic and menu
 * buttons reach the game through the scene's click handler. Loading is kept apart from building,
 * so the default world and a layout given as text go through the same builder.
 */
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
#include "engine/platform/clipboard.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/row_layout.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_factory.h"
#include "game/core/character_editor.h"
#include "game/core/game_controller.h"
#include "game/core/game_quit.h"
#include "game/core/gameplay_click_handler.h"
#include "game/core/player_spawn_point.h"
#include "game/core/sound_manager.h"
#include "game/core/ui_controller.h"
#include "game/core/vel_slider.h"
#include "game/creatures/enemy_generator.h"
#include "game/player/camera_movement.h"
#include "game/player/camera_shake.h"
#include "game/player/effects_handler.h"
#include "game/player/smooth_follow.h"
#include "game/services/more_games_page.h"
#include "game/services/share_bunch.h"
#include "game/services/share_controller.h"
#include "world/audio/sound_bank.h"
#include "world/scenes/boss_places.h"
#include "world/scenes/chat_and_scores.h"
#include "world/scenes/family_world.h"
#include "world/scenes/game_world.h"
#include "world/scenes/hud_controls.h"
#include "world/scenes/map_screens.h"
#include "world/scenes/menu_layer.h"
#include "world/scenes/menu_scene.h"
#include "world/scenes/online_layer.h"
#include "world/scenes/quest_world.h"
#include "world/scenes/scene_contract.h"
#include "world/scenes/sky_and_weather.h"
#include "world/scenes/sponsor_card.h"
#include "world/scenes/tutorial_hints.h"
#include "world/scenes/world_builder.h"
#include "world/templates/ambush_templates.h"
#include "world/templates/creature_templates.h"
#include "world/templates/magic_templates.h"
#include "world/templates/player_template.h"
#include "world/ui/character_editor_screen.h"
#include "world/ui/hud_layout.h"
#include "world/ui/more_games_screen.h"
#include "world/ui/ui_builders.h"

namespace world {
namespace {

// Put on the creature-sensing volume, a large sphere around the player that should not stop rays
// meant for the objects inside it.
constexpr int kIgnoreRaycastLayer = 2;

// [SECTION] HUD widgets
// The places given here are where the widgets start; ArrangeHud then sets each one's place and
// size by the screen's shape (world/ui/hud_layout.cpp).

constexpr engine::Vector2 kHudButton{140.f, 140.f};
constexpr engine::Vector2 kHudSmallButton{80.f, 80.f};
constexpr engine::Vector2 kHudBar{360.f, 32.f};
constexpr engine::Vector2 kGameOverButton{300.f, 100.f};

// Returns the VelSlider added to the bar's own object, so the caller keeps the slider and not the
// image that Bar made.
game::VelSlider& Meter(std::string name, engine::Transform& parent, engine::Vector2 position,
                       engine::Color color) {
  return Bar(std::move(name), parent, position, kHudBar, color, kAnchorTopLeft)
      .gameObject()
      .AddComponent<game::VelSlider>();
}

// Carries the widgets from BuildHud to the builders that run after it. It owns nothing: the
// objects belong to the scene, and the struct is a local of the scene builder, so callbacks must
// not hold on to it.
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
  // Index 0 is the menu button and index 1 the map button. WireButtons picks them by that
  // position, so the order of the push_back calls matters.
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

  // Layers on the canvas are drawn in creation order, so the menu lies over the HUD, and the
  // game-over and chat layers created further down lie over both. The game and map layers are
  // children of defaultUI, so switching that off hides them together and leaves the menu alone.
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

  // The bars step down by 40 and are 32 high, which leaves a gap of 8 between them. The stamina
  // bar at -160 continues the same column.
  ui.healthSlider = &Meter("healthSlider", game, {220.f, -40.f}, {0.85f, 0.2f, 0.2f});
  ui.waterSlider = &Meter("waterSlider", game, {220.f, -80.f}, {0.2f, 0.5f, 0.95f});
  ui.hungerSlider = &Meter("hungerSlider", game, {220.f, -120.f}, {0.9f, 0.6f, 0.2f});
  AddHurtFeedback(defaultUI, ui);
  AddDamageNumbers(defaultUI);
  // A plain bar without the VelSlider that the three meters above get.
  ui.gameMenuStaminaSlider = &Bar("gameMenuStaminaSlider", game, {220.f, -160.f}, kHudBar,
                                  {0.3f, 0.85f, 0.3f}, kAnchorTopLeft);
  engine::Image& eatBar = Bar("eatProgressBar", game, {0.f, -200.f}, kHudBar, {0.95f, 0.85f, 0.3f});
  eatBar.sprite.clear();  // only the eaten share shows, with no track
  // Nothing has been eaten yet. With the track removed as well, the bar is invisible until its
  // fill grows.
  eatBar.SetFillAmount(0.f);
  ui.eatProgressBar = &eatBar;

  // The two texts meet without overlapping: the message is 160 high around 220 and so reaches down
  // to 140, and the help line is 80 high around 100 and so reaches up to 140.
  ui.msgText = &Label("msgText", game, {0.f, 220.f}, {1200.f, 160.f}, 48);
  ui.helpText = &Label("helpText", game, {0.f, 100.f}, {1000.f, 80.f}, 36);
  AddLevelReadout(game, ui);
  ui.levelProgressSlider = &Bar("levelProgressSlider", game, {-200.f, -80.f}, kHudBar,
                                {0.95f, 0.8f, 0.2f}, kAnchorTopRight);
  ui.scoreText = &Label("scoreText", game, {0.f, -40.f}, {400.f, 50.f}, 34, {}, kAnchorTop);

  const engine::Vector2 bottomRight = kAnchorBottomRight;
  const engine::Vector2 topRight = kAnchorTopRight;
  // Drink and eat share one place, and so do pick up and drop, so two of a pair shown together
  // would cover each other. Neighbouring places are 160 apart for buttons 140 wide, which leaves
  // 20 between them.
  ui.drinkButton = &MakeButton("drinkButton", game, {-420.f, 320.f}, kHudButton, bottomRight);
  ui.eatButton = &MakeButton("eatButton", game, {-420.f, 320.f}, kHudButton, bottomRight);
  ui.pickUpButton = &MakeButton("pickUpButton", game, {-580.f, 320.f}, kHudButton, bottomRight);
  ui.dropButton = &MakeButton("dropButton", game, {-580.f, 320.f}, kHudButton, bottomRight);
  ui.callButton = &MakeButton("callButton", game, {-260.f, 480.f}, kHudButton, bottomRight);
  ui.gameQuitButton =
      &MakeButton("gameQuitButton", game, {-60.f, -160.f}, kHudSmallButton, topRight);
  ui.chatButton = &MakeButton("chatButton", game, {-160.f, -160.f}, kHudSmallButton, topRight);
  ui.invincibilityButton =
      &MakeButton("invincibilityButton", game, {-100.f, 640.f}, kHudButton, bottomRight);
  ui.iceBallButton = &MakeButton("iceBallButton", game, {-100.f, 800.f}, kHudButton, bottomRight);
  ui.fireballButton = &MakeButton("fireballButton", game, {-260.f, 800.f}, kHudButton, bottomRight);
  ui.lighteningButton =
      &MakeButton("lighteningButton", game, {-420.f, 800.f}, kHudButton, bottomRight);
  hud.menuButtons.push_back(
      &MakeButton("menuButton", game, {60.f, -220.f}, kHudSmallButton, kAnchorTopLeft));
  hud.menuButtons.push_back(
      &MakeButton("mapButton", game, {160.f, -220.f}, kHudSmallButton, kAnchorTopLeft));

  engine::GameObject& stickArea =
      Panel("joystickArea", game, {420.f, 420.f}, {260.f, 260.f}, kAnchorBottomLeft);
  hud.joystick = &engine::Joystick::Create("joystick", stickArea.transform());

  // Below the menu and map buttons.
  engine::GameObject& miniMap =
      Panel("miniMap", mapUI.transform(), {280.f, 280.f}, {160.f, -420.f}, kAnchorTopLeft);
  Backdrop(miniMap);
  miniMap.AddComponent<engine::MiniMap>();
  miniMap.SetActive(false);  // shown once the world has loaded
  hud.miniMap = &miniMap;

  // The menu layer shows over everything at scene start.
  engine::Transform& menu = menuUI.transform();
  // Belongs to the menu layer, unlike the small map in mapUI, so it can show only while the menu
  // layer is active.
  engine::GameObject& fullMap = Panel("fullMiniMap", menu, {1200.f, 900.f});
  Backdrop(fullMap);
  fullMap.SetActive(false);
  hud.fullMiniMap = &fullMap;
  hud.mapToggle = &MakeToggle("mapToggle", menu, {120.f, -60.f}, {160.f, 80.f}, kAnchorTopLeft);

  engine::GameObject& gameOver = Layer("gameOverItems", root);
  // Dims the world and the HUD under the game-over message; pointers pass to the buttons.
  Backdrop(gameOver, {0.05f, 0.02f, 0.02f, 0.6f}).raycastTarget = false;
  ui.gameOverItems = &gameOver;
  ui.gameOverMessageText = &Label("gameOverMessageText", gameOver.transform(), {0.f, 200.f},
                                  {1000.f, 120.f}, 64, "Game Over");
  // One row of the table below, tying a button's name, title and place to the field of `hud` that
  // will point at it.
  struct GameOverButton {
    const char* name;
    const char* title;
    float x;
    // A reference to the pointer itself, so assigning through a row fills `hud` even though the
    // table is const.
    engine::RectTransform*& field;
  };
  // In a row centred over the buttons that show: the reset is offered only now and then.
  engine::GameObject& row =
      Panel("gameOverButtons", gameOver.transform(), {1100.f, kGameOverButton.y});
  // 300 for the button plus 40 gives 340, the same step as between the x values in the table
  // below.
  row.AddComponent<engine::RowLayout>().spacing = kGameOverButton.x + 40.f;
  const GameOverButton buttons[] = {
      {"moreGamesButton", "More games", -340.f, hud.moreGamesButton},
      {"restartButton", "Play again", 0.f, hud.restartButton},
      {"resetBossesButton", "Reset bosses", 340.f, hud.resetBossesButton}};
  for (const GameOverButton& b : buttons) {
    b.field = engine::RectTransform::Of(
        MakeButton(b.name, row.transform(), {b.x, -100.f}, kGameOverButton).gameObject());
  }
  // The labels become children of the buttons, so this relies on the fields that the loop above
  // has just filled.
  for (const GameOverButton& b : buttons) {
    // The icon takes the button's left end.
    Label(std::string(b.name) + "Text", b.field->transform(), {34.f, 0.f}, {220.f, 80.f}, 32,
          b.title);
  }
  gameOver.SetActive(false);

  // Created empty here; the scene builder passes it to BuildChatWindow once the session is set up.
  engine::GameObject& chat = Layer("chatPanel", root);
  ui.chatPanel = &chat;
  (void)scene;
  return hud;
}

// The HUD's quit button asks first; a single-player game waits behind the question, and yes
// leaves for a fresh copy of the scene (the start menu), keeping the progress.
void BuildQuitConfirmation(engine::Transform& root, engine::Button& quitButton) {
  constexpr engine::Vector2 kAnswerButton{260.f, 90.f};
  engine::GameObject& box = Panel("gameQuitPopup", root, {900.f, 420.f});
  Backdrop(box, {0.1f, 0.1f, 0.1f, 0.95f});
  Label("gameQuitMessage", box.transform(), {0.f, 60.f}, {840.f, 200.f}, 40,
        "Leave this game? Your progress is kept.");
  // On the canvas, which is always there, so the question can be answered while it shows.
  auto& quit = root.gameObject().AddComponent<game::GameQuit>();
  // The component sits on the canvas and only points at the popup, so hiding the box does not
  // switch off the code that shows it again.
  quit.exitPopup = &box;
  engine::Button& no =
      MakeButton("gameQuitNoButton", box.transform(), {-200.f, -130.f}, kAnswerButton);
  Label("gameQuitNoText", no.transform(), {}, {240.f, 80.f}, 32, "No");
  OnClickCall(no, quit, &game::GameQuit::NoPressed);
  engine::Button& yes =
      MakeButton("gameQuitYesButton", box.transform(), {200.f, -130.f}, kAnswerButton);
  Label("gameQuitYesText", yes.transform(), {}, {240.f, 80.f}, 32, "Yes");
  OnClickCall(yes, quit, &game::GameQuit::YesPressed);
  OnClickCall(quitButton, quit, &game::GameQuit::ShowPopup);
  box.SetActive(false);
}

// The appearance screen sits over the menus and under their popups (the low-points one among
// them); its done button brings the HUD back.
void BuildEditScreen(engine::Scene& scene, game::GameController& session, engine::Transform& root) {
  // The done callback lives in the editor screen and may run when the session is gone. The Ref
  // then gives null and the press does nothing.
  engine::Ref<game::GameController> sessionRef = &session;
  game::CharacterEditor& editor = BuildCharacterEditorScreen(scene, root, [sessionRef] {
    if (auto* s = sessionRef.Get()) s->HideEditScreen();
  });
  // A place directly after the menu puts the editor over it and pushes the later layers up by one.
  // With the menu at 1 the editor gets 2, and the game-over layer that was there moves to 3.
  if (engine::GameObject* menu = session.menuUI.Get()) {
    editor.transform().SetSiblingIndex(menu->transform().GetSiblingIndex() + 1);
  }
  // These values are copied from the session, so its HUD fields have to be set before this builder
  // is called.
  editor.uiController = session.uiController;
  editor.coveredScreens = {session.menuUI, session.gameUI};
  session.characterEditor = &editor;
}

// Sharing and the "More games" page: the settings' share button shares through the native
// gateway, the game-over screen's more-games button opens the page.
void BuildServiceScreens(engine::Scene& scene, engine::Transform& root,
                         engine::RectTransform* moreGamesButton) {
  scene.CreateObject("ShareController").AddComponent<game::ShareController>();
  // Without a click handler in the scene, only the share hook is left out and the rest is still
  // built.
  if (auto* handler = scene.FindObjectOfType<game::GameplayClickHandler>()) {
    handler->shareText = [](std::string_view text) {
      // Asked for at each share and not once at build time. When there is no ShareBunch instance,
      // the text is copied to the clipboard instead.
      if (auto* bunch = game::ShareBunch::GetInstance()) {
        bunch->ShareText(text);
      } else {
        engine::Clipboard::SetText(text);
      }
    };
  }
  game::MoreGamesPage& page = BuildMoreGamesScreen(root);
  engine::Button* button =
      moreGamesButton ? moreGamesButton->gameObject().GetComponent<engine::Button>() : nullptr;
  // The page has been built by now, so a missing button only means that nothing here opens it.
  if (!button) return;
  // The click may come long after this function has returned, so the lambda keeps a Ref and checks
  // it before it shows the page.
  engine::Ref<engine::GameObject> pageObject = &page.gameObject();
  button->onClick.Add(
      [pageObject] {
        if (auto* p = pageObject.Get()) p->SetActive(true);
      },
      button);
}

// The context, magic and menu buttons of the HUD go through the scene's click handler.
void WireButtons(const Hud& hud) {
  using H = game::GameplayClickHandler;
  // Expects a Hud filled by BuildHud, since the buttons are used without null checks. The quit
  // button is not wired here; BuildQuitConfirmation does that.
  game::UIController& ui = *hud.ui;
  // Drinking and eating go on while the button is held, so they listen to press and release
  // separately. The other buttons act on a complete click.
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
  // The positions follow the order in which BuildHud added the buttons: first menu, then map.
  hud.menuButtons[0]->onClick.Add(ToClickHandler(&H::MenuPressed));
  hud.menuButtons[1]->onClick.Add(ToClickHandler(&H::OnMapPressed));
  // RestartClicked takes an argument, so a small lambda supplies it where the other buttons pass a
  // plain member function.
  hud.restartButton->gameObject().GetComponent<engine::Button>()->onClick.Add(
      ToClickHandler([](H& h) { h.RestartClicked("gameOver"); }));
  // The lambda outlives `hud`, so it keeps a Ref to the button's object and not the struct. The
  // object is handed on because ResetBosses takes the button that was pressed.
  engine::Ref<engine::GameObject> resetBosses = &hud.resetBossesButton->gameObject();
  hud.resetBossesButton->gameObject().GetComponent<engine::Button>()->onClick.Add(
      ToClickHandler([resetBosses](H& h) {
        if (auto* button = resetBosses.Get()) h.ResetBosses(*button);
      }));
}

// Needs a world that is not null, which FromLayout has checked. The order of the steps below is
// part of the contract: most of them use objects that an earlier step created.
void BuildGamePlayScene(engine::Scene& scene, std::shared_ptr<const GameWorld> world) {
  RegisterLayers();
  // Set before anything is built, because TerrainHeight answers from the active world and returns
  // 0 while there is none.
  GameWorld::SetActive(world);
  // Stays ahead of the world and the session for the sake of the start-up order described in
  // BuildHud.
  Hud hud = BuildHud(scene);

  // The spawn points come out of the world build, but the session that needs them is created only
  // further down, so they wait in this local.
  std::vector<engine::Ref<game::PlayerSpawnPoint>> spawnPoints = WorldBuilder::Build(scene, *world);

  engine::GameObject& sun = scene.CreateObject("Directional Light");
  sun.transform().SetRotation(engine::Quaternion::Euler(50.f, -30.f, 0.f));
  auto& light = sun.AddComponent<engine::Light>();
  light.type = engine::LightType::kDirectional;
  light.shadows = engine::LightShadows::kSoft;

  engine::GameObject& cameraObject = scene.CreateObject("Main Camera");
  cameraObject.tag = std::string(game::tags::kMainCamera);
  // Takes the ground height at the camera's own x and z, so it cannot start inside a hill. With
  // the ground at 4 there, the camera stands at y = 10.
  cameraObject.transform().SetPosition({0.f, world->landscape.Height(0.f, -12.f) + 6.f, -12.f});
  // Menu previews have cameras of their own.
  cameraObject.AddComponent<engine::Camera>().cullingMask = ~(1 << game::layers::kPreview);
  cameraObject.AddComponent<engine::AudioListener>();
  cameraObject.AddComponent<game::CameraMovement>();
  cameraObject.AddComponent<game::CameraShake>();

  // The creature-sensing volume trails the player once the session hands it over.
  engine::GameObject& sensing = scene.CreateObject("EnemyGeneratorTrigger");
  sensing.tag = std::string(game::tags::kEnemyGeneratorTrigger);
  sensing.layer = kIgnoreRaycastLayer;
  auto& senseVolume = sensing.AddComponent<engine::SphereCollider>();
  // Creatures are sensed within 40 world units of the centre. As a trigger, the sphere reports
  // overlaps without pushing anything away.
  senseVolume.SetRadius(40.f);
  senseVolume.SetIsTrigger(true);
  auto& trail = sensing.AddComponent<game::SmoothFollow>();
  // With no distance and no height, the volume is centred on what it follows and does not trail
  // behind and above it as a camera would.
  trail.distance = 0.f;
  trail.height = 0.f;
  trail.fixYPos = true;

  engine::GameObject& effects = scene.CreateObject("EffectsHandler");
  auto& effectsHandler = effects.AddComponent<game::EffectsHandler>();
  // The magic effects and the weather both work with this one handler, so it has to exist before
  // either is built.
  BuildMagicEffects(effectsHandler);
  BuildSkyAndWeather(scene, effectsHandler, sensing.transform());

  engine::GameObject& spawner = scene.CreateObject("EnemyGenerator");
  auto& generator = spawner.AddComponent<game::EnemyGenerator>();

  engine::GameObject& soundObject = scene.CreateObject("SoundManager");
  auto& sounds = soundObject.AddComponent<game::SoundManager>();
  // Clips are fetched from the sound bank by name, so each string has to match an entry there.
  sounds.dayBackgroundClips = {SoundBankClip("Music_Day1"), SoundBankClip("Music_Day2"),
                               SoundBankClip("Music_Day3")};
  sounds.nightBackgroundClip = SoundBankClip("Music_Night");
  // The menu plays the same piece as the first of the day tracks.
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
  // Created after the HUD, the sounds, the spawner and the light, so its links can be set in one
  // go. The builders further down read these links, so new fields they depend on belong in this
  // block.
  auto& session = sessionObject.AddComponent<game::GameController>();
  session.uiController = hud.ui;
  session.soundManager = &sounds;
  session.enemyGenerator = &generator;
  // Moved, not copied: the local list must not be used after this line.
  session.spawnPoints = std::move(spawnPoints);
  session.joystick = hud.joystick;
  session.shadowsLight = &light;
  session.miniMap = hud.miniMap;
  session.fullMiniMap = hud.fullMiniMap;
  session.mapToggle = hud.mapToggle;
  session.menuUI = hud.menuUI;
  session.gameUI = hud.gameUI;
  session.defaultUI = hud.defaultUI;
  // The session takes the menu twice, as a game object above and as a rect here.
  session.menuUITransform = engine::RectTransform::Of(*hud.menuUI);
  session.restartButtonRectTransform = hud.restartButton;
  session.moreGamesButtonRectTransform = hud.moreGamesButton;
  session.resetBossesRectTransform = hud.resetBossesButton;
  WireButtons(hud);
  AddHudControls(*hud.gameUI, session);
  // Follows AddHudControls, so the controls added there are already in the HUD when it is
  // arranged.
  ArrangeHud(*hud.defaultUI);  // places the HUD by the screen's shape
  BuildMenuLayer(*hud.menuUI, *hud.ui, session);
  BuildScorePanel(hud.menuUI->transform(), session);
  // The panel is reached through the UI controller's reference, and the chat window is left out if
  // that is empty.
  if (engine::GameObject* chat = hud.ui->chatPanel.Get()) BuildChatWindow(*chat, *hud.ui);
  if (engine::Button* quitButton = hud.ui->gameQuitButton.Get()) {
    // The menu's parent is the HUD canvas. The popup becomes a later sibling of the menu and is
    // therefore drawn over it.
    BuildQuitConfirmation(*hud.menuUI->transform().parent(), *quitButton);
  }
  BuildOnlineLayer(scene, *hud.menuUI->transform().parent());
  BuildSponsorCard();
  // Comes after the session has received its menu and game layers, which the editor screen needs
  // for its place in the drawing order and for the screens it covers.
  BuildEditScreen(scene, session, *hud.menuUI->transform().parent());
  // Needs the more-games button from BuildHud to open its page.
  BuildServiceScreens(scene, *hud.menuUI->transform().parent(), hud.moreGamesButton);
  BuildTutorial(*hud.menuUI->transform().parent(), session, *hud.ui);
  BuildFullScreenMap(*hud.fullMiniMap, *world);
  if (auto* gameOver = hud.ui->gameOverItems.Get()) BuildHomeLinks(*gameOver, session);
  // The spawner is set up before the layout's creatures are placed.
  SetUpSpawner(scene);
  WorldBuilder::PlaceCreatures(scene, *world);
  // Relies on two earlier steps: the world build, which makes the home object it searches for, and
  // the HUD, whose game layer takes the "go home" button.
  BuildFamily(scene, *world, session, *hud.gameUI);
  BuildQuestWorld(scene, *world, session);
  BuildBossPlaces(scene, *world);
  // Runs after the quest world and the boss places, so what those two created is already in the
  // scene to be linked.
  LinkBossTasks(scene, *world);
  BuildAmbushes(scene, session);
}

// A broken layout builds nothing at all: the scene comes up empty, with the reason logged, and
// whoever loaded it finds no session in it.
engine::SceneManager::Builder FromLayout(std::function<std::shared_ptr<const GameWorld>()> load) {
  // The loader is moved into the returned builder, which then owns it. It runs each time the scene
  // is built and not at registration, so a failure shows up only when the scene loads.
  return [load = std::move(load)](engine::Scene& scene) {
    std::shared_ptr<const GameWorld> world = load();
    if (!world) {
      engine::Log::Error("GamePlayScene", "the game world could not be loaded; nothing was built");
      return;
    }
    // The world is known to be there from here on, and BuildGamePlayScene dereferences it without
    // checking again.
    BuildGamePlayScene(scene, std::move(world));
  };
}

}  // namespace

// The local shared pointer keeps the world alive for the length of the call, even if another world
// becomes active meanwhile. Without an active world, the ground counts as 0.
float TerrainHeight(float x, float z) {
  const std::shared_ptr<const GameWorld> world = GameWorld::Active();
  return world ? world->landscape.Height(x, z) : 0.f;
}

// Uses the same scene name as the overload below, so the two are alternatives for one scene
// manager: this one plays the default world, the other a given layout.
void RegisterGamePlayScene(engine::SceneManager& scenes) {
  RegisterPlayerTemplate();
  scenes.Register(std::string(game::scenes::kGamePlayScene),
                  FromLayout([] { return GameWorld::Default(); }));
}

// The text is kept inside the loader and parsed at each load of the scene, so a mistake in the
// layout is reported then and not by this call.
void RegisterGamePlayScene(engine::SceneManager& scenes, std::string layoutText,
                           std::string fileName) {
  RegisterPlayerTemplate();
  scenes.Register(std::string(game::scenes::kGamePlayScene),
                  FromLayout([text = std::move(layoutText), file = std::move(fileName)] {
                    // Load puts its reason here when it returns null.
                    std::string error;
                    std::shared_ptr<const GameWorld> world = GameWorld::Load(text, file, error);
                    // Gives the precise reason. FromLayout then sees the null world, logs its own
                    // general message and leaves the scene empty.
                    if (!world) engine::Log::Error("GamePlayScene", error);
                    return world;
                  }));
}

}  // namespace world
