/*
 * Turns the UI system's draw items into Dear ImGui draw commands, then adds a hint line or a help
 * panel on top. Init creates the ImGui context, the font and, when asked, the GL backend. Prepare
 * walks the items in order and hands each to DrawText, DrawImage or a plain rectangle, and Draw
 * submits the result to GL. Rects are flipped to y down once, in Prepare, so the helpers work in
 * ImGui's coordinates. Impl owns the context and the map picture, while gPictureFiles tells the
 * free functions whether textures may be asked for. Before Init, Prepare returns false and Draw
 * only zeroes the call count.
 */
#include "app/ui/ui_painter.h"

#include <imgui/backends/imgui_impl_opengl3.h>
#include <imgui/imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <numbers>
#include <string>
#include <string_view>
#include <utility>

#include "app/render/map_drawing.h"
#include "app/ui/picture_files.h"
#include "app/ui/sprite_icons.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_system.h"

namespace app {
namespace {

constexpr float kFontPixels = 48.f;  // the atlas's size; labels scale from it

ImVec4 ToImGui(engine::Color c) { return {c.r, c.g, c.b, c.a}; }
ImU32 Packed(ImVec4 c) { return ImGui::ColorConvertFloat4ToU32(c); }

// Screen rects come bottom-left, y up; ImGui draws top-left, y down.
struct Box {
  ImVec2 min;
  ImVec2 max;
  float width() const { return max.x - min.x; }
  float height() const { return max.y - min.y; }
};

// The rect's top edge, y + height, becomes the smaller y. On a 600 pixel high screen a rect at y 0
// with height 100 gives min.y 500 and max.y 600.
Box ToBox(const engine::Rect& r, float screenHeight) {
  return {{r.x, screenHeight - (r.y + r.height)}, {r.x + r.width, screenHeight - r.y}};
}

// How a widget's state changes the look of the graphic it tints.
ImVec4 StateTint(const engine::Graphic& graphic, ImVec4 color, float& shrink) {
  // Set before the early returns, so the caller gets full size whenever no state applies.
  shrink = 1.f;
  const auto* selectable = graphic.gameObject().GetComponent<engine::Selectable>();
  if (!selectable) return color;
  const engine::Graphic* target = selectable->targetGraphic.Get();
  // A selectable that names another graphic as its target leaves this one alone; with no target
  // set, it tints the graphic on its own object.
  if (target && target != &graphic) return color;
  switch (selectable->currentState()) {
    case engine::Selectable::State::kPressed:
      shrink = 0.93f;
      return {color.x * 0.7f, color.y * 0.7f, color.z * 0.7f, color.w};
    case engine::Selectable::State::kDisabled: {
      // The average of the channels, darkened: white becomes 0.6 grey, and the alpha is halved
      // below.
      const float grey = (color.x + color.y + color.z) / 3.f * 0.6f;
      return {grey, grey, grey, color.w * 0.5f};
    }
    case engine::Selectable::State::kNormal:
      break;
  }
  return color;
}

Box Shrunk(Box b, float factor) {
  const ImVec2 c{(b.min.x + b.max.x) * 0.5f, (b.min.y + b.max.y) * 0.5f};
  const float hw = b.width() * 0.5f * factor;
  const float hh = b.height() * 0.5f * factor;
  return {{c.x - hw, c.y - hh}, {c.x + hw, c.y + hh}};
}

// Builds the pie as a fan of triangles around the box's centre. The fan reaches past the box and
// is clipped to it, so a full pie fills the rectangle and not just a circle inside it.
void FilledPie(ImDrawList& list, const Box& b, float amount, int origin, bool clockwise,
               ImU32 color) {
  const ImVec2 c{(b.min.x + b.max.x) * 0.5f, (b.min.y + b.max.y) * 0.5f};
  // A square's corner lies about 0.707 of its side from the centre; 0.75 covers it, with a little
  // over for the flat outer edges of the triangles.
  const float r = std::max(b.width(), b.height()) * 0.75f;
  // Origins: bottom, right, top, left; ImGui angles run clockwise from +X on screen.
  const float starts[4] = {std::numbers::pi_v<float> * 0.5f, 0.f, -std::numbers::pi_v<float> * 0.5f,
                           std::numbers::pi_v<float>};
  // The clamp keeps an origin outside 0..3 from reading past the table.
  const float start = starts[std::clamp(origin, 0, 3)];
  const float sweep = 2.f * std::numbers::pi_v<float> * amount * (clockwise ? -1.f : 1.f);
  list.PushClipRect(b.min, b.max, true);
  // A full turn takes 48 triangles of 7.5 degrees and a quarter takes 12; small amounts still get
  // 3.
  const int segments = std::max(3, static_cast<int>(48.f * amount));
  for (int i = 0; i < segments; ++i) {
    const float a0 = start + sweep * static_cast<float>(i) / static_cast<float>(segments);
    const float a1 = start + sweep * static_cast<float>(i + 1) / static_cast<float>(segments);
    list.AddTriangleFilled(c, {c.x + r * std::cos(a0), c.y + r * std::sin(a0)},
                           {c.x + r * std::cos(a1), c.y + r * std::sin(a1)}, color);
  }
  list.PopClipRect();
}

// What the widget around an image tells its sprite drawing.
SpriteState StateOf(const engine::Image& image) {
  SpriteState state;
  const engine::GameObject& object = image.gameObject();
  if (const auto* toggle = object.GetComponent<engine::Toggle>()) state.on = toggle->isOn();
  // Looks at direct children only; a label nested deeper does not count. One visible, non-empty
  // text is enough, so the loop stops there.
  for (const engine::Transform* child : object.transform().children()) {
    const engine::GameObject& go = child->gameObject();
    const auto* label = go.GetComponent<engine::Text>();
    if (label && label->enabled() && go.activeInHierarchy() && !label->PlainText().empty()) {
      state.labelled = true;
      break;
    }
  }
  return state;
}

// Whether GL is there to hold pictures from files (not when only measuring draw lists).
bool gPictureFiles = false;

void DrawPictureFile(ImDrawList& list, const std::string& path, Box box, ImVec4 color) {
  // Zero stands both for having no GL and for a picture without a texture; either way the box
  // below is drawn in its place.
  const uint32_t texture = gPictureFiles ? PictureFiles::Texture(path) : 0;
  if (texture == 0) {
    list.AddRectFilled(box.min, box.max, Packed(color), box.height() * 0.08f);
    return;
  }
  // The picture keeps its own colours: white leaves the texture unchanged, and `color` serves only
  // the fallback box.
  list.AddImageRounded(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture)), box.min,
                       box.max, {0.f, 0.f}, {1.f, 1.f}, IM_COL32_WHITE, box.height() * 0.08f);
}

// Applies the widget's state first, so each branch below gets the final colour and box. Filled
// images are finished inside the first block and return there; the others are chosen by sprite
// name and may get a slider mark on top.
void DrawImage(ImDrawList& list, const engine::Image& image, Box box, ImVec4 color) {
  float shrink = 1.f;
  color = StateTint(image, color, shrink);
  box = Shrunk(box, shrink);
  if (image.type == engine::Image::Type::kFilled) {
    const float fill = image.fillAmount();
    const bool horizontal = image.fillMethod == engine::Image::FillMethod::kHorizontal;
    // Horizontal bars with a sprite end here, so the horizontal case in the switch below serves
    // only bars without one.
    if (horizontal && !image.sprite.empty()) {
      DrawMeter(list, image.sprite, box.min, box.max, fill, image.fillOrigin == 1, color);
      return;
    }
    // A track behind a running bar shows how much is missing.
    if (fill > 0.f && fill < 1.f && image.fillMethod != engine::Image::FillMethod::kRadial360) {
      list.AddRectFilled(box.min, box.max, Packed({0.05f, 0.05f, 0.05f, 0.45f * color.w}),
                         box.height() * 0.25f);
    }
    Box part = box;
    // Cuts the box down to the filled part. With x from 100 to 300 and a fill of 0.25, origin 1
    // keeps 250..300 and the other origins keep 100..150. Vertically, origin 1 fills from the top
    // and the others from the bottom.
    switch (image.fillMethod) {
      case engine::Image::FillMethod::kHorizontal:
        if (image.fillOrigin == 1) {
          part.min.x = box.max.x - box.width() * fill;
        } else {
          part.max.x = box.min.x + box.width() * fill;
        }
        break;
      case engine::Image::FillMethod::kVertical:
        if (image.fillOrigin == 1) {
          part.max.y = box.min.y + box.height() * fill;
        } else {
          part.min.y = box.max.y - box.height() * fill;
        }
        break;
      case engine::Image::FillMethod::kRadial360:
        FilledPie(list, box, fill, image.fillOrigin, image.fillClockwise, Packed(color));
        return;
    }
    // A fill of zero leaves nothing to draw.
    if (part.width() <= 0.f || part.height() <= 0.f) return;
    if (image.sprite.empty()) {
      list.AddRectFilled(part.min, part.max, Packed(color), box.height() * 0.25f);
    } else {
      // The sprite is laid out over the whole box and clipped to the part, so a changing fill
      // uncovers the drawing instead of squeezing it.
      list.PushClipRect(part.min, part.max, true);
      DrawSprite(list, image.sprite, box.min, box.max, color);
      list.PopClipRect();
    }
    return;
  }
  // Matches the prefix at the very start of the name only. This test precedes the sprite drawing,
  // which takes names and not file paths.
  if (image.sprite.rfind(PictureFiles::kPrefix, 0) == 0) {
    DrawPictureFile(list, image.sprite.substr(PictureFiles::kPrefix.size()), box, color);
  } else if (image.sprite.empty()) {
    list.AddRectFilled(box.min, box.max, Packed(color));
  } else if (IsMapIcon(image.sprite)) {
    const ImVec2 centre{(box.min.x + box.max.x) * 0.5f, (box.min.y + box.max.y) * 0.5f};
    // The icon is sized by the shorter side, so it stays inside a box that is not square, and it
    // turns with the widget's z rotation.
    DrawMapIcon(list, image.sprite, centre, std::min(box.width(), box.height()),
                image.transform().eulerAngles().z, color);
  } else {
    DrawSprite(list, image.sprite, box.min, box.max, color, StateOf(image));
  }
  const engine::GameObject& object = image.gameObject();
  if (const auto* slider = object.GetComponent<engine::Slider>();
      slider && !slider->fillRect && !slider->handleRect) {
    // A slider made of its track alone still shows where its value is.
    DrawSliderValue(list, box.min, box.max, slider->normalizedValue(), color);
  }
}

// One laid-out line of DrawText. The pointers refer to that function's local string, so a Line
// must not outlive it.
struct Line {
  const char* begin;
  const char* end;
  float width;
};

// Works in two passes: the first wraps the text and measures each line, the second draws. The
// split is needed because middle and lower alignment depend on the number of lines.
void DrawText(ImDrawList& list, ImFont& font, const engine::Text& text, const Box& box,
              ImVec4 color, float pixelsPerUnit, bool caret) {
  const std::string plain = text.PlainText();
  // At least one pixel, so the scale and the wrap width stay above zero. A font size of 36 at 0.5
  // pixels per unit gives 18 pixels.
  const float size = std::max(1.f, static_cast<float>(text.fontSize) * pixelsPerUnit);
  const float scale = size / font.FontSize;
  const float wrap = std::max(box.width(), size);
  std::vector<Line> lines;
  const char* s = plain.c_str();
  const char* end = s + plain.size();
  // The `<=` lets empty text and a trailing newline each produce an empty line: "a\n" gives two
  // lines, and the caret then stands on the second. After the last paragraph `s` is end + 1, which
  // ends the loop.
  while (s <= end) {
    const char* paragraphEnd = std::find(s, end, '\n');
    const char* p = s;
    // Runs at least once, so an empty paragraph still adds a line of zero width and keeps its
    // height in the block.
    do {
      const char* lineEnd = font.CalcWordWrapPositionA(scale, p, paragraphEnd, wrap);
      if (lineEnd == p && p < paragraphEnd) lineEnd = p + 1;  // one glyph wider than the box
      const float w = font.CalcTextSizeA(size, FLT_MAX, 0.f, p, lineEnd).x;
      lines.push_back({p, lineEnd, w});
      p = lineEnd;
      while (p < paragraphEnd && *p == ' ') ++p;
    } while (p < paragraphEnd);
    s = paragraphEnd + 1;
  }
  const float lineHeight = size * 1.15f;
  const float blockHeight = lineHeight * static_cast<float>(lines.size());
  // The alignment counts row by row through a 3 by 3 grid: 5 gives column 2 and row 1, which is
  // middle right.
  const int anchor = static_cast<int>(text.alignment);
  const int column = anchor % 3;  // left, centre, right
  const int row = anchor / 3;     // upper, middle, lower
  float y = box.min.y;
  if (row == 1) y = box.min.y + (box.height() - blockHeight) * 0.5f;
  if (row == 2) y = box.max.y - blockHeight;
  const bool bold = text.fontStyle == engine::FontStyle::kBold ||
                    text.fontStyle == engine::FontStyle::kBoldAndItalic;
  const ImU32 shadow = Packed({0.f, 0.f, 0.f, 0.55f * color.w});
  const ImU32 ink = Packed(color);
  const float offset = std::max(1.f, size * 0.05f);
  ImVec2 last{box.min.x, y};
  for (const Line& line : lines) {
    float x = box.min.x;
    if (column == 1) x = box.min.x + (box.width() - line.width) * 0.5f;
    if (column == 2) x = box.max.x - line.width;
    if (line.end > line.begin) {
      list.AddText(&font, size, {x + offset, y + offset}, shadow, line.begin, line.end);
      list.AddText(&font, size, {x, y}, ink, line.begin, line.end);
      // Bold is imitated by a second print slightly to the right: at 30 pixels the offset is 1.5,
      // so the copy lies 0.9 pixels over.
      if (bold) list.AddText(&font, size, {x + offset * 0.6f, y}, ink, line.begin, line.end);
    }
    // Ends up holding the end of the last line, which is where the caret goes.
    last = {x + line.width, y};
    y += lineHeight;
  }
  if (caret) {
    list.AddRectFilled({last.x + 2.f, last.y + size * 0.08f},
                       {last.x + 2.f + std::max(2.f, size * 0.07f), last.y + size * 1.05f}, ink);
  }
}

// A help line is "keys   what they do": the first run of two or more spaces splits the columns.
std::pair<std::string_view, std::string_view> Columns(std::string_view line) {
  // Single spaces stay inside the first column: "A / D   turn" splits into "A / D" and "turn". The
  // returned views point into the caller's line, which has to stay alive.
  const size_t gap = line.find("  ");
  if (gap == std::string_view::npos) return {line, {}};
  const size_t rest = line.find_first_not_of(' ', gap);
  // A line that merely ends in spaces has no second column, and the spaces are dropped.
  return {line.substr(0, gap), rest == std::string_view::npos ? "" : line.substr(rest)};
}

// Measures before drawing: one pass finds the width of the key column, the next the widest whole
// line. Only then can the panel be sized and centred, and the text laid over it.
void DrawOverlay(ImDrawList& list, ImFont& font, const std::vector<std::string>& lines, float width,
                 float height) {
  // A height of 720 gives about 21 pixels; 1080 would give 31.8 and is held to 30.
  const float size = std::clamp(height / 34.f, 14.f, 30.f);
  auto textWidth = [&](std::string_view text) {
    return font.CalcTextSizeA(size, FLT_MAX, 0.f, text.data(), text.data() + text.size()).x;
  };
  // The text is proportional: the second column starts after the widest first one.
  float keys = 0.f;
  float widest = 0.f;
  for (const std::string& line : lines) {
    const auto [key, what] = Columns(line);
    // Lines without a second column are left out, so a long heading does not push the descriptions
    // to the right.
    if (!what.empty()) keys = std::max(keys, textWidth(key));
  }
  const float gap = size * 1.2f;
  for (const std::string& line : lines) {
    const auto [key, what] = Columns(line);
    widest = std::max(widest, what.empty() ? textWidth(key) : keys + gap + textWidth(what));
  }
  const float pad = size;
  const ImVec2 panel{widest + 2.f * pad,
                     size * 1.3f * static_cast<float>(lines.size()) + 2.f * pad};
  const ImVec2 min{(width - panel.x) * 0.5f, (height - panel.y) * 0.5f};
  list.AddRectFilled(min, {min.x + panel.x, min.y + panel.y}, Packed({0.03f, 0.04f, 0.05f, 0.82f}),
                     size * 0.5f);
  list.AddRect(min, {min.x + panel.x, min.y + panel.y}, Packed({1.f, 0.85f, 0.4f, 0.9f}),
               size * 0.5f, 0, 2.f);
  float y = min.y + pad;
  const ImU32 keyInk = Packed({1.f, 0.85f, 0.45f, 1.f});
  const ImU32 ink = Packed({1.f, 1.f, 1.f, 1.f});
  for (const std::string& line : lines) {
    const auto [key, what] = Columns(line);
    const float x = min.x + pad;
    list.AddText(&font, size, {x, y}, what.empty() ? ink : keyInk, key.data(),
                 key.data() + key.size());
    if (!what.empty()) {
      list.AddText(&font, size, {x + keys + gap, y}, ink, what.data(), what.data() + what.size());
    }
    y += size * 1.3f;
  }
}

}  // namespace

struct UiPainter::Impl {
  ImGuiContext* context = nullptr;
  ImFont* font = nullptr;
  // True only once the GL backend has started; Draw, the map picture and the teardown below depend
  // on it.
  bool backend = false;
  std::unique_ptr<MapPicture> mapPicture = std::make_unique<MapPicture>();

  // The order matters: textures go first, then the backend, which still needs the ImGui context,
  // and the context last. Left to member destruction, the map picture would go only after this
  // body had finished.
  ~Impl() {
    mapPicture.reset();  // its texture goes while the GL context is still in use
    if (backend) {
      PictureFiles::Clear();
      gPictureFiles = false;
      ImGui_ImplOpenGL3_Shutdown();
    }
    if (context) ImGui::DestroyContext(context);
  }
};

// The constructor and destructor are defined here, after Impl, because unique_ptr needs the
// complete type to delete it.
UiPainter::UiPainter() = default;
UiPainter::~UiPainter() = default;

std::string UiPainter::DefaultFontPath() { return STRIPEVELD_UI_FONT; }

bool UiPainter::Init(const std::string& fontPath, bool withGl) {
  // On a repeated Init this assignment destroys the previous Impl and its context before the new
  // context is created.
  impl_ = std::make_unique<Impl>();
  IMGUI_CHECKVERSION();
  impl_->context = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  // Keeps ImGui from writing its settings and log files to the working directory.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  std::error_code error;
  // The error_code overload reports a path that cannot be examined as false instead of throwing,
  // so it ends in the fallback font as well.
  if (std::filesystem::exists(fontPath, error)) {
    ImFontConfig config;
    config.OversampleH = 2;
    config.OversampleV = 2;
    // Latin with its supplements: names and chat in European languages.
    static const ImWchar kRanges[] = {0x0020, 0x024F, 0x2010, 0x205E, 0};
    // The atlas keeps the pointer to kRanges until it is built, which happens later, so the array
    // is static.
    impl_->font = io.Fonts->AddFontFromFileTTF(fontPath.c_str(), kFontPixels, &config, kRanges);
  }
  if (!impl_->font) {
    engine::Log::Warning("UiPainter",
                         "font \"" + fontPath + "\" could not be loaded; using the built-in one");
    ImFontConfig config;
    config.SizePixels = kFontPixels;
    impl_->font = io.Fonts->AddFontDefault(&config);
  }
  if (!withGl) {
    // NewFrame needs a built atlas, so without a backend it is built here.
    io.Fonts->Build();  // the GL backend would build the atlas with its texture
    return true;
  }
  impl_->backend = ImGui_ImplOpenGL3_Init("#version 330 core");
  gPictureFiles = impl_->backend;
  if (!impl_->backend) engine::Log::Error("UiPainter", "the ImGui OpenGL backend did not start");
  return impl_->backend;
}

void UiPainter::SetOverlay(std::vector<std::string> lines, bool show) {
  // The lines are stored even while hidden. Shown with no lines, the overlay draws no panel but
  // still suppresses the hint.
  overlay_ = std::move(lines);
  overlayShown_ = show;
}

void UiPainter::Draw(int width, int height, double realtime) {
  if (!impl_ || !impl_->backend) {
    drawCalls_ = 0;
    return;
  }
  if (Prepare(width, height, realtime)) ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

bool UiPainter::Prepare(int width, int height, double realtime) {
  // Reset before the early return, so a frame that was not prepared does not report the previous
  // frame's count.
  drawCalls_ = 0;
  if (!impl_ || !impl_->context || width <= 0 || height <= 0) return false;
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
  io.DisplayFramebufferScale = ImVec2(1.f, 1.f);
  // A fixed step will do, as nothing here is timed by ImGui; the caret blinks by `realtime`.
  io.DeltaTime = 1.f / 60.f;
  // The backend's NewFrame comes first, since it creates its GL objects on first use.
  if (impl_->backend) ImGui_ImplOpenGL3_NewFrame();
  ImGui::NewFrame();
  // The background list covers the whole display and needs no ImGui window.
  ImDrawList& list = *ImGui::GetBackgroundDrawList();
  ImFont& font = *impl_->font;
  const float screenHeight = static_cast<float>(height);

  if (engine::UiSystem* ui = engine::UiSystem::Find()) {
    const engine::InputField* focused = ui->focusedField();
    const engine::Text* editing = focused ? focused->textComponent.Get() : nullptr;
    // On for the first 0.55 of each second: at 12.3 the caret shows, at 12.7 it does not.
    const bool caretOn = std::fmod(realtime, 1.0) < 0.55;
    // Items are drawn in list order, so later ones cover earlier ones.
    for (const engine::UiSystem::DrawItem& item : ui->BuildDrawList()) {
      if (!item.graphic) continue;
      const Box box = ToBox(item.screenRect, screenHeight);
      const ImVec4 color = ToImGui(item.color);
      if (const auto* text = dynamic_cast<const engine::Text*>(item.graphic)) {
        DrawText(list, font, *text, box, color, item.scale.y, caretOn && text == editing);
      } else if (const auto* image = dynamic_cast<const engine::Image*>(item.graphic)) {
        DrawImage(list, *image, box, color);
        // Called after the image, so the map's layers land on top of it. Without GL the picture is
        // null.
        DrawMapLayers(list, *image, box.min, box.max, item.scale.y,
                      impl_->backend ? impl_->mapPicture.get() : nullptr);
      } else {
        list.AddRectFilled(box.min, box.max, Packed(color));
      }
    }
  }
  if (!hint_.empty() && !overlayShown_) {
    // At a height of 720 the hint is 18 pixels tall and starts 36 above the bottom edge.
    const float size = std::clamp(screenHeight / 40.f, 12.f, 24.f);
    const float w = font.CalcTextSizeA(size, FLT_MAX, 0.f, hint_.c_str()).x;
    const ImVec2 at{(static_cast<float>(width) - w) * 0.5f, screenHeight - size * 2.f};
    list.AddText(&font, size, {at.x + 1.f, at.y + 1.f}, Packed({0.f, 0.f, 0.f, 0.6f}),
                 hint_.c_str());
    list.AddText(&font, size, at, Packed({1.f, 1.f, 1.f, 0.9f}), hint_.c_str());
  }
  if (overlayShown_ && !overlay_.empty()) {
    DrawOverlay(list, font, overlay_, static_cast<float>(width), screenHeight);
  }

  // Closes the frame and fills the draw data, so the commands can be counted only after it. Empty
  // commands and user callbacks are not counted.
  ImGui::Render();
  ImDrawData* data = ImGui::GetDrawData();
  for (int i = 0; i < data->CmdListsCount; ++i) {
    for (const ImDrawCmd& command : data->CmdLists[i]->CmdBuffer) {
      if (command.ElemCount > 0 && !command.UserCallback) ++drawCalls_;
    }
  }
  return true;
}

}  // namespace app
