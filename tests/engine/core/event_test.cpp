/*
 * Pins what an event does when nobody has subscribed, when callbacks edit the subscriber list in
 * the middle of a raise, and when the object a subscription is tied to gets destroyed.
 */
#include "engine/core/event.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "tests/support/harness.h"

namespace {

TEST(EventTest, RaiseWithoutSubscribersDoesNothing) {
  engine::Event<int> e;
  EXPECT_FALSE(e.HasSubscribers());
  e.Invoke(3);
}

TEST(EventTest, SubscribersChangedDuringARaise) {
  engine::Event<> e;
  std::vector<char> calls;
  engine::Subscription a, b, c;
  a = e.Add([&] {
    calls.push_back('a');
    e.Remove(a);                           // removes itself: runs this once
    e.Add([&] { calls.push_back('n'); });  // added during the raise: runs next time
  });
  b = e.Add([&] {
    calls.push_back('b');
    e.Remove(c);  // removed before its turn: does not run
  });
  c = e.Add([&] { calls.push_back('c'); });
  e.Invoke();
  EXPECT_EQ(calls, (std::vector<char>{'a', 'b'}));
  calls.clear();
  // The list is now b, n. Here b removes c a second time, which must change nothing.
  e.Invoke();
  EXPECT_EQ(calls, (std::vector<char>{'b', 'n'}));
}

TEST(EventTest, SubscriptionOfADestroyedOwnerIsDropped) {
  testing_support::Harness h;
  engine::Event<int> e;
  engine::GameObject& owner = engine::GameObject::Create("owner");
  int sum = 0;
  e.Add([&](int v) { sum += v; }, &owner.transform());
  e.Invoke(2);
  engine::Destroy(owner);
  // Destroy is deferred, so the owner goes only at the end of this frame; the raise with 5 must
  // then leave sum at 2.
  h.Step();
  e.Invoke(5);
  EXPECT_EQ(sum, 2);
  EXPECT_FALSE(e.HasSubscribers());
}

}  // namespace
