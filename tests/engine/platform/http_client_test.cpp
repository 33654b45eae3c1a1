/*
 * Runs the HTTP client against a local server that serves a temporary folder. Fetch turns the
 * client's callback and polling into one blocking call, and the tests then look at the status,
 * body and error text of the result.
 */
#include "engine/platform/http_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/local_http_server.h"
#include "tests/support/temp_dir.h"

namespace {

class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before the server starts.
    std::ofstream(dir.path() / "small.txt") << "hello";
    std::ofstream(dir.path() / "big.bin") << std::string(64 * 1024, 'x');
    server = std::make_unique<testing_support::LocalHttpServer>(dir.path());
    if (!server->running()) GTEST_SKIP() << "python3 cannot serve files here; skipped";
  }

  /// Polls as the game does each frame until every transfer is delivered.
  engine::HttpResult Fetch(const std::string& url, size_t maxBytes) {
    engine::HttpResult out;
    bool delivered = false;
    client->Get(url, maxBytes, [&](const engine::HttpResult& r) {
      out = r;
      delivered = true;
    });
    // At most 2000 polls with 5 ms sleeps, about ten seconds, so a lost transfer fails the test
    // rather than hanging it.
    for (int i = 0; i < 2000 && !delivered; ++i) {
      client->Poll();
      if (!delivered) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(delivered) << url;
    EXPECT_EQ(client->pending(), 0u);
    return out;
  }

  // Declared first and so destroyed last, after the client and the server that reads from this
  // folder.
  engine::test::TempDir dir;
  std::unique_ptr<testing_support::LocalHttpServer> server;
  std::unique_ptr<engine::HttpClient> client = engine::MakeHttpClient();
};

TEST_F(HttpClientTest, AFileArrivesWholeAndFailuresCarryNoBody) {
  const engine::HttpResult small = Fetch(server->Url("small.txt"), 1024);
  EXPECT_TRUE(small.ok) << small.error;
  EXPECT_EQ(small.status, 200);
  EXPECT_EQ(small.body, "hello");

  const engine::HttpResult missing = Fetch(server->Url("none.txt"), 1024);
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.status, 404);
  EXPECT_TRUE(missing.body.empty());

  // Past the limit the transfer is cut off, not kept in part.
  const engine::HttpResult big = Fetch(server->Url("big.bin"), 1000);
  EXPECT_FALSE(big.ok);
  EXPECT_TRUE(big.body.empty());
  EXPECT_NE(big.error.find("larger than"), std::string::npos) << big.error;
}

TEST_F(HttpClientTest, OnlyWebAddressesAreFetched) {
  // small.txt exists, so the file address must fail for its scheme and not for a missing file.
  // Refusals also arrive through the callback, or Fetch would report them as undelivered.
  for (const std::string& url : {std::string("file://") + (dir.path() / "small.txt").string(),
                                 std::string("ftp://127.0.0.1/x"), std::string("small.txt")}) {
    const engine::HttpResult result = Fetch(url, 1024);
    EXPECT_FALSE(result.ok) << url;
    EXPECT_TRUE(result.body.empty()) << url;
  }
}

}  // namespace
