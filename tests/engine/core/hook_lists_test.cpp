#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "tests/support/harness.h"

namespace {

using engine::Behaviour;
using engine::GameObject;

std::vector<std::string> journal;

/// Notes its object's name on each Update and runs what the case asks of it first.
class Actor : public Behaviour {
 public:
  void Update() override {
    journal.push_back(gameObject().name);
    if (act) {
      auto once = std::move(act);
      act = nullptr;
      once(*this);
    }
  }
  std::function<void(Actor&)> act;
};

/// Uses none of the frame hooks.
class Quiet : public Behaviour {};

/// Notes its FixedUpdate and LateUpdate, not Update.
class Late : public Behaviour {
 public:
  void FixedUpdate() override { journal.push_back(gameObject().name + ".Fixed"); }
  void LateUpdate() override { journal.push_back(gameObject().name + ".Late"); }
};

class HookListsTest : public ::testing::Test {
 protected:
  void SetUp() override { journal.clear(); }
  testing_support::Harness h;
};

// What a behaviour does to another during its Update takes effect in the same pass exactly as
// in attach order: a later one turned off is skipped, a later one turned on runs, an earlier one
// turned on waits for the next frame, and one destroyed (deferred) still runs this frame.
TEST(HookLists, ChangesDuringAPassFollowAttachOrder) {
  struct Case {
    const char* what;
    std::function<void(std::vector<Actor*>&)> before;  // on a, b, c, d before the frame
    std::function<void(std::vector<Actor*>&)> act;     // what b does in its Update
    std::vector<std::string> frame;                    // Updates in the frame b acts
    std::vector<std::string> next;                     // Updates in the frame after
  };
  const std::vector<Case> cases = {
      {"turns a later one off",
       nullptr,
       [](std::vector<Actor*>& x) { x[2]->SetEnabled(false); },
       {"a", "b", "d"},
       {"a", "b", "d"}},
      {"turns a later one on",
       [](std::vector<Actor*>& x) { x[3]->SetEnabled(false); },
       [](std::vector<Actor*>& x) { x[3]->SetEnabled(true); },
       {"a", "b", "c", "d"},
       {"a", "b", "c", "d"}},
      {"turns an earlier one on",
       [](std::vector<Actor*>& x) { x[0]->SetEnabled(false); },
       [](std::vector<Actor*>& x) { x[0]->SetEnabled(true); },
       {"b", "c", "d"},
       {"a", "b", "c", "d"}},
      {"turns itself and an earlier one off then both on",
       nullptr,
       [](std::vector<Actor*>& x) {
         x[0]->SetEnabled(false);
         x[1]->SetEnabled(false);
         x[0]->SetEnabled(true);
         x[1]->SetEnabled(true);
       },
       {"a", "b", "c", "d"},
       {"a", "b", "c", "d"}},
      {"deactivates a later object",
       nullptr,
       [](std::vector<Actor*>& x) { x[2]->gameObject().SetActive(false); },
       {"a", "b", "d"},
       {"a", "b", "d"}},
      {"destroys a later object",
       nullptr,
       [](std::vector<Actor*>& x) { engine::Destroy(x[3]->gameObject()); },
       {"a", "b", "c", "d"},
       {"a", "b", "c"}},
      {"adds an actor to a later object",
       nullptr,
       [](std::vector<Actor*>& x) { x[2]->gameObject().AddComponent<Actor>(); },
       {"a", "b", "c", "d"},
       {"a", "b", "c", "d", "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::Harness fresh;
    journal.clear();
    std::vector<Actor*> actors;
    for (const char* name : {"a", "b", "c", "d"}) {
      actors.push_back(&GameObject::Create(name).AddComponent<Actor>());
    }
    fresh.Step();  // Start, and a first pass with nothing asked
    if (c.before) c.before(actors);
    fresh.Step();
    journal.clear();
    actors[1]->act = [&](Actor&) { c.act(actors); };
    fresh.Step();
    EXPECT_EQ(journal, c.frame);
    journal.clear();
    fresh.Step();
    EXPECT_EQ(journal, c.next);
  }
}

// A frame looks only at behaviours that are enabled on active objects and use the hook:
// a pool of inactive objects and behaviours without the hook cost the pass nothing.
TEST_F(HookListsTest, ThePassHoldsOnlyRunningBehavioursThatUseTheHook) {
  std::vector<GameObject*> pool;
  for (int i = 0; i < 50; ++i) {
    GameObject& go = GameObject::Create("pooled");
    go.AddComponent<Actor>();
    go.SetActive(false);
    pool.push_back(&go);
  }
  for (int i = 0; i < 20; ++i) GameObject::Create("quiet").AddComponent<Quiet>();
  GameObject& late = GameObject::Create("late");
  late.AddComponent<Late>();
  GameObject::Create("live").AddComponent<Actor>();
  h.Step(2);
  EXPECT_EQ(h.scene().updateListSize(), 1u);

  for (int i = 0; i < 10; ++i) pool[static_cast<size_t>(i)]->SetActive(true);
  journal.clear();
  h.Step();
  EXPECT_EQ(h.scene().updateListSize(), 11u);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "pooled"), 10);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "late.Late"), 1);

  for (GameObject* go : pool) go->SetActive(false);
  h.Step();
  EXPECT_EQ(h.scene().updateListSize(), 1u);
  // The one that left the Update list still gets the hooks it does use.
  journal.clear();
  h.Step();
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "late.Late"), 1);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "live"), 1);
}

}  // namespace
