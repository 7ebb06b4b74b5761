// The desktop ping: a real echo request to this machine, and requests that
// cannot be sent. Nothing here sends to any address but 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/services/icmp_ping.h"
#include "support/files.h"

namespace dd {
namespace {

TEST(IcmpPing, AnEchoRequestToThisMachineCompletes) {
  std::string why;
  if (!IcmpNetwork::CanOpenSocket(&why)) GTEST_SKIP() << "the kernel lets this process open no ICMP socket: " << why;
  test::LogCapture log;
  IcmpNetwork net;
  auto ping = net.Ping("127.0.0.1");
  EXPECT_EQ(net.requestsSent(), 1);
  // Loopback answers within microseconds; the bound only keeps a broken
  // machine from hanging the suite.
  bool done = false;
  for (int i = 0; i < 400 && !done; ++i) {
    done = ping->isDone();
    if (!done) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(done) << "no echo reply from 127.0.0.1";
  EXPECT_TRUE(ping->isDone()) << "a completed request stays completed";
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

TEST(IcmpPing, TwoRequestsAreToldApartByTheirSequence) {
  std::string why;
  if (!IcmpNetwork::CanOpenSocket(&why)) GTEST_SKIP() << "the kernel lets this process open no ICMP socket: " << why;
  IcmpNetwork net;
  auto first = net.Ping("127.0.0.1");
  auto second = net.Ping("127.0.0.1");
  bool both = false;
  for (int i = 0; i < 400 && !both; ++i) {
    // Both are asked each time round: each call lets its request move on.
    const bool firstDone = first->isDone();
    const bool secondDone = second->isDone();
    both = firstDone && secondDone;
    if (!both) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(both);
  EXPECT_EQ(net.requestsSent(), 2);
}

TEST(IcmpPing, AHostThatIsNoDottedAddressIsNeverSentAndSaysSoOnce) {
  for (const char* host : {"", "localhost", "127.0.0", "256.1.1.1", "1.2.3.4.5", "127.0.0.1 "}) {
    SCOPED_TRACE(host);
    test::LogCapture log;
    IcmpNetwork net;
    auto ping = net.Ping(host);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(ping->isDone());
    EXPECT_EQ(net.requestsSent(), 0);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("no dotted IPv4 address"), std::string::npos) << log.lines[0];
  }
}

}  // namespace
}  // namespace dd
