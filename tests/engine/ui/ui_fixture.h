#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"
#include "tests/support/harness.h"

namespace ui_test {

/// A 1920x1080 screen with a canvas of the same reference resolution, so canvas units are
/// pixels and expected rectangles can be read off directly.
class UiFixture : public ::testing::Test {
 protected:
  UiFixture() {
    engine::Canvas::SetScreenSize({1920.f, 1080.f});
    canvasObject = &engine::CreateCanvas("Canvas");
  }

  engine::Transform& root() { return canvasObject->transform(); }

  /// An Image box with its pivot at `center` (canvas units from the bottom-left corner).
  engine::GameObject& Box(const std::string& name, engine::Vector2 center, engine::Vector2 size,
                          engine::Transform* parent = nullptr) {
    engine::GameObject& go = engine::CreateUiObject(name, parent ? *parent : root(), size);
    auto* rt = engine::RectTransform::Of(go);
    if (!parent) {
      rt->SetAnchors(engine::Vector2::zero, engine::Vector2::zero);
      rt->SetAnchoredPosition(center);
    } else {
      rt->SetAnchoredPosition(center);
    }
    go.AddComponent<engine::Image>();
    return go;
  }

  engine::Button& MakeButton(const std::string& name, engine::Vector2 center,
                             engine::Vector2 size = {200.f, 100.f},
                             engine::Transform* parent = nullptr) {
    return Box(name, center, size, parent).AddComponent<engine::Button>();
  }

  testing_support::Harness h;
  engine::GameObject* canvasObject = nullptr;
};

}  // namespace ui_test
