#include <gtest/gtest.h>

#include "tests/net/net_fixture.h"

namespace net::testing {
namespace {

TEST(ImpairmentSettings, ParsesLatencyJitterAndLossPercent) {
  std::string error;
  auto s = ImpairmentSettings::Parse("100:50:5", &error);
  ASSERT_TRUE(s) << error;
  EXPECT_EQ(s->latencyMs, 100u);
  EXPECT_EQ(s->jitterMs, 50u);
  EXPECT_FLOAT_EQ(s->loss, 0.05f);
  EXPECT_TRUE(ImpairmentSettings::Parse("80", &error));
  for (const char* bad : {"", "a", "10:-5", "10:5:101", "1:2:3:4", "10::5"}) {
    EXPECT_FALSE(ImpairmentSettings::Parse(bad, &error)) << bad;
  }
}

// 100 ± 50 ms each way at the clients and 5 % of datagrams lost at every host: reliable
// messages still arrive exactly once and in order, and the stream keeps flowing.
TEST(ImpairmentSoak, ReliableMessagesSurviveLatencyJitterAndLoss) {
  RoomServerConfig config;
  config.impairment = ImpairmentSettings{0, 0, 0.05f, 7};
  auto server = StartServer(config);
  TransportSettings badNetA, badNetB;
  badNetA.impairment = ImpairmentSettings{100, 50, 0.05f, 11};
  badNetB.impairment = ImpairmentSettings{100, 50, 0.05f, 13};
  TestClient a("1.0", badNetA), b("1.0", badNetB);
  ASSERT_TRUE(EnterRoom(a, server->Port(), 4, 20.0));
  ASSERT_TRUE(EnterRoom(b, server->Port(), 4, 20.0));
  ASSERT_EQ(a.client.CurrentRoom()->name, b.client.CurrentRoom()->name);
  const ViewId cat = a.client.Instantiate("Player", Vec3{}, Quat{}, 0, {});
  auto step = ServiceAll({&a, &b});
  ASSERT_TRUE(PumpUntil(
      step, [&] { return b.client.FindView(cat) != nullptr; }, 10.0));

  std::vector<int32_t> seenByB, seenByA;
  auto record = [cat](TestClient& t, std::vector<int32_t>& seen) {
    t.client.SetViewHandlers(cat, ViewHandlers{[&seen](const ReceivedMessage& m) {
                                                 if (m.name == "Seq") {
                                                   seen.push_back(IntAt(m.args, 0, -1));
                                                 }
                                               },
                                               [&t, cat](const ValueList& s, int32_t sender) {
                                                 t.states.push_back({cat, s, sender});
                                               }});
  };
  record(a, seenByA);
  record(b, seenByB);

  constexpr int kMessages = 300;
  int sent = 0;
  size_t framesSent = 0;
  auto sendSome = [&] {
    for (int i = 0; i < 5 && sent < kMessages; ++i, ++sent) {
      a.client.SendMessage(cat, "Seq", MessageTarget::kAllViaServer, {Value(sent)});
    }
    a.client.SendState(cat, {Value(Vec3{static_cast<float>(sent), 0, 0})});
    ++framesSent;
    step();
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
  };
  ASSERT_TRUE(PumpUntil(
      sendSome, [&] { return seenByB.size() >= kMessages && seenByA.size() >= kMessages; }, 30.0))
      << "B has " << seenByB.size() << ", A has " << seenByA.size();
  std::vector<int32_t> expected(kMessages);
  for (int i = 0; i < kMessages; ++i) expected[i] = i;
  EXPECT_EQ(seenByB, expected);
  EXPECT_EQ(seenByA, expected);
  // About a tenth is lost on the way, the last few are still in flight, and frames that the
  // jitter bunches into one server tick go on as the newest of them alone; but the stream keeps
  // up with the messages to the end.
  EXPECT_GT(b.states.size(), framesSent / 4) << "of " << framesSent << " frames";
  ASSERT_FALSE(b.states.empty());
  EXPECT_GE(b.states.back().values[0].AsVector3().x, kMessages - 50);
  for (size_t i = 1; i < b.states.size(); ++i) {
    EXPECT_GE(b.states[i].values[0].AsVector3().x, b.states[i - 1].values[0].AsVector3().x)
        << "the stream is sequenced: never an older frame after a newer one";
  }
}

}  // namespace
}  // namespace net::testing
