// The only file that talks to libcurl.

#include <curl/curl.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/http_client.h"

namespace engine {
namespace {

constexpr long kConnectTimeoutSeconds = 10;
constexpr long kTransferTimeoutSeconds = 60;
constexpr long kMaxRedirects = 3;

bool IsWebAddress(const std::string& url) {
  return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

class CurlHttpClient final : public HttpClient {
 public:
  CurlHttpClient() {
    static const bool initialized = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!initialized) Log::Error("HttpClient", "libcurl could not start; downloads will fail");
    multi_ = curl_multi_init();
  }

  ~CurlHttpClient() override {
    for (auto& transfer : transfers_) {
      if (transfer->easy) {
        curl_multi_remove_handle(multi_, transfer->easy);
        curl_easy_cleanup(transfer->easy);
      }
    }
    if (multi_) curl_multi_cleanup(multi_);
  }

  void Get(const std::string& url, size_t maxBytes, Done done) override {
    auto transfer = std::make_unique<Transfer>();
    transfer->done = std::move(done);
    transfer->maxBytes = maxBytes;
    if (!IsWebAddress(url)) {
      transfer->result.error = "not an http or https address";
      refused_.push_back(std::move(transfer));
      return;
    }
    CURL* easy = multi_ ? curl_easy_init() : nullptr;
    if (!easy) {
      transfer->result.error = "libcurl could not make a transfer";
      refused_.push_back(std::move(transfer));
      return;
    }
    transfer->easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, kTransferTimeoutSeconds);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CurlHttpClient::Write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    curl_multi_add_handle(multi_, easy);
    transfers_.push_back(std::move(transfer));
  }

  void Poll() override {
    // Refusals first, each delivered once; a callback may start new transfers meanwhile.
    std::vector<std::unique_ptr<Transfer>> refused = std::move(refused_);
    refused_.clear();
    for (auto& transfer : refused) {
      if (transfer->done) transfer->done(transfer->result);
    }
    if (!multi_ || transfers_.empty()) return;
    int running = 0;
    curl_multi_perform(multi_, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      Finish(message->easy_handle, message->data.result);
    }
  }

  size_t pending() const override { return transfers_.size() + refused_.size(); }

 private:
  struct Transfer {
    CURL* easy = nullptr;
    size_t maxBytes = 0;
    bool tooLarge = false;
    HttpResult result;
    Done done;
  };

  static size_t Write(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (transfer->result.body.size() + bytes > transfer->maxBytes) {
      transfer->tooLarge = true;
      return 0;  // aborts the transfer
    }
    transfer->result.body.append(data, bytes);
    return bytes;
  }

  void Finish(CURL* easy, CURLcode code) {
    Transfer* raw = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIVATE, &raw);
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_multi_remove_handle(multi_, easy);
    curl_easy_cleanup(easy);
    std::unique_ptr<Transfer> transfer;
    for (auto it = transfers_.begin(); it != transfers_.end(); ++it) {
      if (it->get() != raw) continue;
      transfer = std::move(*it);
      transfers_.erase(it);
      break;
    }
    if (!transfer) return;
    transfer->easy = nullptr;
    HttpResult& result = transfer->result;
    result.status = status;
    if (transfer->tooLarge) {
      result.error = "larger than " + std::to_string(transfer->maxBytes) + " bytes";
    } else if (code != CURLE_OK) {
      result.error = curl_easy_strerror(code);
    } else if (status < 200 || status > 299) {
      result.error = "HTTP status " + std::to_string(status);
    } else {
      result.ok = true;
    }
    if (!result.ok) result.body.clear();
    if (transfer->done) transfer->done(result);
  }

  CURLM* multi_ = nullptr;
  std::vector<std::unique_ptr<Transfer>> transfers_;
  std::vector<std::unique_ptr<Transfer>> refused_;
};

}  // namespace

std::unique_ptr<HttpClient> MakeHttpClient() { return std::make_unique<CurlHttpClient>(); }

}  // namespace engine
