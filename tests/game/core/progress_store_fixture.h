/*
 * Gives tests a preference store, remote settings and a rewarded-video service that all live in
 * memory, and a fixture that installs them before each test. Code under test reaches them through
 * the engine's active-service setters, while the test holds the same objects and can inspect or
 * drive them. Remote settings finish loading when the test calls Complete, and legacy preferences
 * arrive when it calls DeliverLegacy, so a test decides the order of these events.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/platform/remote_settings.h"
#include "engine/platform/rewarded_video.h"
#include "engine/prefs/memory_store.h"
#include "engine/prefs/preference_store.h"
#include "game/core/vel_prefs.h"

namespace game_test {

/// Remote settings that answer from a map and report completion only when told to.
class FakeRemoteSettings final : public engine::RemoteSettings {
 public:
  std::map<std::string, std::string, std::less<>> values;
  std::vector<std::function<void()>> pendingCompletions;
  int initializeCalls = 0;

  void Initialize(std::function<void()> onComplete) override {
    ++initializeCalls;
    pendingCompletions.push_back(std::move(onComplete));
  }
  void Complete() {
    // Moving the list out first leaves the member empty, so a callback that calls Initialize again
    // queues for the next Complete instead of growing the vector being looped over.
    auto pending = std::move(pendingCompletions);
    for (auto& done : pending) done();
  }
  std::string GetString(std::string_view key, std::string_view defaultValue) const override {
    auto it = values.find(key);
    return it != values.end() ? it->second : std::string(defaultValue);
  }
  int GetInt(std::string_view key, int defaultValue) const override {
    auto it = values.find(key);
    // A stored value must begin with a number, since std::stoi throws on other text; the default
    // covers a missing key and not a malformed value.
    return it != values.end() ? std::stoi(it->second) : defaultValue;
  }
  float GetFloat(std::string_view key, float defaultValue) const override {
    auto it = values.find(key);
    return it != values.end() ? std::stof(it->second) : defaultValue;
  }
  bool GetBool(std::string_view key, bool defaultValue) const override {
    auto it = values.find(key);
    // Only the exact text "true" counts as true. A key holding "1" or "True" gives false even when
    // the default is true.
    return it != values.end() ? it->second == "true" : defaultValue;
  }
};

/// Records what the game asks of the rewarded-video service.
class FakeRewardedVideo final : public engine::RewardedVideoService {
 public:
  int initializeCalls = 0;
  std::vector<engine::AdNetwork> networks;
  bool testMode = false;

  void Initialize(std::vector<engine::AdNetwork> n, bool test) override {
    ++initializeCalls;
    networks = std::move(n);
    testMode = test;
  }
  bool IsReady() const override { return false; }
  // The callback runs before Show returns, with false for both results, so a caller sees the end
  // of the video within its own call.
  void Show(ShowCallback onFinished) override { onFinished(false, false); }
};

/// An in-memory store that can also tell which keys it holds.
class TrackedStore final : public engine::PreferenceStore {
 public:
  bool HasKey(std::string_view key) const override { return inner_.HasKey(key); }
  int GetInt(std::string_view key, int d = 0) const override { return inner_.GetInt(key, d); }
  float GetFloat(std::string_view key, float d = 0.f) const override {
    return inner_.GetFloat(key, d);
  }
  std::string GetString(std::string_view key, std::string_view d = "") const override {
    return inner_.GetString(key, d);
  }
  void SetInt(std::string_view key, int value) override {
    Track(key);
    inner_.SetInt(key, value);
  }
  void SetFloat(std::string_view key, float value) override {
    Track(key);
    inner_.SetFloat(key, value);
  }
  void SetString(std::string_view key, std::string_view value) override {
    Track(key);
    inner_.SetString(key, value);
  }
  void DeleteKey(std::string_view key) override { inner_.DeleteKey(key); }
  void Atomically(const std::function<void()>& writes) override { inner_.Atomically(writes); }

  /// Keys held now (a rolled-back write leaves none).
  std::set<std::string> Keys() const {
    std::set<std::string> held;
    // everWritten_ still lists keys that were deleted or rolled back, so each one is checked
    // against the inner store before it is reported.
    for (const std::string& key : everWritten_) {
      if (inner_.HasKey(key)) held.insert(key);
    }
    return held;
  }
  std::size_t size() const { return Keys().size(); }
  void Clear() {
    // The tracked names stay after the deletion; Keys filters them out, and a later write makes
    // them show up again.
    for (const std::string& key : everWritten_) inner_.DeleteKey(key);
  }

 private:
  // Called before each write, so a key is remembered even when the write is undone later.
  void Track(std::string_view key) { everWritten_.emplace(key); }

  engine::MemoryPreferenceStore inner_;
  std::set<std::string, std::less<>> everWritten_;
};

/// A fresh process with an empty in-memory store and services that never reach outside.
class ProgressStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ProcessState::ResetAll();
    engine::SetActivePreferenceStore(&store);
    engine::SetActiveRemoteSettings(remoteSettings);
    engine::SetActiveRewardedVideo(rewardedVideo);
  }
  void TearDown() override {
    engine::ProcessState::ResetAll();
    // The engine was given the plain address of a fixture member, so that pointer is withdrawn
    // before the member is destroyed.
    engine::SetActivePreferenceStore(nullptr);
  }

  /// Delivers legacy entries as the native helper would; `mirrorInStore` also puts them into the
  /// engine store, as a phone's shared preferences hold both.
  void DeliverLegacy(const std::vector<std::pair<std::string, std::string>>& entries,
                     bool mirrorInStore = false) {
    // Keys and values travel as two parallel lists: index i in one belongs to index i in the
    // other, and the order of the entries is kept.
    std::vector<std::string> keys;
    std::vector<std::string> values;
    for (const auto& [key, value] : entries) {
      keys.push_back(key);
      values.push_back(value);
      // The mirrored copies are written before onFetchedKeys runs, so that call already finds them
      // in the store, as strings.
      if (mirrorInStore) store.SetString(key, value);
    }
    game::VelPrefs::onFetchedKeys(keys, values);
  }

  TrackedStore store;
  std::shared_ptr<FakeRemoteSettings> remoteSettings = std::make_shared<FakeRemoteSettings>();
  std::shared_ptr<FakeRewardedVideo> rewardedVideo = std::make_shared<FakeRewardedVideo>();
};

}  // namespace game_test
