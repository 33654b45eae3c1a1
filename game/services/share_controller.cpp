/*
 * Saves a PNG picture to the data folder and passes its path and a text to the share service.
 * ShowView checks the service and the picture, writes the file and starts the share. Early
 * failures and the service's answer both go to Report, which shows where the picture is after a
 * success and then runs SharingCompleteCallback if one is set.
 */
#include "game/services/share_controller.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/platform/application.h"
#include "engine/platform/share_service.h"
#include "game/core/session_access.h"
#include "game/core/ui_controller.h"

namespace game {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kClass = "ShareController";

engine::Ref<ShareController>& Shared() {
  static engine::Ref<ShareController> shared;
  return shared;
}

bool IsPng(std::string_view bytes) {
  return bytes.size() > 8 && bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8);
}

}  // namespace

ShareController* ShareController::SharedController() { return Shared().Get(); }

void ShareController::Awake() {
  // A later copy is left alive but does not become the shared one.
  if (!Shared()) Shared() = this;
}

void ShareController::OnDestroy() {
  if (Shared().Get() == this) Shared() = {};
}

void ShareController::ShowView(std::string_view message, std::string_view bytes, int32_t /*width*/,
                               int32_t /*height*/) {
  engine::ShareService& service = engine::ActiveShareService();
  if (!service.available()) {
    Report(false);
    return;
  }
  if (!IsPng(bytes)) {
    engine::Log::Error(kClass, "the picture to share is not a PNG; nothing shared");
    Report(false);
    return;
  }
  const fs::path folder = engine::Application::persistentDataPath();
  const fs::path path = folder / kImageFileName;
  fs::path temporary = path;
  temporary += ".tmp";
  std::error_code ec;
  fs::create_directories(folder, ec);
  {
    // Writing beside the target keeps the previous picture intact until the new one is whole; the
    // block closes the stream before the rename.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
      engine::Log::Error(kClass, "cannot write " + temporary.string() + "; nothing shared");
      fs::remove(temporary, ec);
      Report(false);
      return;
    }
  }
  fs::rename(temporary, path, ec);
  if (ec) {
    engine::Log::Error(kClass, "cannot save " + path.string() + ": " + ec.message());
    fs::remove(temporary, ec);
    Report(false);
    return;
  }
  imagePath_ = path.string();
  // The answer may come after this controller is destroyed; the reference is then null and nothing
  // is reported.
  engine::Ref<ShareController> self = this;
  service.Share(std::string(message), imagePath_, [self](bool shared) {
    if (auto* controller = self.Get()) controller->Report(shared);
  });
}

void ShareController::SharingComplete(std::string_view sharingDone) {
  // Only the exact text "true" counts as success; "True" or an empty text reports false.
  Report(sharingDone == "true");
}

void ShareController::Report(bool shared) {
  // The path is empty until a first picture has been saved, so a success reported before that
  // shows no popup but still reaches the callback.
  if (shared && engine::ActiveShareService().available() && !imagePath_.empty()) {
    if (UIController* hud = Hud()) {
      engine::Ref<UIController> ui = hud;
      hud->ShowPopup(
          "The picture is saved at\n" + imagePath_ + "\nand the text is on the clipboard.", [ui] {
            if (auto* u = ui.Get()) u->HidePopup();
          });
    } else {
      engine::Log::Info(kClass, "saved " + imagePath_ + "; the text is on the clipboard");
    }
  }
  if (SharingCompleteCallback) SharingCompleteCallback(shared);
}

}  // namespace game
