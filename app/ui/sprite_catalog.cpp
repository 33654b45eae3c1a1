/*
 * Answers which outline, glyph and accent belong to a sprite name. The answers sit in one constant
 * table, and FindSpriteArt walks it from the top until a name matches exactly. The painter in
 * sprite_icons.cpp asks here each time it draws a sprite or a meter, then picks its drawing code
 * from the result. Nothing is built at start-up and nothing changes at run time, so there is no
 * order of calls to keep. Giving a sprite another look means editing its row; a new shape or glyph
 * also needs a case in the painter's switches.
 */
#include "app/ui/sprite_catalog.h"

namespace app {
namespace {

using S = SpriteShape;
using G = SpriteGlyph;
using A = SpriteAccent;

// One row of the table. The inner braces fill SpriteArt by position: shape, then glyph, then
// accent. Parts left out take the defaults in SpriteArt, so {S::kMap} means a map with no glyph
// and the amber accent. An accent can't be given without a glyph before it, which is why a plain
// green button such as "resumeButton" spells out G::kNone.
struct Entry {
  // Points at a string literal, which lives as long as the program, so the view can't dangle. A
  // name built at run time would not fit this constexpr table.
  std::string_view name;
  // Not every part matters for every shape. The accent is read for kPillButton alone: a tab is
  // slate or amber by its state, and a round button has a fixed dark backing. So "drinkButton"
  // carries the default amber without showing it. The glyph of a kBar row is drawn by DrawMeter,
  // while DrawSprite paints such a row as a bare rounded bar.
  SpriteArt art;
};

// Every sprite name the scenes set, by exact name. A name missing here still draws (as a plain
// box), but a test walks the built scenes so a new one is noticed.
constexpr Entry kEntries[] = {
    // The touch HUD.
    {"drinkButton", {S::kRoundButton, G::kDrop}},
    {"eatButton", {S::kRoundButton, G::kMeat}},
    {"pickUpButton", {S::kRoundButton, G::kArrowUp}},
    {"dropButton", {S::kRoundButton, G::kArrowDown}},
    {"callButton", {S::kRoundButton, G::kWaves}},
    {"gameQuitButton", {S::kRoundButton, G::kCross}},
    {"chatButton", {S::kRoundButton, G::kBubble}},
    {"invincibilityButton", {S::kRoundButton, G::kShield}},
    {"iceBallButton", {S::kRoundButton, G::kSnowflake}},
    {"fireballButton", {S::kRoundButton, G::kFlame}},
    {"lighteningButton", {S::kRoundButton, G::kBolt}},
    {"menuButton", {S::kRoundButton, G::kMenu}},
    {"mapButton", {S::kRoundButton, G::kMap}},
    {"attackButton", {S::kRoundButton, G::kClaws}},
    {"jumpButton", {S::kRoundButton, G::kJump}},
    {"sprintButton", {S::kRoundButton, G::kSprint}},
    {"flyButton", {S::kRoundButton, G::kWing}},
    {"groupAttackButton", {S::kRoundButton, G::kPack}},
    {"goHomeButton", {S::kRoundButton, G::kPaw}},
    {"joystick_background", {S::kStickBase}},
    {"joystick_handle", {S::kStickKnob}},
    {"miniMap", {S::kMap}},
    {"fullMiniMap", {S::kMap}},
    {"healthSlider", {S::kBar, G::kHeart}},
    {"waterSlider", {S::kBar, G::kDrop}},
    {"hungerSlider", {S::kBar, G::kMeat}},
    {"gameMenuStaminaSlider", {S::kBar, G::kStamina}},
    {"levelProgressSlider", {S::kBar, G::kStar}},
    // Game over.
    {"gameOverItems", {S::kScreen}},
    {"hurtFlash", {S::kVignette}},
    {"restartButton", {S::kPillButton, G::kRestart, A::kGreen}},
    {"moreGamesButton", {S::kPillButton, G::kSquares, A::kBlue}},
    {"resetBossesButton", {S::kPillButton, G::kSkull, A::kRed}},
    // The start panel and the menu's tabs.
    {"menuUI", {S::kScreen}},
    {"menuFrame", {S::kPanel}},
    {"startPanel", {S::kTitle}},
    {"offlineGameButton", {S::kPillButton, G::kNone, A::kGreen}},
    {"onlineGameButton", {S::kPillButton, G::kNone, A::kBlue}},
    {"resumeButton", {S::kPillButton, G::kNone, A::kGreen}},
    {"playerToggle", {S::kTab, G::kPaw}},
    {"upgradesToggle", {S::kTab, G::kUpgrade}},
    {"magicToggle", {S::kTab, G::kSparkle}},
    {"getPointsToggle", {S::kTab, G::kCoin}},
    {"settingsToggle", {S::kTab, G::kGear}},
    {"mapToggle", {S::kTab, G::kMap}},
    // The player page.
    {"nameField", {S::kField}},
    {"meResetBossesButton", {S::kPillButton, G::kNone, A::kRed}},
    // Upgrades.
    {"strengthSlider", {S::kBar, G::kHeart}},
    {"attackSlider", {S::kBar, G::kClaws}},
    {"staminaSlider", {S::kBar, G::kStamina}},
    {"strengthUpgradeButton", {S::kPillButton, G::kNone, A::kGreen}},
    {"attackUpgradeButton", {S::kPillButton, G::kNone, A::kGreen}},
    {"staminaUpgradeButton", {S::kPillButton, G::kNone, A::kGreen}},
    // Magic.
    {"menuInvincibilityButton", {S::kRoundButton, G::kShield}},
    {"menuIceBallButton", {S::kRoundButton, G::kSnowflake}},
    {"menuFireballButton", {S::kRoundButton, G::kFlame}},
    {"menuLighteningButton", {S::kRoundButton, G::kBolt}},
    {"currentInvincibilitiesTextBadge", {S::kBadge}},
    {"currentIceBallsTextBadge", {S::kBadge}},
    {"currentFireballsTextBadge", {S::kBadge}},
    {"currentLighteningBoltsTextBadge", {S::kBadge}},
    {"craftItemIndicator", {S::kBadge}},
    {"craftButton", {S::kPillButton, G::kSparkle, A::kSlate}},
    {"craftButtonActive", {S::kPillButton, G::kSparkle, A::kGreen}},
    {"craftButtonDeactive", {S::kPillButton, G::kNone, A::kSlate}},
    // Points.
    {"freeVideoButton", {S::kPillButton, G::kPlay, A::kBlue}},
    // Settings.
    {"musicSlider", {S::kBar}},
    {"sfxSlider", {S::kBar}},
    {"lowToggle", {S::kPillButton, G::kNone, A::kSlate}},
    {"mediumToggle", {S::kPillButton, G::kNone, A::kSlate}},
    {"highToggle", {S::kPillButton, G::kNone, A::kSlate}},
    {"rateButton", {S::kPillButton, G::kStar, A::kSlate}},
    {"shareButton", {S::kPillButton, G::kShare, A::kSlate}},
    {"likeUsButton", {S::kPillButton, G::kThumb, A::kSlate}},
    {"privacyPolicyButton", {S::kPillButton, G::kLock, A::kSlate}},
    // Popups and the sponsor card.
    {"popup", {S::kPanel}},
    {"twoButtonPopup", {S::kPanel}},
    {"popupOkButton", {S::kPillButton, G::kNone, A::kGreen}},
    {"twoButtonNegativeButton", {S::kPillButton, G::kNone, A::kRed}},
    {"twoButtonPositiveButton", {S::kPillButton, G::kNone, A::kGreen}},
    {"gameQuitPopup", {S::kPanel}},
    {"gameQuitNoButton", {S::kPillButton, G::kNone, A::kRed}},
    {"gameQuitYesButton", {S::kPillButton, G::kNone, A::kGreen}},
    {"matchMakerPopup", {S::kPanel}},
    {"matchMakerLeaveButton", {S::kPillButton, G::kNone, A::kRed}},
    {"matchMakerCloseButton", {S::kPillButton, G::kNone, A::kRed}},
    // The room chat and the online record.
    {"chatWindow", {S::kPanel}},
    {"chatInputField", {S::kField}},
    {"chatSendButton", {S::kPillButton, G::kNone, A::kGreen}},
    {"chatCloseButton", {S::kPillButton, G::kCross, A::kSlate}},
    {"chatCounterBadge", {S::kBadge}},
    {"scorePanel", {S::kPanel}},
    {"rankingButton", {S::kPillButton, G::kNone, A::kSlate}},
    {"sponsorCard", {S::kCover}},
    {"sponsorCloseButton", {S::kPillButton, G::kCross, A::kSlate}},
    // The appearance editor.
    {"editButton", {S::kPillButton, G::kPaw, A::kAmber}},
    {"editorPanel", {S::kPanel}},
    {"mainCharacterToggle", {S::kTab, G::kPaw}},
    {"mateToggle", {S::kTab, G::kHeart}},
    {"familyToggle", {S::kTab, G::kPack}},
    {"family_2Toggle", {S::kTab, G::kPack}},
    {"offspringToggle", {S::kTab, G::kPaw}},
    {"TextureToggle", {S::kTab, G::kPaw}},
    {"TatooToggle", {S::kTab, G::kSparkle}},
    {"CallToggle", {S::kTab, G::kWaves}},
    {"editorOption0", {S::kPanel}},
    {"editorOption1", {S::kPanel}},
    {"editorOption2", {S::kPanel}},
    {"editorOption3", {S::kPanel}},
    {"ico_locked", {S::kRoundButton, G::kLock}},
    {"editorCoat_Tiger", {S::kPillButton, G::kPaw, A::kAmber}},
    {"editorCoat_Snow", {S::kPillButton, G::kPaw, A::kSlate}},
    {"editorCoat_Golden", {S::kPillButton, G::kPaw, A::kGreen}},
    {"editorCoat_Black", {S::kPillButton, G::kPaw, A::kRed}},
    {"editorTattoo_None", {S::kPillButton, G::kCross, A::kSlate}},
    {"editorTattoo_Stripes", {S::kPillButton, G::kWaves, A::kAmber}},
    {"editorTattoo_Flame", {S::kPillButton, G::kFlame, A::kRed}},
    {"editorTattoo_Moon", {S::kPillButton, G::kStar, A::kBlue}},
    {"editorCall_Roar", {S::kPillButton, G::kWaves, A::kAmber}},
    {"editorCall_Howl", {S::kPillButton, G::kWaves, A::kBlue}},
    {"editorCall_Growl", {S::kPillButton, G::kWaves, A::kRed}},
    {"editorCall_Chuff", {S::kPillButton, G::kWaves, A::kGreen}},
    {"editorPurchaseButton", {S::kPillButton, G::kCoin, A::kGreen}},
    {"editorDoneButton", {S::kPillButton, G::kNone, A::kGreen}},
    // The "More games" page; its app buttons show their icon files, or a plain box.
    {"moreGamesPage", {S::kCover}},
    {"moreGamesCloseButton", {S::kPillButton, G::kCross, A::kSlate}},
    // The home screen and the ways to it.
    {"homePanel", {S::kPanel}},
    {"homePlayButton", {S::kPillButton, G::kPlay, A::kGreen}},
    {"homeOnlineButton", {S::kPillButton, G::kNone, A::kBlue}},
    {"homeEditButton", {S::kPillButton, G::kPaw, A::kSlate}},
    {"homeUpgradesButton", {S::kPillButton, G::kUpgrade, A::kAmber}},
    {"homeButton", {S::kPillButton, G::kPaw, A::kSlate}},
    {"upgradesButton", {S::kPillButton, G::kUpgrade, A::kAmber}},
    // First-time hints.
    {"tutorialCard", {S::kPanel}},
    {"tutorialOkButton", {S::kPillButton, G::kNone, A::kGreen}},
};

}  // namespace

// Compares whole names with no trimming or case folding, so "TextureToggle" is found and
// "textureToggle" is not. For example "restartButton" gives a pill button with the restart glyph
// in green, and "healthSlider" gives a bar with a heart and the default accent, which a bar
// doesn't use.
std::optional<SpriteArt> FindSpriteArt(std::string_view sprite) {
  // A linear scan, so the rows need no sorting and can stay grouped by screen. An unknown name
  // costs a pass over the whole table.
  for (const Entry& entry : kEntries) {
    // The first match wins, so a second row with the same name would never be reached. The art is
    // returned as a copy, and callers may keep it without tying themselves to the table.
    if (entry.name == sprite) return entry.art;
  }
  // Names with the "file:" prefix of PictureFiles end here as well, since no row holds one. A
  // caller has to sort those out before asking the painter, or they are drawn and logged as
  // unknown sprites.
  return std::nullopt;
}

}  // namespace app
