#pragma once

#include <cstdint>
#include <string>

#include "engine/ui/graphic.h"

namespace engine {

/// A sprite (by name; the front end resolves it) tinted by color.
class Image : public Graphic {
 public:
  enum class Type : uint8_t { kSimple, kSliced, kFilled };
  enum class FillMethod : uint8_t { kHorizontal, kVertical, kRadial360 };

  std::string sprite;  // empty draws a plain box of color
  Type type = Type::kSimple;
  FillMethod fillMethod = FillMethod::kHorizontal;
  /// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right,
  /// 2 top, 3 left.
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;

  /// Fraction drawn for Type::kFilled, 0..1.
  float fillAmount() const { return fillAmount_; }
  /// Clamped to 0..1; NaN reads as 0.
  void SetFillAmount(float amount);

 private:
  float fillAmount_ = 1.f;
};

}  // namespace engine
