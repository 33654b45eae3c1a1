// Collectibles in the real game scene: picked up by walking in, recorded, paid and shown once.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "game/core/controller.h"
#include "game/quests/book.h"
#include "game/quests/chest.h"
#include "tests/scenarios/quests/quest_fixture.h"

namespace game {
namespace {

using game_test::QuestTest;

class QuestItemsTest : public QuestTest {};

// One row of the table for the parameterised test: how to build the item, how to ask whether it is
// owned, and what collecting it should say and pay.
struct KindCase {
  const char* name;
  // Takes the running fixture, because the item has to be built in that test's own scene. The
  // scene owns the item; the returned reference ends with it.
  std::function<QuestItem&(QuestTest&, engine::Vector3)> make;
  std::function<bool()> owned;
  const char* banner;  // empty: the kind says nothing
  int reward;
  // Tells when ownership is recorded: true for the kinds that pay a reward at the touch, false for
  // the chest and the gem, which pay nothing and are recorded when the shot ends.
  bool ownedAtPickUp;
};

class QuestItemKindsTest : public QuestTest, public ::testing::WithParamInterface<KindCase> {
 public:
  // Place is protected in the fixture, and the lambdas of the table stand outside the class. This
  // public forwarder gives them access to it.
  template <typename T>
  T& Make(std::string_view tag, engine::Vector3 at) {
    return Place<T>(tag, at);
  }
};

TEST_P(QuestItemKindsTest, WalkingInCollectsOnceRecordsAndPays) {
  const KindCase& c = GetParam();
  const engine::Vector3 at = Ahead(12.f);
  QuestItem& item = c.make(*this, at);
  // The item is destroyed during the test, so `item` must not be used after the shot. The Ref
  // turns empty instead, and that is how the last line sees that the object is gone.
  engine::Ref<engine::GameObject> object = &item.gameObject();
  // Made before the cat walks in, because without a cut-scene camera there is no shot and the item
  // goes at once.
  engine::Camera& camera = ShotCamera();
  harness.Step();
  const int before = Controller::GetCurrency();

  WalkTo(at);
  EXPECT_TRUE(item.isCollected()) << c.name;
  EXPECT_EQ(Controller::GetCurrency(), before + c.reward) << c.name;
  // WalkTo lasts half a second, so this is read while the shot is still running. It separates the
  // kinds recorded at the touch from those recorded at the end.
  EXPECT_EQ(c.owned(), c.ownedAtPickUp) << c.name << ": ownership during the shot";
  EXPECT_TRUE(camera.gameObject().activeSelf()) << c.name << ": the collection shot";
  if (*c.banner) {
    EXPECT_EQ(Banner(), c.banner);
  }

  // Standing in it on and on, and the end of the shot, pay nothing more.
  harness.Advance(2.0);
  EXPECT_TRUE(c.owned()) << c.name;
  EXPECT_EQ(Controller::GetCurrency(), before + c.reward) << c.name;
  EXPECT_FALSE(camera.gameObject().activeSelf()) << c.name;
  EXPECT_FALSE(object.Get()) << c.name << " stays in the world";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, QuestItemKindsTest,
    ::testing::Values(
        KindCase{"book",
                 [](QuestTest& t, engine::Vector3 at) -> QuestItem& {
                   // The downcast is valid because the suite is instantiated for
                   // QuestItemKindsTest alone, and the test body passes itself as the fixture.
                   auto& b = static_cast<QuestItemKindsTest&>(t).Make<Book>(tags::kBook, at);
                   b.type = BookType::kOrange;
                   return b;
                 },
                 [] { return Controller::IsBookUnlocked(BookType::kOrange); },
                 "Orange Book Collected!", Book::kReward, true},
        KindCase{
            "other magic item",
            [](QuestTest& t, engine::Vector3 at) -> QuestItem& {
              auto& m = static_cast<QuestItemKindsTest&>(t).Make<OtherMagicItem>(
                  tags::kOtherMagicItem, at);
              m.type = OtherMagicItemType::kFeatherGreen;
              return m;
            },
            [] { return Controller::IsOtherMagicItemUnlocked(OtherMagicItemType::kFeatherGreen); },
            "", OtherMagicItem::kReward, true},
        KindCase{"chest",
                 [](QuestTest& t, engine::Vector3 at) -> QuestItem& {
                   auto& c = static_cast<QuestItemKindsTest&>(t).Make<Chest>(tags::kChest, at);
                   c.type = ChestType::kWood;
                   c.showAtStart = true;
                   return c;
                 },
                 [] { return Controller::IsChestUnlocked(ChestType::kWood); },
                 "Wood Chest Collected!", 0, false},
        KindCase{"pink gem",
                 [](QuestTest& t, engine::Vector3 at) -> QuestItem& {
                   auto& g = static_cast<QuestItemKindsTest&>(t).Make<Gem>(tags::kGem, at);
                   // The banner of this kind says "Purple" although the enumerator is kPink, so
                   // the expected text below does not follow from the name.
                   g.type = GemType::kPink;
                   return g;
                 },
                 [] { return Controller::IsGemUnlocked(GemType::kPink); }, "Purple Gem Collected!",
                 0, false}),
    [](const auto& info) {
      std::string name = info.param.name;
      // GoogleTest accepts letters, digits and underscores in a parameter name, so "other magic
      // item" has to become "other_magic_item".
      for (char& ch : name) {
        if (ch == ' ') ch = '_';
      }
      return name;
    });

TEST_F(QuestItemsTest, WithoutACutSceneCameraTheItemGoesAtOnce) {
  session->cutSceneCamera.Reset();
  const engine::Vector3 at = Ahead(12.f);
  // The type is left at its default, which is red, as the ownership check at the end shows.
  auto& gem = Place<Gem>(tags::kGem, at);
  engine::Ref<engine::GameObject> object = &gem.gameObject();
  harness.Step();
  WalkTo(at);
  EXPECT_FALSE(object.Get());
  EXPECT_TRUE(Controller::IsGemUnlocked(GemType::kRed));
}

// A chest is owned only when its shot ends; quitting inside the shot leaves it to find again. The
// other magic item pays at the pick-up, so it is recorded there too: quitting cannot pay twice.
TEST_F(QuestItemsTest, QuittingDuringTheShotKeepsWhatWasPaidForAndNothingElse) {
  // Called for its effect: with a camera in the session there is a shot that can be interrupted.
  ShotCamera();
  const engine::Vector3 at = Ahead(12.f);
  auto& chest = Place<Chest>(tags::kChest, at);
  chest.showAtStart = true;
  // Both items stand on the same spot, so a single walk collects them and a single scene load
  // interrupts both shots.
  auto& claw = Place<OtherMagicItem>(tags::kOtherMagicItem, at);
  claw.type = OtherMagicItemType::kClawRed;
  harness.Step();
  const int before = Controller::GetCurrency();
  WalkTo(at);
  ASSERT_TRUE(chest.isCollected());
  ASSERT_TRUE(claw.isCollected());

  // Loading the scene again plays the part of quitting. It comes half a second after the walk
  // began, before the shot could end and record the chest.
  ASSERT_TRUE(harness.LoadScene(scenes::kGamePlayScene));
  harness.Step();
  EXPECT_FALSE(Controller::IsChestUnlocked(ChestType::kRed));
  EXPECT_TRUE(Controller::IsOtherMagicItemUnlocked(OtherMagicItemType::kClawRed));
  // The reward of the magic item is the whole difference; the chest adds nothing.
  EXPECT_EQ(Controller::GetCurrency(), before + OtherMagicItem::kReward);
}

TEST_F(QuestItemsTest, AnOwnedBookGoesWithItsGuardsShortlyAfterStart) {
  Controller::UnlockBook(BookType::kBlue);
  const engine::Vector3 at = Ahead(20.f);
  auto& book = Place<Book>(tags::kBook, at);
  book.type = BookType::kBlue;
  Enemy& guard = Guard(at + engine::Vector3{3.f, 0.f, 0.f});
  Enemy& goneAlready = Guard(at + engine::Vector3{-3.f, 0.f, 0.f});
  // The list is filled first and one guard is destroyed afterwards, so when the book starts it
  // finds an entry whose object is already on its way out.
  book.enemies = {&guard, &goneAlready};
  engine::Ref<engine::GameObject> bookObject = &book.gameObject();
  engine::Ref<engine::GameObject> guardObject = &guard.gameObject();
  engine::Destroy(goneAlready.gameObject());  // a guard the world took first is skipped
  harness.Step();
  // The book is still there after the first frame, since its removal is delayed a little. Half a
  // second later both it and the remaining guard are gone.
  ASSERT_TRUE(bookObject.Get());
  harness.Advance(0.5);
  EXPECT_FALSE(bookObject.Get());
  EXPECT_FALSE(guardObject.Get());
}

TEST_F(QuestItemsTest, AnOwnedChestShownAtStartGoesAtOnce) {
  Controller::UnlockChest(ChestType::kGreen);
  auto& chest = Place<Chest>(tags::kChest, Ahead(20.f));
  chest.type = ChestType::kGreen;
  chest.showAtStart = true;
  engine::Ref<engine::GameObject> object = &chest.gameObject();
  // Two frames are enough here, while an owned book leaves after a short delay.
  harness.Step(2);
  EXPECT_FALSE(object.Get());
}

// [SECTION] Guards

class GuardedItemTest : public QuestTest {
 protected:
  void SetUp() override {
    QuestTest::SetUp();
    if (HasFatalFailure()) return;
    at = Ahead(25.f);
    gem = &Place<Gem>(tags::kGem, at);
    gem->type = GemType::kBlue;
    // The marker on the mini map needs an icon name; one test checks that the marker exists once
    // the gem is shown.
    gem->miniMapIcon = "MapIcon_Gem";
    engine::GameObject& holder = harness.scene().CreateObject("GemPlacer");
    placer = &holder.AddComponent<GemPlacer>();
    placer->gem = gem;
    // Three guards stand in a row 4 metres behind the gem, at -4, 0 and 4 to its side. These are
    // plain pointers, so a guard must not be touched through them once it has been destroyed.
    for (float dx : {-4.f, 0.f, 4.f}) guards.push_back(&Guard(at + engine::Vector3{dx, 0.f, 4.f}));
    for (Enemy* g : guards) placer->enemies.emplace_back(g);
    // The placer, the gem and the guards are wired up by now. During these steps the placer hides
    // the gem and counts its guards.
    harness.Step(2);
  }

  bool GemShown() const { return gem->gameObject().activeSelf(); }

  engine::Vector3 at;
  Gem* gem = nullptr;
  GemPlacer* placer = nullptr;
  std::vector<Enemy*> guards;
};

TEST_F(GuardedItemTest, TheGemShowsOnTheLastGuardsDeathNotBefore) {
  // The placer compares deaths with this total: two of three keep the gem hidden, and the third
  // shows it.
  ASSERT_EQ(placer->maxEnemiesCount(), 3);
  EXPECT_FALSE(GemShown());
  guards[0]->Die(true);
  guards[1]->Die(true);
  harness.Step();
  EXPECT_FALSE(GemShown());
  EXPECT_EQ(placer->deadEnemiesCount(), 2);
  guards[2]->Die(true);
  harness.Step();
  EXPECT_TRUE(GemShown());
  EXPECT_NE(gem->mapItem.Get(), nullptr) << "a shown gem has its marker";
}

TEST_F(GuardedItemTest, AGuardRemovedSilentlyNeverCounts) {
  guards[0]->Die(true);
  guards[1]->Die(true);
  // Die(false) takes the guard out without a death that counts, so the tally stays at two of three
  // and the gem remains hidden.
  guards[2]->Die(false);
  harness.Step();
  EXPECT_FALSE(GemShown());
  EXPECT_EQ(placer->deadEnemiesCount(), 2);
}

TEST_F(GuardedItemTest, APlacerGoneFirstLeavesNoSubscriptionOnItsGuards) {
  engine::Destroy(placer->gameObject());
  harness.Step();
  // A subscription left behind would let a later death call into a placer that no longer exists.
  // The deaths on the next line go through the same event to confirm that nothing answers.
  for (Enemy* g : guards) EXPECT_FALSE(g->onDeath.HasSubscribers());
  for (Enemy* g : guards) g->Die(true);
  harness.Step();
  EXPECT_FALSE(GemShown());
}

TEST_F(GuardedItemTest, GuardsGoneFirstAreForgotten) {
  engine::Destroy(guards[0]->gameObject());
  harness.Step();
  // guards[0] is gone after the step above, so from here on only the other two pointers may be
  // used.
  guards[1]->Die(true);
  guards[2]->Die(true);
  harness.Step();
  // The guard that left never died at the cat's paws: the gem waits, and nothing reads it.
  EXPECT_FALSE(GemShown());
  // When the placer goes it lets go of its guards, and it has to pass over the one that went
  // before it.
  engine::Destroy(placer->gameObject());
  harness.Step();
}

TEST_F(QuestItemsTest, AnOwnedGemStaysHiddenAndItsGuardsAreSentAway) {
  Controller::UnlockGem(GemType::kGreen);
  const engine::Vector3 at = Ahead(25.f);
  auto& gem = Place<Gem>(tags::kGem, at);
  gem.type = GemType::kGreen;
  Enemy& guard = Guard(at + engine::Vector3{3.f, 0.f, 0.f});
  auto& placer = harness.scene().CreateObject("GemPlacer").AddComponent<GemPlacer>();
  placer.gem = &gem;
  placer.enemies = {&guard};
  harness.Step(2);
  EXPECT_FALSE(gem.gameObject().activeSelf());
  // These guards are switched off and not destroyed, unlike those of an owned book, which is why
  // the reference can still be read here.
  EXPECT_FALSE(guard.gameObject().activeSelf());
}

}  // namespace
}  // namespace game
