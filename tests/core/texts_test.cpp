// The language-dependent texts: every key in both languages, what reaches the
// Arabic shaper, and the fonts that have to draw the results.
#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>

#include "core_fixture.h"
#include "core/NumberLabel.h"
#include "platform/fonts.h"
#include "platform/json.h"

namespace dd::test {
namespace {

// The expected strings are compared character for character, odd spellings and missing spaces
// included, so rewording a text in the game needs the same edit here. COin stands in this table
// with an empty text because it has no wording in either language.
const std::pair<Words, const char*> kEnglishTexts[] = {
    {Words::HIGHSCORE, "High Score"},
    {Words::COin, ""},
    {Words::JUMP, "Jump"},
    {Words::SCORE, "Score"},
    {Words::NewHIGHSCORE, "High Score"},
    {Words::SAVEME, "Save Me"},
    {Words::CoinsHelp, "You have to press the jump button to take coins"},
    {Words::DistanceHelp, "You have to keep the ball close to you and dont exceed 15 Meters distance between you"},
    {Words::BAGHelp, "You have to press the jump button to avoid obstacles"},
    {Words::barrelHelp, "touch here to shoot to this direction"},
    {Words::FINISHHelp, "Good job, trainning is finished. you have to play level 1 and get best score for new level ,you got a 200 gold gift"},
    {Words::winLeveNext, "Good job, Go to next Level"},
    {Words::winLevelSoon, "Good job,new Levels coming soon"},
    {Words::FREEGOLD, "watch video to get 25 gold++"},
    {Words::SaveMeVideo, "watch video to get free Life"},
};
// Logical order, as handed to the shaper (COin and the finish apart).
const std::pair<Words, const char*> kArabicTexts[] = {
    {Words::HIGHSCORE, u8"\u0627\u0639\u0644\u0649 \u062F\u0631\u062C\u0629"},
    {Words::JUMP, u8"\u0642\u0641\u0632"},
    {Words::SCORE, u8"\u062F\u0631\u062C\u0629"},
    {Words::NewHIGHSCORE, u8"\u062D\u0635\u0644\u062A \u0639\u0644\u0649 \u062F\u0631\u062C\u0629 \u062C\u062F\u064A\u062F\u0629"},
    {Words::SAVEME, u8"\u0627\u0646\u0639\u0627\u0634"},
    {Words::CoinsHelp, u8"\u0639\u0644\u064A\u0643 \u0627\u0644\u0636\u063A\u0637 \u0639\u0644\u0649 \u0632\u0631 \u0627\u0644\u0642\u0641\u0632 \u0644\u062A\u0623\u062D\u0630 \u0627\u0644\u0630\u0647\u0628"},
    {Words::DistanceHelp, u8"\u0644\u0627\u062A\u062C\u0639\u0644 \u0627\u0644\u0643\u0631\u0629 \u062A\u0628\u0639\u062F \u0639\u0646\u0643 \u0623\u0643\u062B\u0631 \u0645\u0646 \u062E\u0645\u0633\u0629 \u0639\u0634\u0631 \u0645\u062A\u0631"},
    {Words::BAGHelp, u8"\u064A\u062C\u0628 \u0627\u0644\u0636\u063A\u0637 \u0639\u0644\u0649 \u0632\u0631 \u0627\u0644\u0642\u0641\u0632 \u0644\u062A\u062C\u0646\u0628 \u0627\u0644\u0639\u0648\u0627\u0626\u0642"},
    {Words::barrelHelp, u8"\u0627\u0646\u0642\u0631 \u0647\u0646\u0627 \u0644\u062A\u0633\u062F\u062F \u0627\u0644\u0643\u0631\u0629 \u0628\u0646\u0641\u0633 \u0627\u0644\u0627\u062A\u062C\u0627\u0647"},
    {Words::winLeveNext, u8"\u0645\u0645\u062A\u0627\u0632 \u0627\u0630\u0647\u0628 \u0627\u0644\u0649 \u0627\u0644\u0645\u0633\u062A\u0648\u0649 \u0627\u0644\u062A\u0627\u0644\u064A "},
    {Words::winLevelSoon, u8"\u0645\u0645\u062A\u0627\u0632 \u0627\u0644\u0645\u0633\u062A\u0648\u0649 \u0627\u0644\u062C\u062F\u064A\u062F \u0633\u0648\u0641 \u064A\u0627\u062A\u064A \u0642\u0631\u064A\u0628\u0627 "},
    {Words::FREEGOLD, u8"\u0634\u0627\u0647\u062F \u0627\u0644\u0641\u064A\u062F\u0648 \u0648\u0627\u062D\u0635\u0644 \u0639\u0644\u0649 \u0630\u0647\u0628 \u0645\u062C\u0627\u0646\u064A"},
    {Words::SaveMeVideo, u8"\u0634\u0627\u0647\u062F \u0627\u0644\u0641\u064A\u062F\u0648 \u0627\u062D\u0635\u0644 \u0639\u0644\u0649 \u0627\u0646\u0639\u0627\u0634 \u0645\u062C\u0627\u0646\u064A"},
};
// The finish is kept apart from the table above because it reaches the shaper as three calls, not
// one. The spaces at both ends of the last line are part of what the shaper must be handed.
const char* const kArabicFinishLines[] = {
    u8"\u0644\u0642\u062F \u0627\u0646\u0647\u064A\u062A \u0627\u0644\u062A\u062F\u0631\u064A\u0628 \u0627\u0644\u0622\u0646 \u0639\u0644\u064A\u0643 \u0627\u0644\u0628\u062F\u0621 \u0628\u0627\u0644\u0645\u0631\u062D\u0644\u0629 \u0627\u0644\u0627\u0648\u0644\u0649",
    u8"\u0648\u062A\u062C\u0645\u064A\u0639 \u0627\u0644\u062F\u0631\u062C\u0627\u062A \u0644\u062A\u062C\u0627\u0648\u0632 \u0627\u0644\u0645\u0631\u0627\u062D\u0644",
    u8" \u0644\u0642\u062F \u062D\u0635\u0644\u062A \u0639\u0644\u0649 \u0645\u0626\u062A\u064A\u0646 \u0630\u0647\u0628\u0629 \u0647\u062F\u064A\u0629 ",
};

// The base class builds the world before this class's members are initialised, which is what lets
// gm be created by a member initialiser.
class TextsTest : public CoreFixture {
 protected:
  // Writes a whole record through the normal save, so the language comes from the store and not
  // from the device, which counts only while no record is saved. Scores, coins and level are reset
  // to fixed values on each call.
  void SetLanguage(bool arabic) { gm.SaveGame(0, 0, true, true, false, arabic, 1); }
  // A shaper that shows what it was given, and counts its calls.
  void WatchShaper() {
    // The angle brackets make shaped text tell itself apart from unshaped text and show where one
    // shaper call ended and the next began. The two option checks run inside every GetText that
    // shapes, so a test using the watch also proves that diacritics are dropped and digits
    // converted.
    gm.SetShaper([this](const std::string& text, ArabicShapeOptions o) {
      shaped.push_back(text);
      EXPECT_FALSE(o.keepDiacritics);
      EXPECT_TRUE(o.hinduDigits);
      return "<" + text + ">";
    });
  }
  GameManager& gm = AddGameManager();
  std::vector<std::string> shaped;
};

TEST_F(TextsTest, EnglishTextsAreReturnedExactly) {
  SetLanguage(false);
  WatchShaper();
  for (const auto& [key, text] : kEnglishTexts) EXPECT_EQ(gm.GetText(key), text) << static_cast<int>(key);
  // Unlike the Arabic finish, the English one is a single line.
  EXPECT_EQ(gm.GetText(Words::FINISHHelp).find('\n'), std::string::npos);
  EXPECT_TRUE(shaped.empty());
}

TEST_F(TextsTest, ArabicTextsGoToTheShaperAsWrittenAndComeBackAsItGivesThem) {
  SetLanguage(true);
  WatchShaper();
  for (const auto& [key, text] : kArabicTexts) {
    SCOPED_TRACE(static_cast<int>(key));
    // Emptied for each key so that the comparison below means exactly one call, with exactly this
    // text. Each key is asked for once here: a repeated request need not reach the shaper again,
    // as the SCORE loop in a later test shows.
    shaped.clear();
    EXPECT_EQ(gm.GetText(key), std::string("<") + text + ">");
    EXPECT_EQ(shaped, std::vector<std::string>{text});
  }
}

TEST_F(TextsTest, ArabicFinishIsThreeLinesShapedOnTheirOwnAndJoinedAfterwards) {
  SetLanguage(true);
  WatchShaper();
  EXPECT_EQ(gm.GetText(Words::FINISHHelp), std::string("<") + kArabicFinishLines[0] + ">\n<" +
                                               kArabicFinishLines[1] + ">\n<" + kArabicFinishLines[2] + ">");
  EXPECT_EQ(shaped, (std::vector<std::string>{kArabicFinishLines[0], kArabicFinishLines[1], kArabicFinishLines[2]}));

  // The finish was already requested with the watch in place. A result kept from then would still
  // carry angle brackets and fail the next comparison, so changing the shaper must also take
  // effect on texts already asked for.
  gm.SetShaper(nullptr);  // the real shaper
  const std::string finish = gm.GetText(Words::FINISHHelp);
  EXPECT_EQ(finish, ShapeArabic(kArabicFinishLines[0]) + "\n" + ShapeArabic(kArabicFinishLines[1]) + "\n" +
                        ShapeArabic(kArabicFinishLines[2]));
  // Two breaks for three lines: none follows the last line, and the shaped lines bring none of
  // their own.
  EXPECT_EQ(std::count(finish.begin(), finish.end(), '\n'), 2);
}

TEST_F(TextsTest, NumbersThatAreNoTextAndCoinGiveNothingWithoutShaping) {
  WatchShaper();
  // Past the last key, as well as below the first.
  const int32_t outside[] = {-1, kWordCount, kWordCount + 1, 1000, INT_MIN, INT_MAX};
  for (bool arabic : {false, true}) {
    SetLanguage(arabic);
    // kWordCount is itself outside, since valid keys run from 0 to kWordCount - 1.
    for (int32_t n : outside) EXPECT_EQ(gm.GetText(static_cast<Words>(n)), "") << n << " arabic " << arabic;
    EXPECT_EQ(gm.GetText(Words::COin), "") << "arabic " << arabic;
  }
  // Has to come before the SCORE calls below, which do add an entry.
  EXPECT_TRUE(shaped.empty());
  // The watch does see Arabic shaping, and each constant text is shaped once.
  for (int frame = 0; frame < 5; ++frame) gm.GetText(Words::SCORE);
  // The loop above ended with Arabic saved, so the five SCORE requests are Arabic ones: the first
  // is shaped and the other four reuse its result. In English the count would be 0.
  EXPECT_EQ(shaped.size(), 1u);
}

// Switching there and back catches a kept text in both directions: the second check fails if the
// English one lingers, the third if the Arabic one does.
TEST_F(TextsTest, TheLanguageSavedIsTheLanguageOfTheVeryNextCall) {
  SetLanguage(false);
  EXPECT_EQ(gm.GetText(Words::SCORE), "Score");
  SetLanguage(true);
  EXPECT_EQ(gm.GetText(Words::SCORE), ShapeArabic(u8"\u062F\u0631\u062C\u0629"));
  SetLanguage(false);
  EXPECT_EQ(gm.GetText(Words::SCORE), "Score");
}

TEST_F(TextsTest, NewBestScoreSharesItsEnglishTextButNotItsArabicOne) {
  SetLanguage(false);
  EXPECT_EQ(gm.GetText(Words::NewHIGHSCORE), gm.GetText(Words::HIGHSCORE));
  SetLanguage(true);
  EXPECT_NE(gm.GetText(Words::NewHIGHSCORE), gm.GetText(Words::HIGHSCORE));
}

TEST_F(TextsTest, TheFontsDrawEveryCharacterATextCanHave) {
  const std::string fonts = std::string(DD_BINARY_DIR) + "/assets/fonts/";
  // No watch is set here, so the real shaper runs and the fonts are asked for the joined
  // presentation forms that end up on screen, not for the plain letters of the tables above.
  SetLanguage(true);
  for (const char* font : {"NotoSansArabic-Regular.ttf", "NotoSansArabic-Bold.ttf"}) {
    // Going by number instead of by table means a key added to Words is checked without an edit
    // here.
    for (int32_t key = 0; key < kWordCount; ++key) {
      std::string missing;
      EXPECT_TRUE(FontCovers(fonts + font, gm.GetText(static_cast<Words>(key)), &missing))
          << font << " key " << key << ": " << missing;
    }
  }
  SetLanguage(false);
  for (const char* font : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
    for (int32_t key = 0; key < kWordCount; ++key) {
      std::string missing;
      EXPECT_TRUE(FontCovers(fonts + font, gm.GetText(static_cast<Words>(key)), &missing))
          << font << " key " << key << ": " << missing;
    }
  }
}

// Every label of every scene file, with the font it names ("" when the
// controller sets the font by language).
void CollectLabels(const Json& j, std::vector<std::pair<std::string, std::string>>& out) {
  // Walks the tree depth first and appends to out, so one list can gather several files. Strings,
  // numbers and other plain values end the descent.
  if (j.is_object()) {
    if (j.value("type", "") == "Text" && j.contains("text") && j["text"].is_string())
      out.emplace_back(j["text"].get<std::string>(), j.contains("font") && j["font"].is_string() ? j["font"].get<std::string>() : "");
    // A Text object is searched as well, so labels nested below it are found too.
    for (const auto& [key, value] : j.items()) CollectLabels(value, out);
  } else if (j.is_array()) {
    for (const auto& value : j) CollectLabels(value, out);
  }
}

// The fonts ship cut down to the game's texts: whatever a scene writes on a
// label, and every number a label can show, in either language.
TEST_F(TextsTest, TheShippedFontsDrawEverySceneLabelAndEveryNumber) {
  const std::string fonts = std::string(DD_BINARY_DIR) + "/assets/fonts/";
  const char* const english[] = {"DejaVuSans", "DejaVuSans-Bold"};
  const char* const arabic[] = {"NotoSansArabic-Regular", "NotoSansArabic-Bold"};
  std::vector<std::pair<std::string, std::string>> labels;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(DD_SOURCE_DIR) + "/scenes")) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    CollectLabels(Json::parse(in), labels);
  }
  // With no labels the loop below would pass without checking anything.
  ASSERT_FALSE(labels.empty());
  for (const auto& [text, font] : labels) {
    std::vector<std::string> candidates;
    // A label that names no font must be drawable in both English weights; one that names a font
    // is held to that font alone.
    if (font.empty()) candidates.assign(std::begin(english), std::end(english));
    else candidates.push_back(font);
    for (const std::string& f : candidates) {
      std::string missing;
      EXPECT_TRUE(FontCovers(fonts + f + ".ttf", text, &missing)) << f << " \"" << text << "\": " << missing;
    }
  }
  for (bool inArabic : {false, true}) {
    SetLanguage(inArabic);
    for (int32_t key = 0; key < kWordCount; ++key) {
      // 1234567890 contains all ten digits and still fits a signed 32-bit integer, whose highest
      // value is 2147483647.
      const std::string label = NumberLabel::Of(static_cast<Words>(key), " : ", 1234567890);
      // The choice yields an array to loop over only because both lists have the same length.
      // Adding a font to one of them alone would not compile.
      for (const char* f : inArabic ? arabic : english) {
        std::string missing;
        EXPECT_TRUE(FontCovers(fonts + f + ".ttf", label, &missing)) << f << " key " << key << ": " << missing;
      }
    }
  }
}

}  // namespace
}  // namespace dd::test
