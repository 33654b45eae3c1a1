// The only file that talks to libcurl. The library is loaded the first time a transfer starts,
// not at process start: most runs download nothing, and libcurl with what it pulls in (TLS,
// LDAP, Kerberos...) is a quarter of the libraries the program would otherwise load.

// The functions are called through pointers, so the argument-checking macros cannot wrap them.
#define CURL_DISABLE_TYPECHECK 1
#include <curl/curl.h>
#include <dlfcn.h>

#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/http_client.h"

namespace engine {
namespace {

constexpr long kConnectTimeoutSeconds = 10;
// Limits the whole transfer, connecting included, so a large download on a slow line ends here
// too.
constexpr long kTransferTimeoutSeconds = 60;
constexpr long kMaxRedirects = 3;

// With position 0, rfind tests only the start of the string. The match is case-sensitive.
bool IsWebAddress(const std::string& url) {
  return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

/// The libcurl functions this client calls, from the library loaded at run time.
struct CurlApi {
  // Taking the types from the curl headers keeps each pointer's signature in step with the real
  // function.
  decltype(&::curl_global_init) global_init = nullptr;
  decltype(&::curl_easy_init) easy_init = nullptr;
  decltype(&::curl_easy_setopt) easy_setopt = nullptr;
  decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&::curl_easy_strerror) easy_strerror = nullptr;
  decltype(&::curl_multi_init) multi_init = nullptr;
  decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
  decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
  decltype(&::curl_multi_perform) multi_perform = nullptr;
  decltype(&::curl_multi_info_read) multi_info_read = nullptr;
  decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
};

/// Loads libcurl and starts it, once per process (the library stays loaded to the end). nullptr,
/// with the reason logged once, when it cannot be loaded or started.
const CurlApi* LoadCurl() {
  static std::once_flag once;
  static CurlApi api;
  static bool loaded = false;
  // Threads arriving during the first call wait for it to end. A failed load is not tried again:
  // loaded stays false and later calls get null.
  std::call_once(once, [] {
    // RTLD_NOW resolves the library's functions at once, so a missing dependency shows up here and
    // not in the middle of a transfer. RTLD_LOCAL keeps its symbols from serving other libraries.
    void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      // dlerror clears its message when read, so the result is kept instead of calling it twice.
      const char* why = dlerror();
      Log::Error("HttpClient", std::string("libcurl cannot be loaded (") + (why ? why : "?") +
                                   "); downloads will fail");
      return;
    }
    bool complete = true;
    // Casts each symbol to the type of the field it fills. A missing one only clears the flag, and
    // the table is judged once after the last bind.
    auto bind = [&](auto& function, const char* name) {
      function =
          reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
      if (!function) complete = false;
    };
    bind(api.global_init, "curl_global_init");
    bind(api.easy_init, "curl_easy_init");
    bind(api.easy_setopt, "curl_easy_setopt");
    bind(api.easy_getinfo, "curl_easy_getinfo");
    bind(api.easy_cleanup, "curl_easy_cleanup");
    bind(api.easy_strerror, "curl_easy_strerror");
    bind(api.multi_init, "curl_multi_init");
    bind(api.multi_add_handle, "curl_multi_add_handle");
    bind(api.multi_remove_handle, "curl_multi_remove_handle");
    bind(api.multi_perform, "curl_multi_perform");
    bind(api.multi_info_read, "curl_multi_info_read");
    bind(api.multi_cleanup, "curl_multi_cleanup");
    if (!complete) {
      Log::Error("HttpClient",
                 "the libcurl loaded lacks functions this client needs; downloads "
                 "will fail");
      return;
    }
    // Has to succeed before other libcurl calls are made, so it comes before the table is handed
    // out.
    if (api.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      Log::Error("HttpClient", "libcurl could not start; downloads will fail");
      return;
    }
    // Set last, so callers never receive a partly filled table or a library that did not start.
    loaded = true;
  });
  return loaded ? &api : nullptr;
}

class CurlHttpClient final : public HttpClient {
 public:
  CurlHttpClient() = default;

  // Each easy handle leaves the multi handle before it is cleaned up, and the multi handle goes
  // last, as libcurl requires. Callbacks of unfinished transfers are not run.
  ~CurlHttpClient() override {
    for (auto& transfer : transfers_) {
      if (transfer->easy) {
        curl_->multi_remove_handle(multi_, transfer->easy);
        curl_->easy_cleanup(transfer->easy);
      }
    }
    if (multi_) curl_->multi_cleanup(multi_);
  }

  void Get(const std::string& url, size_t maxBytes, Done done) override {
    auto transfer = std::make_unique<Transfer>();
    transfer->done = std::move(done);
    transfer->maxBytes = maxBytes;
    if (!IsWebAddress(url)) {
      transfer->result.error = "not an http or https address";
      // A refusal waits for the next Poll, so the callback never runs inside Get, before the
      // caller has finished its own setup.
      refused_.push_back(std::move(transfer));
      return;
    }
    if (!curl_) {
      curl_ = LoadCurl();
      // If this fails, multi_ stays null and every later Get for a web address is refused below,
      // since curl_ is already set.
      if (curl_) multi_ = curl_->multi_init();
    }
    CURL* easy = multi_ ? curl_->easy_init() : nullptr;
    if (!easy) {
      transfer->result.error = "libcurl could not make a transfer";
      refused_.push_back(std::move(transfer));
      return;
    }
    transfer->easy = easy;
    curl_->easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // IsWebAddress sees only the first address; this holds redirect targets to the same two
    // protocols.
    curl_->easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_->easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_->easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_->easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_->easy_setopt(easy, CURLOPT_TIMEOUT, kTransferTimeoutSeconds);
    // Keeps libcurl from using signals for its timeouts, which is unsuitable in a program with
    // several threads.
    curl_->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_->easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CurlHttpClient::Write);
    // The raw pointer stays valid when the unique_ptr moves into transfers_ or that vector grows,
    // because the Transfer itself does not move.
    curl_->easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_->easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    curl_->multi_add_handle(multi_, easy);
    transfers_.push_back(std::move(transfer));
  }

  void Poll() override {
    // Refusals first, each delivered once; a callback may start new transfers meanwhile.
    std::vector<std::unique_ptr<Transfer>> refused = std::move(refused_);
    // A moved-from vector has no guaranteed contents, so it is emptied explicitly before callbacks
    // can add to it.
    refused_.clear();
    for (auto& transfer : refused) {
      if (transfer->done) transfer->done(transfer->result);
    }
    if (!multi_ || transfers_.empty()) return;
    int running = 0;
    // Does what can be done without waiting and returns, so transfers advance only as long as Poll
    // keeps being called.
    curl_->multi_perform(multi_, &running);
    int left = 0;
    while (CURLMsg* message = curl_->multi_info_read(multi_, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      // Both values are copied into the parameters first, because removing the handle inside
      // Finish invalidates the message.
      Finish(message->easy_handle, message->data.result);
    }
  }

  // Refusals count until Poll takes them for delivery, so a caller waiting for 0 still gets their
  // callbacks.
  size_t pending() const override { return transfers_.size() + refused_.size(); }

 private:
  struct Transfer {
    CURL* easy = nullptr;
    size_t maxBytes = 0;
    // Tells the client's own size abort apart from other failed transfers.
    bool tooLarge = false;
    HttpResult result;
    Done done;
  };

  static size_t Write(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // A chunk is taken whole or not at all: with a limit of 100 and 90 bytes held, 10 more fit and
    // 11 abort.
    if (transfer->result.body.size() + bytes > transfer->maxBytes) {
      transfer->tooLarge = true;
      return 0;  // aborts the transfer
    }
    transfer->result.body.append(data, bytes);
    return bytes;
  }

  void Finish(CURL* easy, CURLcode code) {
    Transfer* raw = nullptr;
    // The pointer and the status are read from the handle, so both must be fetched before
    // easy_cleanup destroys it.
    curl_->easy_getinfo(easy, CURLINFO_PRIVATE, &raw);
    long status = 0;
    curl_->easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_->multi_remove_handle(multi_, easy);
    curl_->easy_cleanup(easy);
    std::unique_ptr<Transfer> transfer;
    for (auto it = transfers_.begin(); it != transfers_.end(); ++it) {
      if (it->get() != raw) continue;
      // Taken out of the list before the callback runs, so done may start new transfers and
      // pending no longer counts this one. The erase invalidates the iterator, hence the break.
      transfer = std::move(*it);
      transfers_.erase(it);
      break;
    }
    if (!transfer) return;
    transfer->easy = nullptr;
    HttpResult& result = transfer->result;
    result.status = status;
    // Checked first, because the abort in Write also produces an error code, whose text would hide
    // the real reason.
    if (transfer->tooLarge) {
      result.error = "larger than " + std::to_string(transfer->maxBytes) + " bytes";
    } else if (code != CURLE_OK) {
      result.error = curl_->easy_strerror(code);
    } else if (status < 200 || status > 299) {
      result.error = "HTTP status " + std::to_string(status);
    } else {
      result.ok = true;
    }
    // A partial download or the body of an error page is not passed on as content.
    if (!result.ok) result.body.clear();
    if (transfer->done) transfer->done(result);
  }

  const CurlApi* curl_ = nullptr;  // loaded with the first transfer
  CURLM* multi_ = nullptr;
  std::vector<std::unique_ptr<Transfer>> transfers_;
  std::vector<std::unique_ptr<Transfer>> refused_;
};

}  // namespace

std::unique_ptr<HttpClient> MakeHttpClient() { return std::make_unique<CurlHttpClient>(); }

}  // namespace engine
