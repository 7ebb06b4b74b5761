// The menu's probe over the desktop ping: the build's probe host (this
// machine), and a host that is no address at all.
#include <chrono>
#include <thread>

#include "build_settings.h"
#include "engine/services/icmp_ping.h"
#include "menu_fixture.h"
#include "support/files.h"

namespace dd::test {
namespace {

// The desktop ping, asked for `host` whatever the menu asks for.
class PingTo : public Network {
 public:
  explicit PingTo(std::string host) : host_(std::move(host)) {}
  std::unique_ptr<PingRequest> Ping(const std::string&) override { return real.Ping(host_); }
  IcmpNetwork real;

 private:
  std::string host_;
};

class MenuRealPingTest : public ::testing::Test {
 protected:
  void Open(Network& net) {
    RegisterCoreComponents();
    RegisterAdsComponents();
    RegisterMenuComponents();
    TestWorldOptions o;
    o.net = &net;
    world = std::make_unique<TestWorld>(o);
    world->store().SetString("Data", TestRecord().coins(200).text());
    (*world)->LoadSceneNow("MainMenu");
    for (GameObject* obj : (*world)->Objects())
      if (auto* m = obj->GetComponent<MainMenuManager>()) menu = m;
    ASSERT_NE(menu, nullptr);
    world->Step();
  }
  LogCapture log;
  MenuTrace trace;
  std::unique_ptr<TestWorld> world;
  MainMenuManager* menu = nullptr;
};

TEST_F(MenuRealPingTest, TheProbeOfThisMachineEndsOnline) {
  ASSERT_EQ(std::string(build::kProbeHost), "127.0.0.1") << "tests ping this machine only";
  std::string why;
  if (!IcmpNetwork::CanOpenSocket(&why)) GTEST_SKIP() << "the kernel lets this process open no ICMP socket: " << why;
  IcmpNetwork net;
  Open(net);
  for (int i = 0; i < 400 && menu->probeRunning(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    world->Step();
  }
  EXPECT_FALSE(menu->probeRunning());
  EXPECT_TRUE(menu->thereIsConnection);
  EXPECT_EQ(net.requestsSent(), 1);
  ASSERT_EQ(trace.probes.size(), 1u);
  EXPECT_LT(trace.probes[0]["seconds"].get<double>(), 10.0);
}

TEST_F(MenuRealPingTest, AHostThatIsNoAddressEndsOfflineAfterTenSecondsWithoutSending) {
  PingTo net("300.1.2.3");
  Open(net);
  // Long frames: ten seconds of scene time in a few dozen frames.
  world->Step(29, 1.f / 3.f);
  EXPECT_TRUE(menu->probeRunning()) << "not yet past ten seconds";
  world->Step(2, 1.f / 3.f);
  EXPECT_FALSE(menu->probeRunning());
  EXPECT_FALSE(menu->thereIsConnection);
  EXPECT_EQ(net.real.requestsSent(), 0);
  int said = 0;
  for (const auto& l : log.lines) said += l.find("300.1.2.3") != std::string::npos;
  EXPECT_EQ(said, 1);
}

}  // namespace
}  // namespace dd::test
