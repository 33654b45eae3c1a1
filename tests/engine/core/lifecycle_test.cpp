/*
 * Builds small scenes in a test harness and checks when and in what order lifecycle hooks reach
 * behaviours, from the first wake to destruction. Recorders append to one file-wide journal, which
 * the fixture empties before each test and the tests empty again midway to look at a single phase.
 * Destroys and scene loads are deferred, so their results are checked only after the harness has
 * stepped a frame. Refs and lookups by name show which objects outlived it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_manager.h"
#include "engine/core/templates.h"
#include "tests/support/harness.h"

namespace {

using engine::Behaviour;
using engine::GameObject;

std::vector<std::string> journal;

/// Writes every hook it receives into the journal as "name.Hook".
class Recorder : public Behaviour {
 public:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  // The name is read at the moment of the hook, so the behaviour's object must still be reachable
  // during OnDestroy.
  void Note(const char* hook) { journal.push_back(gameObject().name + "." + hook); }
};

/// Reads its sibling during Awake: wiring must be complete before any Awake runs.
class NeedsSibling : public Behaviour {
 public:
  void Awake() override { sawSibling = GetComponent<Recorder>() != nullptr; }
  bool sawSibling = false;
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { journal.clear(); }
  testing_support::Harness h;
};

TEST_F(LifecycleTest, SceneLoadWakesParentsBeforeChildrenThenStartsBeforeFirstUpdate) {
  h.runtime().scenes().Register("Test", [](engine::Scene& scene) {
    GameObject& parent = scene.CreateObject("parent");
    GameObject& child = scene.CreateObject("child", &parent.transform());
    child.AddComponent<Recorder>();  // added first, woken second: parents come first
    // Added ahead of the Recorder it looks for, so its Awake finds that sibling only if waking
    // waits until the build function has returned.
    parent.AddComponent<NeedsSibling>();
    parent.AddComponent<Recorder>();
    EXPECT_TRUE(journal.empty()) << "nothing wakes while the scene is being built";
  });
  ASSERT_TRUE(h.LoadScene("Test"));
  EXPECT_EQ(journal, (std::vector<std::string>{"parent.Awake", "parent.OnEnable", "child.Awake",
                                               "child.OnEnable"}));
  EXPECT_TRUE(GameObject::Find("parent")->GetComponent<NeedsSibling>()->sawSibling);

  journal.clear();
  h.Step();
  // Starts follow the wake order; updates run in the order the behaviours were added.
  EXPECT_EQ(journal,
            (std::vector<std::string>{"parent.Start", "child.Start", "child.Update",
                                      "parent.Update", "child.LateUpdate", "parent.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivationAndInheritsState) {
  GameObject& parent = GameObject::Create("parent");
  parent.SetActive(false);
  GameObject& child = GameObject::Create("child", &parent.transform());
  // The child's own flag stays true while the inactive parent makes its effective state false.
  // That holds Awake back, even across the step below.
  child.AddComponent<Recorder>();
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());
  h.Step();
  EXPECT_TRUE(journal.empty());

  // Only the parent's flag changes, yet the child wakes inside this call: the journal is checked
  // with no step in between.
  parent.SetActive(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"child.Awake", "child.OnEnable"}));
  journal.clear();
  parent.SetActive(false);
  parent.SetActive(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"child.OnDisable", "child.OnEnable"}))
      << "Awake runs once";
}

TEST_F(LifecycleTest, DisabledBehaviourIsAwokenButNotEnabledOrUpdated) {
  GameObject& go = GameObject::Create("go");
  {
    // The batch lets SetEnabled(false) take effect before the new behaviour is woken, which is why
    // the journal ends up with an Awake but no OnEnable.
    engine::Scene::Batch batch(h.scene());
    go.AddComponent<Recorder>().SetEnabled(false);
  }
  h.Step(2);
  EXPECT_EQ(journal, (std::vector<std::string>{"go.Awake"}));
  journal.clear();
  go.GetComponent<Recorder>()->SetEnabled(true);
  // Start was held back for as long as the behaviour was disabled, so it comes now, after OnEnable
  // and ahead of the first Update.
  h.Step();
  EXPECT_EQ(journal,
            (std::vector<std::string>{"go.OnEnable", "go.Start", "go.Update", "go.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToFrameEndChildrenFirstAndRefsReadNull) {
  GameObject& parent = GameObject::Create("parent");
  parent.AddComponent<Recorder>();
  GameObject& child = GameObject::Create("child", &parent.transform());
  Recorder& childRecorder = child.AddComponent<Recorder>();
  // The refs are what can be tested after the destroy. The plain references to the parent, the
  // child and its recorder dangle once the frame has ended and must not be used then.
  engine::Ref<GameObject> parentRef(parent);
  engine::Ref<Recorder> childRef(childRecorder);
  h.Step();
  journal.clear();

  engine::Destroy(parent);
  EXPECT_TRUE(parentRef) << "usable for the rest of the frame";
  EXPECT_EQ(childRef->gameObject().name, "child");
  h.Step();
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef);
  EXPECT_EQ(GameObject::Find("child"), nullptr);
  // The frame's updates ran, then the subtree went down children first.
  const std::vector<std::string> tail(journal.end() - 4, journal.end());
  // The same frame's two Update and two LateUpdate entries come before these, so only the last
  // four are compared.
  EXPECT_EQ(tail, (std::vector<std::string>{"child.OnDisable", "child.OnDestroy",
                                            "parent.OnDisable", "parent.OnDestroy"}));
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForGameTime) {
  GameObject& go = GameObject::Create("go");
  engine::Ref<GameObject> ref(go);
  // Game time reaches 0.9, stands still through 5 real seconds at scale 0, then goes on to 1.1, so
  // the one-second delay runs out only in the last advance.
  engine::Destroy(go, 1.f);
  h.Advance(0.9);
  EXPECT_TRUE(ref);
  engine::Time::SetTimeScale(0.f);
  h.AdvanceReal(5.0);
  EXPECT_TRUE(ref) << "a stopped clock holds a delayed destroy";
  engine::Time::SetTimeScale(1.f);
  h.Advance(0.2);
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesTheObject) {
  GameObject& go = GameObject::Create("go");
  Recorder& r = go.AddComponent<Recorder>();
  engine::Ref<Recorder> ref(r);
  // Given a component instead of an object, Destroy takes away just that behaviour, so go stays
  // valid and can be queried after the step.
  engine::Destroy(r);
  h.Step();
  EXPECT_FALSE(ref);
  EXPECT_EQ(go.GetComponent<Recorder>(), nullptr);
  EXPECT_NE(GameObject::Find("go"), nullptr);
}

TEST_F(LifecycleTest, SceneLoadIsDeferredAndKeepsMarkedObjects) {
  // Counts runs of A's builder. It must still be 1 at the end, after two loads of B and one that
  // fails.
  int builds = 0;
  h.runtime().scenes().Register("A", [&](engine::Scene& s) {
    ++builds;
    s.CreateObject("fromA");
  });
  h.runtime().scenes().Register("B", [](engine::Scene& s) { s.CreateObject("fromB"); });
  ASSERT_TRUE(h.LoadScene("A"));
  GameObject& kept = GameObject::Create("kept");
  GameObject& keptChild = GameObject::Create("keptChild", &kept.transform());
  // Only the root is marked; keptChild survives because it belongs to the root's subtree.
  engine::DontDestroyOnLoad(kept);
  engine::Ref<GameObject> fromA(GameObject::Find("fromA"));

  engine::SceneManager::Load("B");
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "A") << "takes effect at frame end";
  EXPECT_TRUE(fromA);
  h.Step();
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "B");
  EXPECT_FALSE(fromA);
  EXPECT_NE(GameObject::Find("fromB"), nullptr);
  EXPECT_EQ(GameObject::Find("kept"), &kept);
  EXPECT_EQ(GameObject::Find("keptChild"), &keptChild);

  engine::SceneManager::Load("B");  // reload is the same call
  h.Step();
  // The three are kept, keptChild and the fromB of the reload. If the first fromB had survived,
  // there would be four.
  EXPECT_EQ(h.scene().FindGameObjectsWithTag("Untagged").size(), 3u);

  const int errorsBefore = engine::Log::ErrorCount();
  // A name nobody registered costs one logged error and leaves the current scene active.
  engine::SceneManager::Load("Nowhere");
  h.Step();
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "B");
  EXPECT_EQ(engine::Log::ErrorCount(), errorsBefore + 1);
  EXPECT_EQ(builds, 1);
}

TEST_F(LifecycleTest, InstantiateWakesTheWholeTemplateAfterPlacingIt) {
  engine::Vector3 seenInAwake;
  // Writes the world position it sees in Awake through a pointer to a local of the test, so that
  // local must be alive whenever a probe wakes.
  class Probe : public Behaviour {
   public:
    explicit Probe(engine::Vector3* out) : out_(out) {}
    void Awake() override { *out_ = transform().position(); }
    engine::Vector3* out_;
  };
  engine::Templates::Register("Test/Probe", [&](engine::Scene& s) -> GameObject& {
    GameObject& root = s.CreateObject("probe");
    GameObject& child = s.CreateObject("probeChild", &root.transform());
    child.transform().SetLocalPosition({0, 1, 0});
    child.AddComponent<Probe>(&seenInAwake);
    return root;
  });
  GameObject* go = engine::Instantiate({"Test/Probe"}, {5, 0, 0});
  ASSERT_NE(go, nullptr);
  // The child's local offset (0, 1, 0) under a root placed at (5, 0, 0) gives (5, 1, 0). Had Awake
  // run before the placing, x would be 0.
  EXPECT_EQ(seenInAwake, engine::Vector3(5, 1, 0));

  const int errorsBefore = engine::Log::ErrorCount();
  EXPECT_EQ(engine::Instantiate({"Test/Missing"}), nullptr);
  EXPECT_EQ(engine::Log::ErrorCount(), errorsBefore + 1);
  // The registered function holds a reference to seenInAwake, so it is dropped before that local
  // goes out of scope.
  engine::Templates::Clear();
}

TEST_F(LifecycleTest, FindsByNameTagAndType) {
  GameObject& a = GameObject::Create("cat");
  a.tag = "Player";
  a.AddComponent<Recorder>();
  GameObject& b = GameObject::Create("cat");
  b.SetActive(false);
  b.tag = "Player";
  EXPECT_EQ(GameObject::Find("cat"), &a);
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player").size(), 1u) << "inactive objects hidden";
  EXPECT_EQ(h.scene().FindObjectOfType<Recorder>(), a.GetComponent<Recorder>());
  // Passing true takes in inactive objects as well: a and b have one Transform each, so b counts
  // here although the tag search hides it.
  EXPECT_EQ(h.scene().FindObjectsOfType<engine::Transform>(true).size(), 2u);
}

}  // namespace
