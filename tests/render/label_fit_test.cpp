// Every caption and number the player meets stays on its plate: each shown
// label of the shipped scenes, drawn with the shipped fonts in English and in
// Arabic, on the narrowest, the usual and the widest screen, shows its text
// inside its own rectangle; a label that sits on a plate or a button keeps
// its text on it, and no label's text runs under an icon or a button beside it.
// The records are a player's at each stage: the first launch, the training
// played through, and a rich player's (999999 coins, best score 99999),
// with every panel the menu and the levels open.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/AllComponents.h"
#include "core/Shown.h"
#include "engine/render/sdl_scene_drawer.h"
#include "level/LevelManager.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "software_screen.h"
#include "support/record.h"
#include "support/scripted_ads.h"
#include "support/test_world.h"
#include "robots/TrainingAutoPlayer.h"

namespace dd::test {
namespace {

struct Shape {
  const char* name;
  ScreenSize screen;
};

constexpr int kRichCoins = 999999;
constexpr int kRichScore = 99999;
constexpr float kTolerance = 0.5f;  // of a pixel

bool Inside(const SDL_FRect& in, const SDL_FRect& out) {
  return in.x >= out.x - kTolerance && in.y >= out.y - kTolerance && in.x + in.w <= out.x + out.w + kTolerance &&
         in.y + in.h <= out.y + out.h + kTolerance;
}
bool Meet(const SDL_FRect& a, const SDL_FRect& b) {
  return a.x < b.x + b.w - kTolerance && b.x < a.x + a.w - kTolerance && a.y < b.y + b.h - kTolerance &&
         b.y < a.y + a.h - kTolerance;
}
bool HasPoint(const SDL_FRect& r, float x, float y) { return x >= r.x && x <= r.x + r.w && y >= r.y && y <= r.y + r.h; }
std::string Show(const SDL_FRect& r) {
  std::ostringstream s;
  s << "[" << r.x << ", " << r.y << " " << r.w << "x" << r.h << "]";
  return s.str();
}

class LabelFitTest : public ::testing::TestWithParam<std::tuple<bool, Shape>> {
 protected:
  LabelFitTest() : tw(Options()) { SetLogSink([](const std::string&) {}); }
  ~LabelFitTest() override {
    screen_.reset();
    SetLogSink(nullptr);
  }
  TestWorldOptions Options() {
    RegisterAllComponents();
    TestWorldOptions o = TestWorldOptions::ShippedAssets();
    o.language = arabic() ? SystemLanguage::Arabic : SystemLanguage::English;
    o.ads = &network;
    return o;
  }
  void SetUp() override {
    const ScreenSize s = std::get<1>(GetParam()).screen;
    tw->screen() = s;
    screen_ = std::make_unique<SoftwareScreen>(s.width, s.height);
    ASSERT_TRUE(screen_->ok()) << SDL_GetError();
  }
  bool arabic() const { return std::get<0>(GetParam()); }
  TestRecord Player() const { return TestRecord().arabic(arabic()); }
  TestRecord Rich() const { return Player().coins(kRichCoins).highScore(kRichScore).level(5); }

  void Open(const std::string& scene, const std::string* record) {
    if (record)
      tw.store().SetString("Data", *record);
    else
      tw.store().DeleteKey("Data");
    tw->LoadSceneNow(scene);
    tw.Step(2);
  }
  void Click(const std::string& path) {
    ASSERT_TRUE(QueueClick(tw.world(), path)) << path;
    tw.Step(2);
  }
  LevelManager& Level() { return *tw->FindWithTag("LevelManager")->GetComponent<LevelManager>(); }

  // What of a plate lies inside its border: the "panel" art draws its
  // inner line 14.5 to 17.5 of its 512 x 384 units in from each edge, and the
  // plate stretches it to its own size.
  static SDL_FRect WithinBorder(SDL_FRect plate, const Sprite* art) {
    if (!art || art->name != "panel") return plate;
    const float dx = plate.w * 17.5f / 512.f, dy = plate.h * 17.5f / 384.f;
    return {plate.x + dx, plate.y + dy, plate.w - 2 * dx, plate.h - 2 * dy};
  }

  // Draws the frame and checks every shown label of it; `stage` names it.
  void Check(const std::string& stage) {
    std::vector<DrawnQuad> quads;
    SdlSceneDrawer& drawer = screen_->drawer();
    drawer.RecordInto(&quads);
    const ScreenSize s = tw->screen();
    drawer.Draw(tw.world(), GameArea{0, 0, s.width, s.height});
    drawer.RecordInto(nullptr);
    if (const char* keep = std::getenv("DD_KEEP_SHOTS")) {
      std::string name = std::string(keep) + "/" + (arabic() ? "ar_" : "en_") + std::get<1>(GetParam()).name + "_" + stage + ".png";
      for (char& c : name) c = c == ' ' || c == ',' ? '_' : c;
      IMG_SavePNG(screen_->surface(), name.c_str());
    }
    const float scale = Canvas::Scale(tw.world());
    auto onScreen = [&](const UIRect& r) {
      const UIRect::Rect c = r.CanvasRect();
      return SDL_FRect{c.x * scale, static_cast<float>(s.height) - (c.y + c.h) * scale, c.w * scale, c.h * scale};
    };
    int labels = 0;
    for (GameObject* o : tw->Objects()) {
      const Text* text = o->GetComponent<Text>();
      const UIRect* rect = o->GetComponent<UIRect>();
      if (!text || !rect || !Shown(o) || !text->isActiveAndEnabled() || text->text.empty() || !text->font) continue;
      const std::string what = stage + ", " + o->Path() + " \"" + text->text + "\"";
      const SDL_FRect box = onScreen(*rect);
      const DrawnQuad* drawn = nullptr;
      for (const DrawnQuad& q : quads)
        if (!q.shadow && q.text == text->text && std::abs(q.box.x - box.x) < 0.01f && std::abs(q.box.y - box.y) < 0.01f)
          drawn = &q;
      ASSERT_NE(drawn, nullptr) << what << ": not drawn";
      ++labels;
      EXPECT_TRUE(Inside(drawn->ink, box)) << what << ": shows " << Show(drawn->ink) << " out of its box " << Show(box)
                                           << " at " << drawn->fontPixels << " px";
      // Its plate or button, and the icons beside it.
      std::vector<GameObject*> around;
      if (Transform* up = o->transform().parent()) {
        around.push_back(&up->gameObject());
        for (Transform* t : up->children())
          if (&t->gameObject() != o) around.push_back(&t->gameObject());
      }
      for (GameObject* m : around) {
        const Image* image = m->GetComponent<Image>();
        const UIRect* mr = m->GetComponent<UIRect>();
        if (!image || !mr || !Shown(m) || !image->isActiveAndEnabled()) continue;
        const SDL_FRect plate = onScreen(*mr);
        if (HasPoint(plate, box.x + box.w / 2, box.y + box.h / 2))
          EXPECT_TRUE(Inside(drawn->ink, WithinBorder(plate, image->sprite)))
              << what << ": shows " << Show(drawn->ink) << " off its plate " << m->Path() << " " << Show(plate);
        else
          EXPECT_FALSE(Meet(drawn->ink, plate)) << what << ": shows " << Show(drawn->ink) << " under "
                                                << m->Path() << " " << Show(plate);
      }
    }
    EXPECT_GT(labels, 0) << stage << ": no label shown";
    ++stages_;
  }

  // Every different set of shown captions of a run, as it plays for `frames`.
  void CheckAsItPlays(const std::string& stage, int frames, const std::function<bool()>& done) {
    std::map<std::string, std::string> last;
    for (int f = 0; f < frames && !done(); ++f) {
      tw.Step();
      std::map<std::string, std::string> now;
      for (GameObject* o : tw->Objects())
        if (const Text* t = o->GetComponent<Text>(); t && Shown(o) && !t->text.empty()) now[o->Path()] = t->text;
      bool changed = false;
      for (const auto& [path, text] : now) {
        auto it = last.find(path);
        // The running numbers (score, metres) are checked at their widest elsewhere.
        changed |= it == last.end() || (it->second != text && text.find_first_of("0123456789") == std::string::npos);
      }
      if (changed) Check(stage + " at frame " + std::to_string(f));
      last = std::move(now);
    }
  }

  ScriptedAds network;
  TestWorld tw;
  int stages_ = 0;

 private:
  std::unique_ptr<SoftwareScreen> screen_;
};

TEST_P(LabelFitTest, EveryShownCaptionAndNumberStaysOnItsPlate) {
  // The menu: a first launch, then a rich player's with its two panels.
  Open("MainMenu", nullptr);
  Check("menu, first launch");
  const std::string rich = Rich().text();
  Open("MainMenu", &rich);
  Check("menu, rich");
  Click("Canvas/ButtonSettings");
  Check("menu, rich, settings");
  Click("Canvas/SettingPanel/Box/ButtonClose");
  Click("Canvas/ButtonLevels");
  Check("menu, rich, levels");

  // The training, from a first launch to its last panel.
  Open("Trainning", nullptr);
  ASSERT_TRUE(TrainingAutoPlayer::AttachTo(tw.world()));
  GameObject* finish = nullptr;
  for (GameObject* o : tw->Objects())
    if (o->name() == "PanelfinishHelp") finish = o;
  ASSERT_NE(finish, nullptr);
  CheckAsItPlays("training", 6000, [&] { return Shown(finish); });
  ASSERT_TRUE(Shown(finish)) << "the training was played to its end";
  Check("training, finished");

  for (const char* scene : {"1", "2", "3", "4", "5"}) {
    const std::string at = std::string("level ") + scene;
    // A rich player's run with both power-ups on offer, and its loss.
    Open(scene, &rich);
    Check(at + ", rich");
    Level().Lose();
    tw.Step(2);
    Check(at + ", rich, lost");
    // A run won at the widest score, a new best.
    const std::string richNoBest = Rich().highScore(0).text();
    Open(scene, &richNoBest);
    Level().TargetScore = kRichScore;
    Level().time = static_cast<float>(kRichScore) / 5.f - 0.05f;
    tw.Step(2);
    ASSERT_TRUE(Shown(Level().PanelWin)) << at << ": won at " << Level().Score;
    Check(at + ", won at " + std::to_string(kRichScore));
    // A player without coins loses: the video offer.
    const std::string poor = Player().text();
    Open(scene, &poor);
    Level().Lose();
    tw.Step(2);
    Check(at + ", no coins, lost");
  }
  EXPECT_GT(stages_, 25);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, LabelFitTest,
    ::testing::Combine(::testing::Values(false, true),
                       ::testing::Values(Shape{"FourByThree", {960, 720}}, Shape{"Wide", {1280, 720}},
                                         Shape{"TwentyOneByNine", {1680, 720}})),
    [](const ::testing::TestParamInfo<std::tuple<bool, Shape>>& i) {
      return std::string(std::get<0>(i.param) ? "Arabic" : "English") + std::get<1>(i.param).name;
    });

}  // namespace
}  // namespace dd::test
