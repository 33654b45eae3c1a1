/*
 * Drives the input state by hand, without a window or the harness. SetPointer reports where a
 * pointer is and whether it is down, the queries read the frame so far, and EndFrame closes it.
 * Down and up edges last until EndFrame, and a lifted pointer can still be found until then, so
 * each check depends on which side of that call it stands.
 */
#include <gtest/gtest.h>

#include "engine/input/input.h"

namespace {

using engine::Input;
using engine::TouchPhase;
using engine::Vector2;

TEST(PointerInput, PhasesAndDeltasPerFrame) {
  Input in;
  in.SetPointer(2, {10, 10}, true);
  ASSERT_NE(in.FindPointer(2), nullptr);
  EXPECT_EQ(in.FindPointer(2)->phase, TouchPhase::kBegan);
  EXPECT_TRUE(in.FindPointer(2)->downThisFrame);
  in.EndFrame();
  EXPECT_EQ(in.FindPointer(2)->phase, TouchPhase::kStationary);
  EXPECT_FALSE(in.FindPointer(2)->downThisFrame);
  in.SetPointer(2, {15, 10}, true);
  in.SetPointer(2, {20, 12}, true);  // two moves in one frame add up
  EXPECT_EQ(in.FindPointer(2)->phase, TouchPhase::kMoved);
  // The moves (5, 0) and (5, 2) sum to (10, 2), while pressPosition stays where the pointer went
  // down.
  EXPECT_EQ(in.FindPointer(2)->deltaPosition, Vector2(10, 2));
  EXPECT_EQ(in.FindPointer(2)->pressPosition, Vector2(10, 10));
  in.EndFrame();
  in.SetPointer(2, {20, 12}, false);
  EXPECT_EQ(in.FindPointer(2)->phase, TouchPhase::kEnded);
  EXPECT_TRUE(in.FindPointer(2)->upThisFrame);
  in.EndFrame();
  EXPECT_EQ(in.FindPointer(2), nullptr);
}

TEST(PointerInput, TapWithinOneFrameShowsBothEdges) {
  Input in;
  in.SetPointer(1, {5, 5}, true);
  in.SetPointer(1, {5, 5}, false);
  // Read only before EndFrame, which drops the lifted pointer.
  const engine::Touch* t = in.FindPointer(1);
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->downThisFrame);
  EXPECT_TRUE(t->upThisFrame);
  EXPECT_FALSE(t->held);
  in.EndFrame();
  EXPECT_EQ(in.FindPointer(1), nullptr);
  // An up for a pointer that is not down is ignored.
  in.SetPointer(4, {1, 1}, false);
  EXPECT_TRUE(in.pointers().empty());
}

TEST(PointerInput, MouseIsPointerZeroAndNotATouch) {
  Input in;
  in.SetMousePosition({100, 50});
  EXPECT_EQ(in.mousePosition(), Vector2(100, 50));
  EXPECT_FALSE(in.GetMouseButton(0));
  in.SetPointer(Input::kMousePointerId, {120, 60}, true);
  in.SetPointer(7, {300, 300}, true);
  EXPECT_TRUE(in.GetMouseButtonDown(0));
  EXPECT_TRUE(in.GetMouseButton(0));
  EXPECT_FALSE(in.GetMouseButton(1));
  EXPECT_EQ(in.mousePosition(), Vector2(120, 60));
  // Two pointers are down, but pointer 0 is the mouse and is left out, so only finger 7 counts.
  EXPECT_EQ(in.touchCount(), 1);
  ASSERT_EQ(in.GetTouches().size(), 1u);
  EXPECT_EQ(in.GetTouches()[0].fingerId, 7);
  in.EndFrame();
  EXPECT_FALSE(in.GetMouseButtonDown(0));
  in.SetMousePosition({130, 70});  // moving with the button down drags pointer 0
  EXPECT_EQ(in.FindPointer(0)->position, Vector2(130, 70));
  in.SetPointer(Input::kMousePointerId, {130, 70}, false);
  EXPECT_TRUE(in.GetMouseButtonUp(0));
}

TEST(PointerInput, ReleaseAllLiftsEveryPointerAndTextClearsEachFrame) {
  Input in;
  in.SetPointer(1, {1, 1}, true);
  in.SetPointer(2, {2, 2}, true);
  in.AddInputString("ab");
  in.AddInputString("c");
  EXPECT_EQ(in.inputString(), "abc");
  in.EndFrame();
  EXPECT_EQ(in.inputString(), "");
  // A forced release gives the same up edge as a normal lift, but its phase is kCanceled instead
  // of kEnded, and the pointers stay listed until the next EndFrame.
  in.ReleaseAll();
  EXPECT_TRUE(in.FindPointer(1)->upThisFrame);
  EXPECT_EQ(in.FindPointer(2)->phase, TouchPhase::kCanceled);
  in.EndFrame();
  EXPECT_TRUE(in.pointers().empty());
}

}  // namespace
