#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

/// The platform's share facility: hands a message and a saved picture to the person's apps.
/// `onComplete` runs exactly once on the game thread, with whether the share went through.
class ShareService {
 public:
  virtual ~ShareService() = default;
  /// Whether this platform can share at all.
  virtual bool available() const = 0;
  /// `imagePath` is a picture file already written; empty for a message alone.
  virtual void Share(const std::string& message, const std::string& imagePath,
                     std::function<void(bool shared)> onComplete) = 0;
};

/// The desktop's: the message goes on the clipboard, the picture stays where it was saved.
class ClipboardShareService final : public ShareService {
 public:
  bool available() const override { return true; }
  void Share(const std::string& message, const std::string& imagePath,
             std::function<void(bool shared)> onComplete) override;
};

/// For a platform without a share facility: reports "not shared" at once.
class NoShareService final : public ShareService {
 public:
  bool available() const override { return false; }
  void Share(const std::string& message, const std::string& imagePath,
             std::function<void(bool shared)> onComplete) override;
};

/// The share facility the running game uses: the clipboard one on the desktop, the refusing one
/// elsewhere (until a port brings its own), made on first use.
ShareService& ActiveShareService();
/// Replaces it; nullptr brings back the platform's default on next use.
void SetActiveShareService(std::shared_ptr<ShareService> service);

}  // namespace engine
