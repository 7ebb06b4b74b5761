// Labels that break their lines to fit their box: the breaking rule on its
// own, then every lesson text of the training in both languages against the
// panels the training scene gives them.
#include "core/GameManager.h"
#include "engine/text/text_wrap.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "support/test_world.h"
#include "text_cache_fixture.h"
#include "support/record.h"

namespace dd::test {
namespace {

// Ten pixels a byte: the tests' own ruler.
int Ruler(const std::string& s) { return static_cast<int>(s.size()) * 10; }

TEST(TextWrapTest, LinesBreakAtSpacesToFitTheWidth) {
  struct Case {
    std::string line;
    int width;
    std::vector<std::string> pieces;
  };
  const std::string alif = "\xD8\xA7", ba = "\xD8\xA8";  // two Arabic letters, two bytes each
  const Case cases[] = {
      {"fits as it is", 200, {"fits as it is"}},
      {"no width means no breaking", 0, {"no width means no breaking"}},
      {"one two three four", 90, {"one two", "three", "four"}},
      {"a enormously-long-word b", 60, {"a", "enormously-long-word", "b"}},
      {"  spaced   out  ", 60, {"spaced", "out"}},
      // Display order: the first words read are on the right, so the top
      // line is taken from the right-hand end.
      {alif + " " + ba + ba + " " + alif + alif, 90, {ba + ba + " " + alif + alif, alif}},
  };
  for (const Case& c : cases) EXPECT_EQ(WrapLine(c.line, c.width, Ruler), c.pieces) << c.line;
  EXPECT_TRUE(IsRightToLeft("x " + alif));
  EXPECT_FALSE(IsRightToLeft("15M Score: 10"));
}

// Every text a lesson panel or the final panel shows stays inside its box,
// in English and in Arabic, at the reference screen size.
class TrainingTextFitTest : public TextCacheFixture {
 protected:
  void SetUp() override {
    TextCacheFixture::SetUp();
    SetLogSink([](const std::string&) {});
  }
  void TearDown() override {
    SetLogSink(nullptr);
    TextCacheFixture::TearDown();
  }
};

TEST_F(TrainingTextFitTest, LessonAndFinishTextsFitTheirPanels) {
  struct Label {
    const char* path;
    std::vector<Words> texts;
  };
  const Label labels[] = {
      {"Lessons/PanelHelp/TextHelp", {Words::CoinsHelp, Words::DistanceHelp, Words::BAGHelp, Words::barrelHelp}},
      {"Finish/PanelfinishHelp/Box/TextHelpFinish", {Words::FINISHHelp}},
  };
  for (bool arabic : {false, true}) {
    TestWorld tw;
    tw.store().SetString("Data", TestRecord().firstTime(true).arabic(arabic).text());
    tw->LoadSceneNow("Trainning");
    const std::string font = FontFile(arabic ? "NotoSansArabic-Bold" : "DejaVuSans-Bold");
    for (const Label& l : labels) {
      GameObject* o = tw->FindByPath(l.path);
      ASSERT_NE(o, nullptr) << l.path;
      const Text& label = *o->GetComponent<Text>();
      const Vec2 box = o->GetComponent<UIRect>()->size;
      ASSERT_TRUE(label.wrap) << l.path;
      for (Words w : l.texts) {
        const std::string text = GameManager::instance->GetText(w);
        const auto block = cache->Get(text, font, label.fontSize, {1, 1, 1, 1}, 1, static_cast<int>(box.x));
        ASSERT_NE(block.texture, nullptr) << text;
        EXPECT_LE(block.width, box.x) << l.path << ": " << text;
        EXPECT_LE(block.height, box.y) << l.path << ": " << text;
      }
    }
  }
}

}  // namespace
}  // namespace dd::test
