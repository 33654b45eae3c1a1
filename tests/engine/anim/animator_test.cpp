/*
 * Tests the animator as a state machine stepped by the harness clock. A test hands it a controller
 * made of states, parameters, transitions and events; parameter setters evaluate transitions at
 * once, while steps move the state's time, take exit-time transitions and deliver events. The
 * fixture puts an EventRecorder on the same object, so what was delivered, and when, can be read
 * back. Calling SetController again replaces the fixture's cat graph.
 */
#include "engine/anim/animator.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/animation_system.h"
#include "engine/core/game_object.h"
#include "engine/time/time.h"
#include "tests/support/harness.h"
#include "tests/support/log_capture.h"

namespace {

using engine::AnimationEvent;
using engine::Animator;
using engine::AnimatorCondition;
using engine::AnimatorConditionMode;
using engine::AnimatorController;
using engine::AnimatorParameter;
using engine::AnimatorParameterType;
using engine::AnimatorState;
using engine::AnimatorTransition;
using engine::GameObject;
using engine::LogLevel;

constexpr double kFrame = testing_support::Harness::kFrame;

/// Notes every animation event it receives with the animator's time at that moment.
class EventRecorder : public engine::Behaviour {
 public:
  struct Fired {
    std::string name;
    std::string state;
    float normalizedTime;
  };
  // Asks the animator for its state while the event is being delivered, and stores the result
  // before calling onEvent, so a hook that switches state cannot change what was noted.
  void OnAnimationEvent(std::string_view name) override {
    const auto info = GetComponent<Animator>()->GetCurrentStateInfo();
    fired.push_back({std::string(name), info.name, info.normalizedTime});
    if (onEvent) onEvent(name);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const Fired& f : fired) names.push_back(f.name);
    return names;
  }
  std::vector<Fired> fired;
  std::function<void(std::string_view)> onEvent;
};

// Idle (1 s loop) <-> Run (0.5 s loop) by Speed; Attack (0.6 s) from any state on a trigger and
// back to Idle at its end; Die from any state while Dead; Run -> Leap on a Leap trigger.
AnimatorController CatController() {
  AnimatorController c;
  c.name = "Cat";
  c.states = {{"Idle", 1.f, true},
              {"Run", 0.5f, true},
              {"Attack", 0.6f, false},
              {"Die", 1.f, false},
              {"Leap", 0.4f, false}};
  // Attack and Leap are triggers, cleared by the transition that uses them, while Dead is a bool
  // that stays set until changed. No transition uses Combo.
  c.parameters = {AnimatorParameter::Float("Speed"), AnimatorParameter::Trigger("Attack"),
                  AnimatorParameter::Bool("Dead"), AnimatorParameter::Trigger("Leap"),
                  AnimatorParameter::Int("Combo", 0)};
  using M = AnimatorConditionMode;
  // An empty source name means any state, Attack itself included, so a second trigger restarts the
  // attack.
  AnimatorTransition toAttack{"", "Attack", {{"Attack", M::kIf}}};
  AnimatorTransition toDie{"", "Die", {{"Dead", M::kIf}}};
  // Dead stays true after it is acted on, so without this Die would enter itself again at every
  // evaluation and its time would never advance.
  toDie.canTransitionToSelf = false;
  // No conditions, but an exit time of 1: reaching the end of the state is enough to send it back
  // to Idle.
  AnimatorTransition attackDone{"Attack", "Idle", {}, true, 1.f};
  // Both comparisons with 0.1 are strict, so at exactly 0.1 neither fires and the cat stays in the
  // state it is in.
  c.transitions = {{"Idle", "Run", {{"Speed", M::kGreater, 0.1f}}},
                   {"Run", "Idle", {{"Speed", M::kLess, 0.1f}}},
                   {"Run", "Leap", {{"Leap", M::kIf}}},
                   toAttack,
                   toDie,
                   attackDone};
  return c;
}

class AnimatorTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so the harness must stay above the others: the object
  // is created while it is alive.
  AnimatorTest()
      : cat(GameObject::Create("Cat")),
        animator(cat.AddComponent<Animator>()),
        recorder(cat.AddComponent<EventRecorder>()) {
    animator.SetController(CatController());
  }

  std::string State() const { return animator.GetCurrentStateInfo().name; }
  float Time() const { return animator.GetCurrentStateInfo().normalizedTime; }

  testing_support::Harness h;
  GameObject& cat;
  Animator& animator;
  EventRecorder& recorder;
};

// [SECTION] Parameters and immediate transitions

TEST_F(AnimatorTest, TriggerSwitchesInsideTheSetCallAndIsConsumed) {
  // Runs Idle on for 0.2 s first, so that a time of 0 after the trigger shows a fresh entry into
  // Attack.
  h.Step(12);
  std::vector<std::pair<std::string, std::string>> changes;
  animator.onStateChanged.Add([&](std::string_view from, std::string_view to) {
    changes.emplace_back(std::string(from), std::string(to));
  });

  animator.SetTrigger("Attack");

  EXPECT_TRUE(animator.GetCurrentStateInfo().IsName("Attack"));
  EXPECT_FLOAT_EQ(Time(), 0.f);
  EXPECT_FLOAT_EQ(animator.GetCurrentStateInfo().length, 0.6f);
  EXPECT_FALSE(animator.GetBool("Attack")) << "the transition that used the trigger clears it";
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0], std::make_pair(std::string("Idle"), std::string("Attack")));
}

TEST_F(AnimatorTest, UnusedTriggerStaysSetUntilATransitionTakesIt) {
  animator.SetTrigger("Leap");  // only Run leads to Leap
  h.Step(3);
  EXPECT_EQ(State(), "Idle");
  EXPECT_TRUE(animator.GetBool("Leap"));

  // One transition per evaluation: Idle -> Run now, Run -> Leap at the next step.
  animator.SetFloat("Speed", 1.f);
  EXPECT_EQ(State(), "Run");
  h.Step();
  EXPECT_EQ(State(), "Leap");
  EXPECT_FALSE(animator.GetBool("Leap"));
}

TEST_F(AnimatorTest, ResetTriggerWithdrawsIt) {
  animator.SetTrigger("Leap");
  animator.ResetTrigger("Leap");
  animator.SetFloat("Speed", 1.f);
  h.Step(3);
  EXPECT_EQ(State(), "Run");
}

// One row of the condition table: a parameter with its starting value, a condition on it, the
// value then written, and whether that write must move the probe from A to B.
struct ConditionCase {
  AnimatorParameter parameter;
  AnimatorConditionMode mode;
  float threshold;
  float value;  // set as the parameter's type
  bool switches;
};

class AnimatorConditionTest : public ::testing::TestWithParam<ConditionCase> {};

TEST_P(AnimatorConditionTest, SwitchesOnlyWhenTheConditionHolds) {
  const ConditionCase& c = GetParam();
  testing_support::Harness h;
  GameObject& go = GameObject::Create("Probe");
  Animator& animator = go.AddComponent<Animator>();
  AnimatorController controller;
  controller.states = {{"A", 1.f, true}, {"B", 1.f, true}};
  controller.parameters = {c.parameter};
  controller.transitions = {{"A", "B", {{c.parameter.name, c.mode, c.threshold}}}};
  animator.SetController(controller);
  ASSERT_EQ(animator.GetCurrentStateInfo().name, "A");

  // The default branch serves bools, where a non-zero value means true. The name P is fixed here,
  // so the rows must use it.
  switch (c.parameter.type) {
    case AnimatorParameterType::kFloat:
      animator.SetFloat("P", c.value);
      break;
    case AnimatorParameterType::kInt:
      animator.SetInteger("P", static_cast<int>(c.value));
      break;
    default:
      animator.SetBool("P", c.value != 0.f);
      break;
  }
  EXPECT_EQ(animator.GetCurrentStateInfo().IsName("B"), c.switches);
  h.Step(2);
  EXPECT_EQ(animator.GetCurrentStateInfo().IsName("B"), c.switches) << "the step agrees";
}

// The rows sit on or next to their thresholds: 0.5 is not greater than 0.5, 0.51 is. The kNotEqual
// rows start at 3 and the kIfNot rows at true, because 0 or false would satisfy the condition
// before the value is written. For kIf and kIfNot the threshold plays no part.
INSTANTIATE_TEST_SUITE_P(
    Modes, AnimatorConditionTest,
    ::testing::Values(
        ConditionCase{AnimatorParameter::Float("P"), AnimatorConditionMode::kGreater, 0.5f, 0.5f,
                      false},
        ConditionCase{AnimatorParameter::Float("P"), AnimatorConditionMode::kGreater, 0.5f, 0.51f,
                      true},
        ConditionCase{AnimatorParameter::Float("P"), AnimatorConditionMode::kLess, -0.5f, -0.5f,
                      false},
        ConditionCase{AnimatorParameter::Float("P"), AnimatorConditionMode::kLess, -0.5f, -0.6f,
                      true},
        ConditionCase{AnimatorParameter::Int("P"), AnimatorConditionMode::kGreater, 2.f, 2.f,
                      false},
        ConditionCase{AnimatorParameter::Int("P"), AnimatorConditionMode::kGreater, 2.f, 3.f, true},
        ConditionCase{AnimatorParameter::Int("P"), AnimatorConditionMode::kEquals, 3.f, 2.f, false},
        ConditionCase{AnimatorParameter::Int("P"), AnimatorConditionMode::kEquals, 3.f, 3.f, true},
        ConditionCase{AnimatorParameter::Int("P", 3), AnimatorConditionMode::kNotEqual, 3.f, 3.f,
                      false},
        ConditionCase{AnimatorParameter::Int("P", 3), AnimatorConditionMode::kNotEqual, 3.f, 4.f,
                      true},
        ConditionCase{AnimatorParameter::Bool("P"), AnimatorConditionMode::kIf, 0.f, 1.f, true},
        ConditionCase{AnimatorParameter::Bool("P", true), AnimatorConditionMode::kIfNot, 0.f, 1.f,
                      false},
        ConditionCase{AnimatorParameter::Bool("P", true), AnimatorConditionMode::kIfNot, 0.f, 0.f,
                      true}));

TEST_F(AnimatorTest, ParameterNamesAreCaseSensitiveAndUnknownOnesWarnOncePerName) {
  EXPECT_TRUE(animator.HasParameter("Speed"));
  EXPECT_FALSE(animator.HasParameter("speed"));
  EXPECT_FALSE(animator.HasParameter(""));

  engine::test::LogCapture log;
  animator.SetFloat("speed", 1.f);
  animator.SetFloat("speed", 2.f);
  // Two writes and this read use the same unknown name, yet one warning is expected for all three.
  EXPECT_FLOAT_EQ(animator.GetFloat("speed"), 0.f);
  EXPECT_EQ(State(), "Idle");
  EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 0.f) << "the real parameter is untouched";
  ASSERT_EQ(log.lines().size(), 1u) << log.Problems();
  EXPECT_EQ(log.lines()[0].level, LogLevel::kWarning);
  EXPECT_NE(log.lines()[0].text.find("\"speed\""), std::string::npos) << log.lines()[0].text;

  animator.SetTrigger("Jump");
  animator.SetInteger("Speed", 5);  // wrong type: refused as well
  EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 0.f);
  EXPECT_EQ(animator.GetInteger("Combo"), 0);
  // One line for speed, one for Jump and one for the integer write to the float Speed; reading
  // Combo is valid and adds none.
  EXPECT_EQ(log.lines().size(), 3u) << log.Problems();
}

// [SECTION] Any state, exit time

TEST_F(AnimatorTest, AnyStateTransitionLeavesWhicheverStateIsCurrent) {
  animator.SetFloat("Speed", 1.f);
  ASSERT_EQ(State(), "Run");
  animator.SetTrigger("Attack");
  ASSERT_EQ(State(), "Attack");
  h.Step(6);
  animator.SetBool("Dead", true);
  EXPECT_EQ(State(), "Die");

  // Die may not restart itself: its time keeps running while Dead stays true.
  h.Step(30);
  EXPECT_EQ(State(), "Die");
  // 30 steps are 0.5 s of the 1 s state; a restart would have put this back near 0.
  EXPECT_NEAR(Time(), 0.5f, 0.02f);
}

TEST_F(AnimatorTest, AnyStateTriggerRestartsTheStateItLeadsTo) {
  animator.SetTrigger("Attack");
  // 0.3 s of 0.6 s is normalised 0.5, so the drop to 0 after the second trigger is plain to see.
  h.Step(18);
  ASSERT_EQ(State(), "Attack");
  ASSERT_GT(Time(), 0.4f);
  animator.SetTrigger("Attack");
  EXPECT_EQ(State(), "Attack");
  EXPECT_FLOAT_EQ(Time(), 0.f);
}

TEST_F(AnimatorTest, ExitTimeLeavesAtTheEndAndCarriesTheRest) {
  animator.SetTrigger("Attack");  // 0.6 s, back to Idle at normalised 1
  h.Step(35);                     // 0.583 s
  EXPECT_EQ(State(), "Attack");
  EXPECT_LT(Time(), 1.f);
  h.Step(2);  // 0.617 s: 0.0167 s past the end, carried into Idle (1 s)
  EXPECT_EQ(State(), "Idle");
  EXPECT_NEAR(Time(), 0.0167f, 0.002f);
}

// Leaving needs both Stop and a crossing of 0.5. Stop is set at 0.7, after that crossing, so the
// state runs on to 1.5 and enters Halt with the 1.517 - 1.5 left over.
TEST(AnimatorExitTime, LoopingStateLeavesOnlyAtTheExitPointOfAPass) {
  testing_support::Harness h;
  GameObject& go = GameObject::Create("Trotter");
  Animator& animator = go.AddComponent<Animator>();
  AnimatorController c;
  c.states = {{"Trot", 1.f, true}, {"Halt", 1.f, false}};
  c.parameters = {AnimatorParameter::Bool("Stop")};
  c.transitions = {{"Trot", "Halt", {{"Stop", AnimatorConditionMode::kIf}}, true, 0.5f}};
  animator.SetController(c);

  h.Step(42);  // 0.7 of the first pass: its exit point has gone by
  animator.SetBool("Stop", true);
  EXPECT_EQ(animator.GetCurrentStateInfo().name, "Trot") << "exit time waits for the next pass";
  h.Step(47);  // 1.483
  EXPECT_EQ(animator.GetCurrentStateInfo().name, "Trot");
  h.Step(2);  // 1.517
  EXPECT_EQ(animator.GetCurrentStateInfo().name, "Halt");
  EXPECT_NEAR(animator.GetCurrentStateInfo().normalizedTime, 0.0167f, 0.002f);
}

// [SECTION] Events

AnimatorController EventController() {
  // Pounce comes first and no default is named, so it is the starting state; Next leads into it
  // from any state. Pace has an event at 0 to test entry, and Flick is short enough for one long
  // step to cover several passes.
  AnimatorController c;
  c.states = {{"Pounce", 1.f, false}, {"Pace", 1.f, true}, {"Flick", 0.1f, true}};
  c.parameters = {AnimatorParameter::Trigger("Next")};
  c.transitions = {{"", "Pounce", {{"Next", AnimatorConditionMode::kIf}}}};
  c.events = {{"Pounce", 0.5f, "Strike"},
              {"Pace", 0.f, "Step"},
              {"Pace", 0.5f, "Turn"},
              {"Flick", 0.5f, "Tick"}};
  return c;
}

TEST_F(AnimatorTest, EventFiresOnceAtItsTimeInANonLoopingState) {
  animator.SetController(EventController());
  // Pounce does not loop and nothing leads out of it here, so the 1.5 s after its end must not
  // bring a second Strike.
  for (int i = 0; i < 150; ++i) h.Step();  // 2.5 passes' worth of time
  ASSERT_EQ(recorder.fired.size(), 1u);
  EXPECT_EQ(recorder.fired[0].name, "Strike");
  EXPECT_EQ(recorder.fired[0].state, "Pounce");
  // Thirty additions of 1/60 need not sum to exactly 0.5, hence the small allowance below; above,
  // the event may be late by less than one frame.
  EXPECT_GE(recorder.fired[0].normalizedTime, 0.5f - 1e-5f);
  EXPECT_LT(recorder.fired[0].normalizedTime, 0.5f + kFrame);
}

TEST_F(AnimatorTest, LoopingStateFiresItsEventsEachPassAndAnEventAtZeroOnEntry) {
  animator.SetController(EventController());
  animator.Play("Pace");
  h.Step();
  // The event at 0 is delivered with the time still at 0, not after the step's own 1/60 s.
  ASSERT_EQ(recorder.Names(), std::vector<std::string>{"Step"});
  EXPECT_FLOAT_EQ(recorder.fired[0].normalizedTime, 0.f);

  // The total is now just over 2.1 s: Turn at 0.5 and 1.5, Step at 1 and 2.
  h.Advance(2.1);
  EXPECT_EQ(recorder.Names(), (std::vector<std::string>{"Step", "Turn", "Step", "Turn", "Step"}));
}

TEST_F(AnimatorTest, OneLongStepFiresEveryCrossingInOrder) {
  animator.SetController(EventController());
  animator.Play("Flick");  // 0.1 s loop, event half-way
  h.Step(1, 0.3);          // three passes in one frame
  // The crossings lie at 0.05, 0.15 and 0.25 s, all inside the 0.3 s step.
  EXPECT_EQ(recorder.fired.size(), 3u);
  for (const auto& f : recorder.fired) EXPECT_EQ(f.name, "Tick");
}

// Delivery goes by game object: both recorders on the cat hear Strike at 0.5, while one on another
// object hears nothing.
TEST_F(AnimatorTest, EventReachesEveryBehaviourOfTheObjectOnly) {
  auto& second = cat.AddComponent<EventRecorder>();
  second.SetEnabled(false);  // delivery does not depend on the receiver being enabled
  GameObject& other = GameObject::Create("Other");
  other.AddComponent<Animator>();
  auto& stranger = other.AddComponent<EventRecorder>();

  animator.SetController(EventController());
  h.Advance(0.6);
  EXPECT_EQ(recorder.Names(), std::vector<std::string>{"Strike"});
  EXPECT_EQ(second.Names(), std::vector<std::string>{"Strike"});
  EXPECT_TRUE(stranger.fired.empty());
}

TEST_F(AnimatorTest, HandlerThatSwitchesStateCutsOffTheOldStatesLaterEvents) {
  AnimatorController c = EventController();
  c.events.push_back({"Flick", 0.9f, "Late"});
  animator.SetController(c);
  animator.Play("Flick");
  recorder.onEvent = [&](std::string_view name) {
    if (name == "Tick") animator.SetTrigger("Next");
  };
  // 0.25 s covers Tick at 0.05, Late at 0.09 and further passes of both. The first Tick's hook
  // triggers Next, which leads to Pounce, and the rest of Flick's events are dropped. What is left
  // of the step is too short to reach Strike at 0.5.
  h.Step(1, 0.25);
  EXPECT_EQ(recorder.Names(), std::vector<std::string>{"Tick"});
  EXPECT_EQ(State(), "Pounce");
}

// [SECTION] Clock, speed, enabled

TEST_F(AnimatorTest, StandsStillAtTimeScaleZeroButStillTakesTriggers) {
  h.Step(6);
  const float before = Time();
  // Setters evaluate transitions without any time passing, so the switch works here; leaving
  // Attack needs its exit time, which needs the clock.
  engine::Time::SetTimeScale(0.f);
  animator.SetTrigger("Attack");
  ASSERT_EQ(State(), "Attack");
  h.Step(120);
  EXPECT_EQ(State(), "Attack") << "the exit time is never reached";
  EXPECT_FLOAT_EQ(Time(), 0.f);
  engine::Time::SetTimeScale(1.f);
  h.Step(6);
  EXPECT_NEAR(Time(), 0.1f / 0.6f, 1e-3f);
  EXPECT_GT(before, 0.f);
}

TEST_F(AnimatorTest, SpeedsMultiply) {
  AnimatorController c = CatController();
  c.states[0].speed = 0.5f;  // Idle
  animator.SetController(c);
  animator.speed = 3.f;
  h.Step(20);  // 1/3 s x 3 x 0.5 over a 1 s state
  EXPECT_NEAR(Time(), 0.5f, 1e-4f);
}

TEST_F(AnimatorTest, DisabledAnimatorStandsStillAndRewindsWhenEnabledAgain) {
  animator.SetFloat("Speed", 1.f);
  h.Step(6);
  const float before = Time();
  animator.SetEnabled(false);
  // While disabled the trigger causes no transition, and enabling resets state and parameters, so
  // neither it nor Speed survives.
  animator.SetTrigger("Attack");
  h.Step(30);
  EXPECT_EQ(State(), "Run") << "no transition while disabled";
  EXPECT_FLOAT_EQ(Time(), before);

  animator.SetEnabled(true);
  EXPECT_EQ(State(), "Idle");
  EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 0.f);
  EXPECT_FALSE(animator.GetBool("Attack"));
}

// The counterpart of the reset above: with the flag set, state, time and parameters outlast the
// object's inactive spell. Activation itself takes no transition, so the state is Run until the
// next step.
TEST_F(AnimatorTest, KeepStateOnDisableResumesWhereItStopped) {
  animator.keepAnimatorStateOnDisable = true;
  animator.SetFloat("Speed", 1.f);
  h.Step(6);
  const float before = Time();
  cat.SetActive(false);
  animator.SetTrigger("Attack");
  h.Step(30);
  EXPECT_FLOAT_EQ(Time(), before);
  cat.SetActive(true);
  EXPECT_EQ(State(), "Run");
  h.Step();
  EXPECT_EQ(State(), "Attack") << "the trigger set while inactive is taken at the next step";
}

// The fixture's animator is the only one here, so the count must fall from 1 to 0 by the step that
// follows Destroy.
TEST_F(AnimatorTest, DestroyedAnimatorLeavesTheSystem) {
  auto& system = h.runtime().System<engine::AnimationSystem>();
  ASSERT_EQ(system.animatorCount(), 1u);
  h.scene().Destroy(cat);
  h.Step();
  EXPECT_EQ(system.animatorCount(), 0u);
}

// [SECTION] Bad controllers

TEST_F(AnimatorTest, FaultyControllerPartsAreLoggedAndLeftOut) {
  engine::test::LogCapture log;
  // Eight faults, one error each: a zero length, a second A, an unknown target, a bool mode on a
  // float, an unknown parameter, a transition with neither condition nor exit time, an event on an
  // unknown state, and an unknown default.
  AnimatorController c;
  c.name = "Broken";
  c.states = {{"A", 0.f, true}, {"A", 1.f, true}, {"B", 1.f, false}};
  c.parameters = {AnimatorParameter::Float("F")};
  c.transitions = {{"A", "Nowhere", {{"F", AnimatorConditionMode::kGreater, 0.f}}},
                   {"A", "B", {{"F", AnimatorConditionMode::kIf}}},       // bool mode on a float
                   {"A", "B", {{"G", AnimatorConditionMode::kGreater}}},  // unknown parameter
                   {"A", "B", {}}};                                       // never leaves
  c.events = {{"Ghost", 0.5f, "Boo"}};
  c.defaultState = "Missing";
  animator.SetController(c);

  int errors = 0;
  for (const auto& line : log.lines()) errors += line.level == LogLevel::kError;
  EXPECT_EQ(errors, 8) << log.Problems();
  EXPECT_EQ(State(), "A");
  EXPECT_FLOAT_EQ(animator.GetCurrentStateInfo().length, 1.f) << "zero length replaced";
  // 5 would satisfy the F > 0 condition, so a surviving first transition would now show.
  animator.SetFloat("F", 5.f);
  h.Step(10);
  EXPECT_EQ(State(), "A") << "none of the broken transitions survived";
}

// An empty controller counts as none: later triggers, Play calls and steps change nothing, and the
// state name reads as an empty string.
TEST_F(AnimatorTest, ControllerWithoutStatesLeavesAnEmptyAnimator) {
  engine::test::LogCapture log;
  animator.SetController(AnimatorController{});
  EXPECT_FALSE(animator.hasController());
  animator.SetTrigger("Attack");
  animator.Play("Idle");
  h.Step(3);
  EXPECT_EQ(State(), "");
  EXPECT_FALSE(log.lines().empty());
}

}  // namespace
