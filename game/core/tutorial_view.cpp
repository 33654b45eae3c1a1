#include "game/core/tutorial_view.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace game {

void TutorialView::Init(std::string_view tutorialMessage, std::string_view btnMessage) {
  if (auto* t = tutorialText.Get()) t->text = std::string(tutorialMessage);
  if (auto* t = buttonText.Get()) t->text = std::string(btnMessage);
  if (auto* b = button.Get()) b->onClick.Add([this] { Close(); }, this);
  engine::Transform& t = transform();
  t.SetLocalScale(engine::Vector3::one);
  engine::Vector3 local = t.localPosition();
  local.z = kLocalDepth;
  t.SetLocalPosition(local);
  t.SetAsLastSibling();
  // After the depth: the rectangle, not the transform, places a UI object.
  if (auto* rect = engine::RectTransform::Of(gameObject())) {
    rect->SetAnchors({0.f, 0.f}, {1.f, 1.f});
    rect->SetAnchoredPosition({0.f, 0.f});
    rect->SetOffsetMin({kInset, kInset});
    rect->SetOffsetMax({-kInset, -kInset});
  }
}

void TutorialView::Close() {
  // A double click lands two clicks before the end of the frame destroys the panel.
  if (closing_) return;
  closing_ = true;
  if (onButtonAction) onButtonAction();
  engine::Destroy(gameObject());
}

}  // namespace game
