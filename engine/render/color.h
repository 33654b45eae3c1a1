/*
 * A plain RGBA value type with named constants and channel-wise arithmetic. The operators are
 * constexpr and leave results unclamped, and the blends in the source file are built from them.
 * Equality is approximate, so it does not suit hashing or exact change detection.
 */
#pragma once

namespace engine {

/// Linear RGBA colour, each channel nominally in [0, 1] (values above 1 are allowed for HDR
/// tints; nothing clamps them here).
struct Color {
  float r = 0.f;
  float g = 0.f;
  float b = 0.f;
  // Opaque by default, so a default-constructed Color is opaque black, unlike clear.
  float a = 1.f;

  constexpr Color() = default;
  constexpr Color(float red, float green, float blue, float alpha = 1.f)
      : r(red), g(green), b(blue), a(alpha) {}

  static const Color white;
  static const Color black;
  static const Color red;
  static const Color green;
  static const Color blue;
  static const Color yellow;
  static const Color cyan;
  static const Color magenta;
  static const Color gray;
  static const Color grey;
  /// Transparent black.
  static const Color clear;

  /// t is clamped to [0, 1].
  static Color Lerp(Color from, Color to, float t);
  static Color LerpUnclamped(Color from, Color to, float t);
  /// Hue, saturation and value in [0, 1]; alpha 1.
  static Color HSVToRGB(float hue, float saturation, float value);
};

// Defined outside the struct because Color is still incomplete inside its own body, where a
// constexpr member of that type is not allowed.
inline constexpr Color Color::white{1.f, 1.f, 1.f, 1.f};
inline constexpr Color Color::black{0.f, 0.f, 0.f, 1.f};
inline constexpr Color Color::red{1.f, 0.f, 0.f, 1.f};
inline constexpr Color Color::green{0.f, 1.f, 0.f, 1.f};
inline constexpr Color Color::blue{0.f, 0.f, 1.f, 1.f};
// Not pure (1, 1, 0): green is slightly lower and blue slightly above zero, so a comparison with
// that value is false.
inline constexpr Color Color::yellow{1.f, 0.92156863f, 0.015686275f, 1.f};
inline constexpr Color Color::cyan{0.f, 1.f, 1.f, 1.f};
inline constexpr Color Color::magenta{1.f, 0.f, 1.f, 1.f};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1.f};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1.f};
inline constexpr Color Color::clear{0.f, 0.f, 0.f, 0.f};

/// Channel-wise, alpha included.
constexpr Color operator+(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
constexpr Color operator-(Color x, Color y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
constexpr Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
// Scales alpha as well: white * 0.5 is half transparent, not just darker.
constexpr Color operator*(Color x, float s) { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
constexpr Color operator*(float s, Color x) { return x * s; }
/// Approximate: every channel within 1e-5.
bool operator==(Color x, Color y);
// A colour with a NaN channel is unequal even to itself, since NaN fails the tolerance test.
inline bool operator!=(Color x, Color y) { return !(x == y); }

}  // namespace engine
