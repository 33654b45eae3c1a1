/*
 * Checks how the downloader judges names, links and lists, how its first list comes from the
 * bundle, and how a newer one replaces it. The rules for single entries come first, since one bad
 * entry refuses a whole list. The update tests then run the path from a remote version through the
 * list to its icons, with ScriptedClient answering from a table held in the fixture. An update
 * takes effect as a whole or not at all: list, icons, stored version and the data in memory change
 * together.
 */
#include "game/services/more_games_downloader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/http_client.h"
#include "engine/platform/remote_settings.h"
#include "engine/prefs/preference_store.h"
#include "tests/game/services/services_fixture.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using services_test::FakeRemoteSettings;
using services_test::Plist;
using services_test::Png;
using services_test::Read;
using services_test::ServicesTest;

// [SECTION] Names and lists

TEST(MoreGamesNamesTest, OnlySafeAppNamesMayNameAFile) {
  for (const char* safe : {"Rivers", "Big Cat 2", "cat_run-3.5", "A"}) {
    EXPECT_TRUE(MoreGamesDownloader::IsSafeAppName(safe)) << safe;
  }
  const std::string tooLong(65, 'a');
  // An app name becomes part of an icon's path, such as MoreGames/Rivers.png, so separators, drive
  // colons, dots that climb or hide, outer spaces, control characters and bytes outside ASCII are
  // refused. The explicit length of 5 keeps the zero byte inside its string; without it the text
  // would end at "nul", an ordinary name.
  for (const std::string& bad :
       {std::string(), std::string(".."), std::string("../icons"), std::string("a/b"),
        std::string("a\\b"), std::string(".hidden"), std::string("a..b"), std::string(" lead"),
        std::string("trail "), std::string("tab\there"), std::string("nul\0x", 5),
        std::string("caf\xc3\xa9"), std::string("C:x"), tooLong}) {
    EXPECT_FALSE(MoreGamesDownloader::IsSafeAppName(bad)) << bad;
  }
}

TEST(MoreGamesNamesTest, StoreLinksNeedAValidPackageName) {
  // At least two parts joined by dots, each starting with a letter; digits and underscores may
  // follow.
  for (const char* valid : {"com.maker.game", "a.b", "org.x_y.Z9"}) {
    EXPECT_TRUE(MoreGamesDownloader::IsValidPackageName(valid)) << valid;
  }
  // Besides malformed parts, this refuses characters such as &, / and #, which would change the
  // meaning of a link that the name is put into.
  for (const char* invalid : {"", "game", "com..maker", ".com.maker", "com.maker.", "com.1maker",
                              "com.maker&x=1", "com.maker/../x", "com. maker", "com.maker#top"}) {
    EXPECT_FALSE(MoreGamesDownloader::IsValidPackageName(invalid)) << invalid;
  }
}

TEST(MoreGamesListTest, AListReadsInDisplayOrder) {
  std::string error;
  const auto apps = MoreGamesDownloader::ParseList(
      Plist({{"Rivers", "123", "com.maker.rivers", ""}, {"Skies", "", "com.maker.skies", "x.y"}}),
      error);
  ASSERT_TRUE(apps) << error;
  ASSERT_EQ(apps->size(), 2u);
  // The fields are the name, the store id, the package name and the Amazon package name. The store
  // id and the Amazon name may be empty.
  EXPECT_EQ((*apps)[0], (MoreGamesData{"Rivers", "123", "com.maker.rivers", ""}));
  EXPECT_EQ((*apps)[1].amazonPackageName, "x.y");
}

TEST(MoreGamesListTest, AnyHostileEntryRefusesTheWholeList) {
  // Resolving this external entity would read a local file into the app's name, so the list has to
  // be refused.
  const std::string entity = R"(<?xml version="1.0"?>
<!DOCTYPE plist [<!ENTITY x SYSTEM "file:///etc/passwd">]>
<plist><dict><key>data</key><array><dict><key>name</key><string>&x;</string></dict></array></dict></plist>)";
  std::vector<std::string> tooMany;
  std::vector<std::vector<std::string>> many;
  // Counting up to and including kMaxApps makes one entry too many. The names differ, so the rule
  // against repeated names can't be what refuses the list.
  for (size_t i = 0; i <= MoreGamesDownloader::kMaxApps; ++i) {
    many.push_back({"App" + std::to_string(i), "", "com.maker.app", ""});
  }
  struct Case {
    const char* what;
    std::string text;
  };
  // In the traversal and repeated-name cases the first entry is fine by itself, which shows that
  // nothing is kept from a list with one bad entry.
  const Case cases[] = {
      {"traversal", Plist({{"Good", "", "com.a.b", ""}, {"../../bin", "", "com.a.c", ""}})},
      {"separator", Plist({{"icons/x", "", "com.a.b", ""}})},
      {"bad package", Plist({{"Good", "", "com.a.b\" onclick=\"", ""}})},
      {"bad amazon package", Plist({{"Good", "", "com.a.b", "javascript:x"}})},
      {"bad store id", Plist({{"Good", "12a", "com.a.b", ""}})},
      {"repeated name", Plist({{"Same", "", "com.a.b", ""}, {"Same", "", "com.a.c", ""}})},
      {"too many", Plist(many)},
      {"entity", entity},
      {"broken XML", Plist({{"Good", "", "com.a.b", ""}}).substr(0, 120)},
      {"not a plist", "<html><body>moved</body></html>"},
      {"no data", "<plist><dict><key>other</key><array/></dict></plist>"},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so a message left from an earlier one can't pass the check below.
    std::string error;
    EXPECT_FALSE(MoreGamesDownloader::ParseList(c.text, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

// [SECTION] First run

TEST_F(ServicesTest, TheFirstRunSeedsTheBundledListAndLaterRunsKeepTheirOwn) {
  // The bundle must be set before Init, which seeds from it. Of the three icons only Rivers may be
  // written: one name leads out of the folder and one body is no picture. The list keeps both its
  // entries even so.
  MoreGamesDownloader::SetBundled(
      {Plist({{"Rivers", "", "com.maker.rivers", ""}, {"Skies", "", "com.maker.skies", ""}}),
       {{"Rivers", Png()}, {"../evil", Png()}, {"Skies", "not a picture"}}});
  MoreGamesDownloader* downloader = MoreGamesDownloader::Init();
  ASSERT_NE(downloader, nullptr);
  ASSERT_EQ(downloader->Data().size(), 2u);
  EXPECT_EQ(downloader->Data()[0].appName, "Rivers");
  EXPECT_TRUE(fs::exists(data / "MoreGames.plist"));
  EXPECT_EQ(Read(data / "MoreGames" / "Rivers.png"), Png());
  // Bad bundled icons are skipped, never written elsewhere.
  EXPECT_FALSE(fs::exists(data / "MoreGames" / "Skies.png"));
  EXPECT_FALSE(fs::exists(data / "evil.png"));
  EXPECT_EQ(MoreGamesDownloader::Init(), downloader);  // one downloader

  // A list already here (a later run, or after an update) is never overwritten by the bundle.
  std::ofstream(data / "MoreGames.plist") << Plist({{"Mine", "", "com.me.mine", ""}});
  MoreGamesDownloader::Init();
  EXPECT_EQ(Read(data / "MoreGames.plist"), Plist({{"Mine", "", "com.me.mine", ""}}));
}

TEST_F(ServicesTest, NoSeedingOnceAListVersionIsHeld) {
  // A stored version means that a list was already taken at some time, so Init does not seed, even
  // with no list on disk.
  engine::ActivePreferenceStore().SetInt(MoreGamesDownloader::kLocalVersionKey, 3);
  MoreGamesDownloader::SetBundled({Plist({{"Rivers", "", "com.maker.rivers", ""}}), {}});
  MoreGamesDownloader* downloader = MoreGamesDownloader::Init();
  EXPECT_TRUE(downloader->Data().empty());
  EXPECT_FALSE(fs::exists(data / "MoreGames.plist"));
}

// [SECTION] Updates (through a scripted client)

/// Answers by address from a table, one Poll later; counts requests.
class ScriptedClient final : public engine::HttpClient {
 public:
  // The table and the counter are held by reference because the downloader owns the client: a test
  // can still change answers and read the count. Both must outlive the client.
  explicit ScriptedClient(std::map<std::string, engine::HttpResult>& answers, int& requests)
      : answers_(answers), requests_(requests) {}
  void Get(const std::string& url, size_t maxBytes, Done done) override {
    ++requests_;
    engine::HttpResult result;
    if (auto it = answers_.find(url); it != answers_.end()) result = it->second;
    // A body of exactly maxBytes passes; one byte more turns a good answer into a failure.
    if (result.ok && result.body.size() > maxBytes) result = {false, 200, {}, "too large"};
    if (!result.ok && result.error.empty()) result.error = "HTTP status 404";
    queued_.push_back({std::move(result), std::move(done)});
  }
  void Poll() override {
    // The queue is taken out before the callbacks run, since a callback may call Get and add to
    // queued_ during the loop. Such new requests wait for the next Poll.
    auto queued = std::move(queued_);
    queued_.clear();
    for (auto& [result, done] : queued) done(result);
  }
  size_t pending() const override { return queued_.size(); }

 private:
  std::map<std::string, engine::HttpResult>& answers_;
  int& requests_;
  std::vector<std::pair<engine::HttpResult, Done>> queued_;
};

class MoreGamesUpdateTest : public ServicesTest {
 protected:
  // Icons are looked for beside the list, at lists/MoreGames/ plus the app's name and .png.
  static constexpr const char* kList = "https://promo.test/lists/MoreGames.plist";

  void SetUp() override {
    ServicesTest::SetUp();
    // Gives each test an old list and icon that an update has to replace or leave alone.
    MoreGamesDownloader::SetBundled({Plist({{"Old", "", "com.maker.old", ""}}), {{"Old", Png()}}});
    settings->values[std::string(MoreGamesDownloader::kListUrlKey)] = kList;
  }

  /// With `remoteVersion` out, frames until the update (if any) ends. The first call is the
  /// run's Init, with nothing out yet.
  MoreGamesDownloader& Run(int remoteVersion) {
    MoreGamesDownloader* downloader = MoreGamesDownloader::Instance();
    if (!downloader) {
      // With no remote version out, Init only seeds. That leaves time to put in the scripted
      // client before a check could ask for one, and to add the listener once, so each update adds
      // one outcome.
      settings->values.erase(std::string(MoreGamesDownloader::kVersionKey));
      downloader = MoreGamesDownloader::Init();
      downloader->makeClient = [this] {
        return std::make_unique<ScriptedClient>(answers, requests);
      };
      downloader->onUpdateFinished.Add([this](bool ok) { outcomes.push_back(ok); });
    }
    settings->values[std::string(MoreGamesDownloader::kVersionKey)] = std::to_string(remoteVersion);
    downloader->CheckForUpdate();
    // The list and then its icons need several frames, as answers come one Poll late. The limit of
    // 20 turns a stuck update into a failed check instead of an endless loop.
    for (int i = 0; i < 20 && downloader->IsDownloading(); ++i) harness.Step();
    EXPECT_FALSE(downloader->IsDownloading());
    return *downloader;
  }

  void Serve(const std::string& url, std::string body) { answers[url] = {true, 200, body, {}}; }
  int LocalVersion() const {
    return engine::ActivePreferenceStore().GetInt(MoreGamesDownloader::kLocalVersionKey);
  }
  /// The files an update may touch, with their contents, to compare before and after.
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(data)) {
      // prefs.db is passed over; the version kept in the store is compared through LocalVersion
      // instead.
      if (entry.is_regular_file() && entry.path().filename() != "prefs.db") {
        files[fs::relative(entry.path(), data).string()] = Read(entry.path());
      }
    }
    return files;
  }

  std::map<std::string, engine::HttpResult> answers;
  int requests = 0;
  std::vector<bool> outcomes;
};

TEST_F(MoreGamesUpdateTest, ANewerVersionBringsTheListAndItsIconsWhole) {
  Serve(kList,
        Plist({{"New Game", "", "com.maker.newgame", ""}, {"Two", "", "com.maker.two", ""}}));
  // The space in the app's name is escaped in the address, while the file on disk keeps it.
  Serve("https://promo.test/lists/MoreGames/New%20Game.png", Png("new"));
  Serve("https://promo.test/lists/MoreGames/Two.png", Png("two"));
  MoreGamesDownloader& downloader = Run(2);
  // Exactly one outcome, and a success.
  EXPECT_EQ(outcomes, std::vector<bool>{true});
  EXPECT_EQ(LocalVersion(), 2);
  ASSERT_EQ(downloader.Data().size(), 2u);
  EXPECT_EQ(downloader.Data()[0].appName, "New Game");
  EXPECT_EQ(Read(data / "MoreGames" / "New Game.png"), Png("new"));
  // The old icons went with the old list; nothing half-done is left about.
  EXPECT_FALSE(fs::exists(data / "MoreGames" / "Old.png"));
  for (const char* leftover : {"MoreGames.new", "MoreGames.old", "MoreGames.plist.new"}) {
    EXPECT_FALSE(fs::exists(data / leftover)) << leftover;
  }

  // The same version again asks for nothing.
  requests = 0;
  downloader.CheckForUpdate();
  EXPECT_EQ(requests, 0);
}

TEST_F(MoreGamesUpdateTest, AnOlderOrEqualRemoteVersionDownloadsNothing) {
  engine::ActivePreferenceStore().SetInt(MoreGamesDownloader::kLocalVersionKey, 5);
  // requests is not reset between rounds, so it must stay 0 over all three.
  for (int remote : {0, 4, 5}) {
    Run(remote);
    EXPECT_EQ(requests, 0) << remote;
  }
  // Versions compare as numbers, not as text ("10" is above "9").
  engine::ActivePreferenceStore().SetInt(MoreGamesDownloader::kLocalVersionKey, 9);
  // An empty list names no icons, so this single answer is enough for the update to finish.
  Serve(kList, Plist({}));
  Run(10);
  EXPECT_EQ(LocalVersion(), 10);
}

TEST_F(MoreGamesUpdateTest, AFailedOrHostileUpdateChangesNothing) {
  const std::string good = Plist({{"Fine", "", "com.maker.fine", ""}});
  struct Case {
    const char* what;
    std::map<std::string, engine::HttpResult> answers;
  };
  const std::string icon = "https://promo.test/lists/MoreGames/Fine.png";
  const std::vector<Case> cases = {
      {"list missing", {}},
      {"traversal name",
       {{kList, {true, 200, Plist({{"../../escape", "", "com.maker.fine", ""}}), {}}}}},
      {"broken XML", {{kList, {true, 200, good.substr(0, good.size() / 2), {}}}}},
      {"huge list",
       {{kList, {true, 200, std::string(MoreGamesDownloader::kMaxListBytes + 1, ' '), {}}}}},
      {"icon missing", {{kList, {true, 200, good, {}}}}},
      {"icon not a picture", {{kList, {true, 200, good, {}}}, {icon, {true, 200, "<html>", {}}}}},
      {"huge icon",
       {{kList, {true, 200, good, {}}},
        {icon, {true, 200, Png(std::string(MoreGamesDownloader::kMaxIconBytes, 'x')), {}}}}},
  };
  // A remote version of 0 is not newer, so this run only seeds.
  Run(0);  // the first run's list, to be kept
  const std::map<std::string, std::string> before = Snapshot();
  // Makes sure that there is something to lose; comparing two empty snapshots would prove nothing.
  ASSERT_TRUE(before.contains("MoreGames.plist"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    answers = c.answers;
    outcomes.clear();
    // Version 7 counts as new in each round, because the failure before it left the local version
    // at 0.
    MoreGamesDownloader& downloader = Run(7);
    EXPECT_EQ(outcomes, std::vector<bool>{false});
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(LocalVersion(), 0);  // so the next start tries again
    // The list in memory must stay as well, not just the files.
    ASSERT_EQ(downloader.Data().size(), 1u);
    EXPECT_EQ(downloader.Data()[0].appName, "Old");
  }
}

}  // namespace
}  // namespace game
