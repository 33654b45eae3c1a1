/*
 * Puts together the appearance screen and its 3D preview, and hands the parts to one
 * CharacterEditor component whose lists, toggles and texts are filled in here. The screen holds
 * three rows of grouped toggles: whose look is edited, which page is open, and four option tiles
 * that the pages share. Presses travel back to the editor through a Ref that is tested before use.
 * The preview stand lives in the scene rather than under the canvas, so it is switched separately
 * from the screen; both start inactive.
 */
#include "world/ui/character_editor_screen.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/math/quaternion.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "game/core/character_editor.h"
#include "game/core/preview_turntable.h"
#include "game/core/scene_contract.h"
#include "game/core/vel_toggle.h"
#include "world/audio/sound_bank.h"
#include "world/meshes/procedural_meshes.h"
#include "world/templates/cat_appearance.h"
#include "world/templates/player_template.h"
#include "world/ui/ui_builders.h"

namespace world {
namespace {

using engine::Vector2;
using engine::Vector3;

// Five of these at a step of 195 leave gaps of 10 and run from -482.5 to 482.5, which just fits
// the 1000 wide row.
constexpr Vector2 kCharacterToggle{185.f, 80.f};
constexpr Vector2 kPageToggle{260.f, 80.f};
// Four at a step of 230 leave gaps of 30 and span -445 to 445.
constexpr Vector2 kOption{200.f, 200.f};
/// Far below the ground, where no other camera looks and nothing else stands.
constexpr Vector3 kStandPosition{0.f, -1000.f, 0.f};

// The option pictures, in catalogue order.
const std::vector<std::string> kCoatPictures = {"editorCoat_Tiger", "editorCoat_Snow",
                                                "editorCoat_Golden", "editorCoat_Black"};
// Entry 0 is the bare cat, so the tattoo numbers start at 1: stripes 1, flame 2, moon 3. The two
// chest tattoos must stay ahead of the moon to agree with maxTreastureTatoos.
const std::vector<std::string> kTatooPictures = {"editorTattoo_None", "editorTattoo_Stripes",
                                                 "editorTattoo_Flame", "editorTattoo_Moon"};
const std::vector<std::string> kCallPictures = {"editorCall_Roar", "editorCall_Howl",
                                                "editorCall_Growl", "editorCall_Chuff"};

/// The cat on its turntable and the camera that frames it; inactive until the editor opens.
engine::GameObject& BuildPreviewStand(engine::Scene& scene, game::CharacterEditor& editor) {
  // Model and camera are both children of the stand, so switching this one object shows or hides
  // the whole preview.
  engine::GameObject& stand = scene.CreateObject("EditorPreviewStand");
  stand.transform().SetPosition(kStandPosition);

  engine::GameObject& model = scene.CreateObject("EditorPreviewModel", &stand.transform());
  // The layer must match the one bit in the camera's culling mask below; change only one of them
  // and the preview shows no cat.
  model.layer = game::layers::kPreview;
  // The camera looks along +z, and the body's long side lies on z. A yaw of 150 leaves it 30
  // degrees off the line of sight, so the first view is neither end-on nor fully side-on.
  model.transform().SetLocalRotation(engine::Quaternion::Euler(0.f, 150.f, 0.f));
  auto& turntable = model.AddComponent<game::PreviewTurntable>();
  turntable.degreesPerSecond = 25.f;
  auto& animator = model.AddComponent<engine::Animator>();
  animator.SetController(BigCatAnimatorController());
  auto& renderer = model.AddComponent<engine::MeshRenderer>();
  // The box is centred at half its height, so it runs from 0 to 1.2 and its bottom rests at the
  // stand's own height.
  const Vector3 size{1.f, 1.2f, 2.4f};
  renderer.SetMesh(std::string(mesh_ids::kBigCat), engine::Bounds({0.f, size.y / 2.f, 0.f}, size));
  // Slot order matters: the coat is material 0 and the tattoo material 1, the index that
  // tatooMatIndex gives the editor.
  renderer.SetSharedMaterials({CatCoatMaterials().front(), CatTatooSlot()});

  engine::GameObject& cameraObject = scene.CreateObject("EditorPreviewCamera", &stand.transform());
  // From 1.3 up and 4.2 back, a downward tilt of 8 degrees drops the view line by about 0.59, so
  // it crosses the turntable's axis near 0.71, a little above the middle of the 1.2 high body.
  cameraObject.transform().SetLocalPosition({0.f, 1.3f, -4.2f});
  cameraObject.transform().SetLocalRotation(engine::Quaternion::Euler(8.f, 0.f, 0.f));
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  camera.depth = 10.f;  // over the main view, inside its own rect
  camera.cullingMask = 1 << game::layers::kPreview;
  camera.SetFieldOfView(40.f);
  // The 1 by 2.4 footprint reaches at most 1.3 from the axis as it turns, so the cat stays about
  // 2.9 to 5.5 in front of the camera, well between the two clip planes.
  camera.SetNearClipPlane(0.3f);
  camera.SetFarClipPlane(12.f);
  camera.backgroundColor = {0.1f, 0.13f, 0.12f, 1.f};
  // The screen's right half, clear of the editor's controls.
  camera.SetRect({0.56f, 0.12f, 0.4f, 0.7f});

  editor.characterAnimator = &animator;
  editor.characterRenderers = {&renderer};
  // The editor gets the stand itself as well as its parts, since the stand is left inactive below
  // and has to be switched on from outside this function.
  editor.previewStand = &stand;
  stand.SetActive(false);
  return stand;
}

// Makes a toggle with a caption and joins it to a group. The caption is named after the toggle
// with "Text" added and is inset by 10 at the sides and 5 above and below: a 185 by 80 toggle gets
// a 165 by 70 label.
engine::Toggle& GroupToggle(std::string name, engine::Transform& parent, Vector2 position,
                            Vector2 size, engine::ToggleGroup& group, const char* title) {
  engine::Toggle& toggle = MakeToggle(name, parent, position, size);
  Label(name + "Text", toggle.transform(), {}, {size.x - 20.f, size.y - 10.f}, 28, title);
  toggle.SetGroup(&group);
  return toggle;
}

}  // namespace

// The editor component is made first because the handlers and the preview stand need it. The
// returned reference points to a component on the screen object and is good only while that object
// lives.
game::CharacterEditor& BuildCharacterEditorScreen(engine::Scene& scene,
                                                  engine::Transform& canvasRoot,
                                                  std::function<void()> onDone) {
  engine::GameObject& screen = Layer("characterEditor", canvasRoot);
  auto& editor = screen.AddComponent<game::CharacterEditor>();
  // The preview model starts with the front of this same list, so coat 0 is on show before any
  // choice is made.
  editor.mats = CatCoatMaterials();
  editor.tatooTextures = CatTatooTextures();
  for (const std::string& name : CatCallSounds()) editor.callSounds.push_back(SoundBankClip(name));
  editor.textureButtonsSprites = kCoatPictures;
  editor.tatooButtonsSprites = kTatooPictures;
  editor.callButtonSprites = kCallPictures;
  editor.tatooMatIndex = 1;
  // Stripes and the flame come from treasure chests; the moon is bought.
  editor.maxTreastureTatoos = 2;
  editor.canEditBaby = false;

  // Centred 540 from the left edge and 1020 wide, the panel covers 30 to 1050 and leaves the right
  // side to the preview camera.
  engine::GameObject& panel =
      Panel("editorPanel", screen.transform(), {1020.f, 1000.f}, {540.f, 0.f}, {0.f, 0.5f});
  Backdrop(panel, {0.08f, 0.1f, 0.09f, 0.94f});
  engine::Transform& root = panel.transform();
  Label("editorTitle", root, {0.f, 440.f}, {900.f, 70.f}, 48, "Appearance").fontStyle =
      engine::FontStyle::kBold;
  editor.currencyText = &Label("editorCurrencyText", root, {0.f, 375.f}, {900.f, 50.f}, 32);

  // Characters: the player, then the family in family-number order.
  engine::GameObject& characters = Panel("editorCharacters", root, {1000.f, 90.f}, {0.f, 290.f});
  auto& characterGroup = characters.AddComponent<engine::ToggleGroup>();
  editor.characterToggleGroup = &characterGroup;
  // The handlers keep a Ref rather than a plain reference, so a press that comes after the editor
  // is gone finds null and does nothing.
  engine::Ref<game::CharacterEditor> self = &editor;
  // Moving the choice from one toggle to another changes both; reacting only to the one that turns
  // on makes it a single call.
  auto characterPressed = [self](bool on) {
    if (auto* e = self.Get(); e && on) e->OnCharacterTogglePressed();
  };
  // The name is the object's name and also the key the loop below sorts by; the title is only what
  // the player reads. The page toggles reuse this type.
  struct Character {
    const char* name;
    const char* title;
  };
  const Character entries[] = {{"mainCharacterToggle", "Cat"},
                               {"mateToggle", "Mate"},
                               {"familyToggle", "Kin"},
                               {"family_2Toggle", "Kin 2"},
                               {"offspringToggle", "Cub"}};
  float x = -390.f;
  for (const auto& [name, title] : entries) {
    engine::Toggle& toggle = GroupToggle(name, characters.transform(), {x, 0.f}, kCharacterToggle,
                                         characterGroup, title);
    toggle.onValueChanged.Add(characterPressed, &toggle);
    const std::string n = name;
    // Sorts the toggles by name: the player's has a field of its own, the cub's goes in as a whole
    // object, and the rest are appended in entry order, so mate, family and family_2 get indices
    // 0, 1 and 2. A new name would count as family.
    if (n == "mainCharacterToggle") {
      // The press handler is already attached, so a notifying change would call the editor before
      // its pages, options and preview exist.
      toggle.SetIsOnWithoutNotify(true);
      editor.mainCharacterToggle = &toggle;
    } else if (n == "offspringToggle") {
      editor.babyItems.emplace_back(&toggle.gameObject());
    } else {
      editor.mainCharacterFamilyToggles.emplace_back(&toggle);
    }
    x += 195.f;
  }

  // Pages.
  engine::GameObject& pages = Panel("editorPages", root, {1000.f, 90.f}, {0.f, 180.f});
  auto& pageGroup = pages.AddComponent<engine::ToggleGroup>();
  editor.typeToggleGroup = &pageGroup;
  const Character pageEntries[] = {
      {"TextureToggle", "Coats"}, {"TatooToggle", "Tattoos"}, {"CallToggle", "Calls"}};
  x = -300.f;
  for (const auto& [name, title] : pageEntries) {
    engine::Toggle& toggle =
        GroupToggle(name, pages.transform(), {x, 0.f}, kPageToggle, pageGroup, title);
    // Coats is the page marked at the start, in step with the option tiles, which are first given
    // the coat pictures.
    if (std::string(name) == "TextureToggle") toggle.SetIsOnWithoutNotify(true);
    toggle.onValueChanged.Add(
        [self](bool on) {
          if (auto* e = self.Get(); e && on) e->OnTypeTogglePressed();
        },
        &toggle);
    x += 300.f;
  }

  // Options: as many as the largest page needs.
  engine::GameObject& options = Panel("editorOptions", root, {1000.f, 240.f}, {0.f, -20.f});
  auto& optionGroup = options.AddComponent<engine::ToggleGroup>();
  x = -345.f;
  // The count must not exceed the length of kCoatPictures, which is indexed by i below.
  for (int i = 0; i < 4; ++i) {
    const std::string name = "editorOption" + std::to_string(i);
    engine::Toggle& toggle = MakeToggle(name, options.transform(), {x, 0.f}, kOption);
    toggle.SetGroup(&optionGroup);
    // Raised by 10, the picture spans -65 to 85 in the tile, which leaves 9 free above the mark's
    // top edge at -74.
    engine::GameObject& picture =
        Panel(name + "Picture", toggle.transform(), {150.f, 150.f}, {0.f, 10.f});
    engine::Image& image = Backdrop(picture);
    // The picture covers most of the tile; as a raycast target it could take the press meant for
    // the toggle. The lock and the mark are set the same way.
    image.raycastTarget = false;
    image.sprite = kCoatPictures[static_cast<size_t>(i)];
    // This name and the mark's are the same in all four tiles, so a search by name has to start
    // from one tile.
    engine::GameObject& locked =
        Panel("ico_locked", toggle.transform(), {60.f, 60.f}, {65.f, 65.f});
    Backdrop(locked).raycastTarget = false;
    // Under the picture, lit while the option is the chosen one.
    engine::GameObject& mark =
        Panel("editorOptionMark", toggle.transform(), {150.f, 12.f}, {0.f, -80.f});
    engine::Image& markImage = Backdrop(mark, {0.95f, 0.7f, 0.2f, 1.f});
    markImage.raycastTarget = false;
    markImage.sprite.clear();     // a plain bar
    markImage.SetEnabled(false);  // shown while on
    toggle.graphic = &markImage;
    // Relies on MakeToggle having put an Image on the toggle's own object.
    toggle.gameObject().GetComponent<engine::Image>()->color = {0.2f, 0.24f, 0.22f, 1.f};
    editor.optionToggles.emplace_back(&toggle.gameObject().AddComponent<game::VelToggle>());
    x += 230.f;
  }

  engine::Button& purchase =
      MakeButton("editorPurchaseButton", root, {-200.f, -250.f}, {440.f, 100.f});
  editor.priceText = &Label("editorPriceText", purchase.transform(), {}, {420.f, 90.f}, 32);
  OnClickCall(purchase, editor, &game::CharacterEditor::PurchaseButtonPressed);
  // The price label is a child of the button and is hidden with it. The editor keeps a pointer to
  // the button, so it can still reach it while inactive.
  purchase.gameObject().SetActive(false);
  editor.purchaseButton = &purchase;

  engine::Button& done = MakeButton("editorDoneButton", root, {260.f, -250.f}, {300.f, 100.f});
  Label("editorDoneText", done.transform(), {}, {280.f, 90.f}, 36, "Done");
  engine::Ref<engine::GameObject> screenRef = &screen;
  done.onClick.Add(
      [self, screenRef, onDone = std::move(onDone)] {
        // Closing stores the purchased choices, which DonePressed then applies.
        if (auto* s = screenRef.Get()) s->SetActive(false);
        if (auto* e = self.Get()) e->DonePressed();
        // The callback is optional: the header's default is empty, and calling an empty
        // std::function throws.
        if (onDone) onDone();
      },
      &done);

  BuildPreviewStand(scene, editor);
  // Hidden last, once the widgets are in place. This does not reach the preview stand, which
  // BuildPreviewStand switches off itself.
  screen.SetActive(false);
  return editor;
}

}  // namespace world
