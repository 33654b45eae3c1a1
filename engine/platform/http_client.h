#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace engine {

/// What a download brought: the body only when it arrived whole, with a 2xx status, within
/// the size limit.
struct HttpResult {
  bool ok = false;
  long status = 0;    ///< HTTP status; 0 when no answer came
  std::string body;   ///< empty unless ok
  std::string error;  ///< why not, when not ok
};

/// Downloads over http and https without blocking the game: Poll, called once a frame on the
/// game thread, moves transfers on and delivers finished ones there.
class HttpClient {
 public:
  using Done = std::function<void(const HttpResult&)>;
  virtual ~HttpClient() = default;
  /// Refuses (delivering a failure at the next Poll) any address that is not http or https.
  /// Bodies past `maxBytes` are cut off and fail.
  virtual void Get(const std::string& url, size_t maxBytes, Done done) = 0;
  virtual void Poll() = 0;
  /// Transfers not yet delivered.
  virtual size_t pending() const = 0;
};

/// The libcurl client: no redirects to other schemes, connection and transfer time limits.
std::unique_ptr<HttpClient> MakeHttpClient();

}  // namespace engine
