/*
 * Spreads the active children that have a RectTransform along x in child order, counting them
 * first because the row's start depends on their number.
 */
#include "engine/ui/row_layout.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void RowLayout::Arrange() {
  std::vector<RectTransform*> shown;
  for (Transform* child : transform().children()) {
    GameObject& object = child->gameObject();
    if (!object.activeSelf()) continue;
    if (RectTransform* rect = RectTransform::Of(object)) shown.push_back(rect);
  }
  // Three children at spacing 300 start at -300 and land on -300, 0 and 300. The size test keeps
  // the unsigned subtraction from wrapping when none are shown.
  const float first = -0.5f * spacing * static_cast<float>(shown.size() > 0 ? shown.size() - 1 : 0);
  for (size_t i = 0; i < shown.size(); ++i) {
    RectTransform& rect = *shown[i];
    const float y = rect.anchoredPosition().y;
    rect.SetAnchors({0.5f, rect.anchorMin().y}, {0.5f, rect.anchorMax().y});
    rect.SetAnchoredPosition({first + spacing * static_cast<float>(i), y});
  }
}

}  // namespace engine
