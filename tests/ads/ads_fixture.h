#pragma once
// A world with the game manager and the scripted ad network, and the log's
// lines collected (they may come from any thread).
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "ads/ads_registration.h"
#include "core/GameManager.h"
#include "core/core_registration.h"
#include "platform/log.h"
#include "support/scripted_ads.h"
#include "support/test_world.h"

namespace dd::test {

// Collects the log's lines while it lives (one at a time).
class LogLines {
 public:
  LogLines() {
    SetLogSink([this](const std::string& line) {
      std::lock_guard<std::mutex> lock(mutex_);
      lines_.push_back(line);
    });
  }
  ~LogLines() { SetLogSink(nullptr); }
  LogLines(const LogLines&) = delete;
  LogLines& operator=(const LogLines&) = delete;

  std::vector<std::string> Take() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> out;
    out.swap(lines_);
    return out;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

inline TestWorldOptions WithAds(ScriptedAds* ads, TestWorldOptions o = {}) {
  RegisterCoreComponents();
  RegisterAdsComponents();
  o.ads = ads;
  return o;
}

class AdsFixture : public ::testing::Test {
 protected:
  AdsFixture() : tw(WithAds(&network)) {}

  GameManager& AddGameManager() { return tw->CreateObject("GameManager").AddComponent<GameManager>(); }
  AdsManager& AddAdsManager(const std::string& name = "AdsManager") {
    return tw->CreateObject(name).AddComponent<AdsManager>();
  }
  // Both managers, started (the ad manager's start-up has run).
  AdsManager& StartManagers() {
    AddGameManager();
    AdsManager& ads = AddAdsManager();
    tw.Step();
    return ads;
  }

  // The network outlives the world whose ad manager holds its ads.
  ScriptedAds network;
  LogLines log;
  TestWorld tw;
};

}  // namespace dd::test
