// The Arabic shaper as a label sees it: joined letter forms, worked out by
// hand from the joining rules, in display order (leftmost first).
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/files.h"
#include "platform/arabic.h"
#include "platform/fonts.h"

namespace dd {
namespace {

using test::CodePoints;

ArabicShapeOptions Options(bool keepDiacritics, bool hinduDigits) {
  ArabicShapeOptions o;
  o.keepDiacritics = keepDiacritics;
  o.hinduDigits = hinduDigits;
  return o;
}

struct Case {
  const char* what;
  const char* logical;
  ArabicShapeOptions options;
  std::vector<uint32_t> display;
};

TEST(ArabicShaper, GivesJoinedFormsInDisplayOrder) {
  const ArabicShapeOptions game;  // diacritics dropped, Arabic-Indic digits
  const Case cases[] = {
      // qaf initial, feh medial, zain final; read right to left.
      {"jump", u8"\u0642\u0641\u0632", game, {0xFEB0, 0xFED4, 0xFED7}},
      // alef isolated, lam initial, alef maksura final.
      {"to", u8"\u0627\u0644\u0649", game, {0xFEF0, 0xFEDF, 0xFE8D}},
      // lam + alef alone: one isolated ligature, no filler left behind.
      {"lam-alef alone", u8"\u0644\u0627", game, {0xFEFB}},
      // seen initial, then lam-alef joined on its right (final form), meem isolated.
      {"lam-alef inside a word", u8"\u0633\u0644\u0627\u0645", game, {0xFEE1, 0xFEFC, 0xFEB3}},
      // alef, then lam + alef with madda as an isolated ligature, then noon isolated.
      {"lam-alef-madda", u8"\u0627\u0644\u0622\u0646", game, {0xFEE5, 0xFEF5, 0xFE8D}},
      // The number stays left to right, to the left of the word it follows.
      {"digits", u8"\u062F\u0631\u062C\u0629 15", game,
       {0x0661, 0x0665, 0x0020, 0xFE94, 0xFE9F, 0xFEAD, 0xFEA9}},
      {"number between words", u8"\u0642\u0641\u0632 200 \u0642\u0641\u0632", game,
       {0xFEB0, 0xFED4, 0xFED7, 0x0020, 0x0662, 0x0660, 0x0660, 0x0020, 0xFEB0, 0xFED4, 0xFED7}},
      {"western digits when asked", u8"\u0642\u0641\u0632 12", Options(false, false),
       {0x0031, 0x0032, 0x0020, 0xFEB0, 0xFED4, 0xFED7}},
      // fatha on every letter: dropped, and the letters still join.
      {"diacritics dropped", u8"\u0642\u064E\u0641\u064E\u0632\u064E", game, {0xFEB0, 0xFED4, 0xFED7}},
      {"shadda and superscript alef dropped", u8"\u0645\u0651\u0670\u062F", game, {0xFEAA, 0xFEE3}},
      // A trailing space ends up at the left edge, a leading one at the right.
      {"spaces at the ends", u8" \u0642\u0641\u0632 ", game, {0x0020, 0xFEB0, 0xFED4, 0xFED7, 0x0020}},
      {"empty", "", game, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CodePoints(ShapeArabic(c.logical, c.options)), c.display) << c.what;
  }
}

TEST(ArabicShaper, KeptDiacriticsStayWithTheirLetters) {
  const auto shaped = CodePoints(ShapeArabic(u8"\u0642\u064E\u0641\u0632", Options(true, true)));
  // The letters join as they do without the mark, and the mark sits beside its qaf.
  std::vector<uint32_t> letters;
  int marks = 0;
  size_t mark = 0, qaf = 0;
  for (size_t i = 0; i < shaped.size(); ++i) {
    if (shaped[i] == 0x064E) {
      ++marks;
      mark = i;
    } else {
      if (shaped[i] == 0xFED7) qaf = i;
      letters.push_back(shaped[i]);
    }
  }
  EXPECT_EQ(marks, 1);
  EXPECT_EQ(letters, (std::vector<uint32_t>{0xFEB0, 0xFED4, 0xFED7}));
  EXPECT_EQ(mark > qaf ? mark - qaf : qaf - mark, 1u);
}

TEST(ArabicShaper, NeverLeavesFillersOrLogicalLetters) {
  // Every caption comes out in presentation forms only: no U+FEFF and no
  // base-form Arabic letters that a plain renderer would draw unjoined.
  const char* texts[] = {
      u8"\u0644\u0642\u062F \u0627\u0646\u0647\u064A\u062A \u0627\u0644\u062A\u062F\u0631\u064A\u0628 \u0627\u0644\u0622\u0646",
      u8"\u0644\u0627\u062A\u062C\u0639\u0644 \u0627\u0644\u0643\u0631\u0629",
      u8"\u0641\u0644\u0627 \u0644\u0623 \u0644\u0625",
  };
  for (const char* t : texts) {
    for (uint32_t cp : CodePoints(ShapeArabic(t))) {
      EXPECT_NE(cp, 0xFEFFu) << t;
      EXPECT_FALSE(cp >= 0x0621 && cp <= 0x064A) << t << " keeps U+" << std::hex << cp;
    }
  }
}

TEST(ArabicShaper, BrokenBytesDoNotHideTheRestOfTheText) {
  const auto shaped = CodePoints(ShapeArabic(std::string("\xff") + u8"\u0642\u0641\u0632"));
  ASSERT_EQ(shaped.size(), 4u);
  EXPECT_EQ(std::vector<uint32_t>(shaped.begin(), shaped.begin() + 3),
            (std::vector<uint32_t>{0xFEB0, 0xFED4, 0xFED7}));
  EXPECT_EQ(shaped[3], 0xFFFDu);
}

TEST(FontCoverage, TellsWhichCharactersAFontLacks) {
  const std::string fonts = std::string(DD_BINARY_DIR) + "/assets/fonts/";
  const std::string shaped = ShapeArabic(u8"\u0633\u0644\u0627\u0645 \u0627\u0644\u0622\u0646 123");
  std::string missing = "stale";
  EXPECT_TRUE(FontCovers(fonts + "NotoSansArabic-Regular.ttf", shaped + "\n" + shaped, &missing));
  EXPECT_EQ(missing, "");
  // The Latin font draws the English texts only: it keeps nothing of the Arabic script.
  EXPECT_TRUE(FontCovers(fonts + "DejaVuSans.ttf", "Score: 123", &missing)) << missing;
  EXPECT_FALSE(FontCovers(fonts + "DejaVuSans.ttf", u8"a\uFEDF1", &missing));
  EXPECT_EQ(missing, "U+FEDF");

  // The Arabic font has no Latin letters and no zero-width filler.
  EXPECT_FALSE(FontCovers(fonts + "NotoSansArabic-Regular.ttf", u8"ab\uFEFF\u0642a", &missing));
  EXPECT_EQ(missing, "U+0061 U+0062 U+FEFF");

  EXPECT_FALSE(FontCovers(fonts + "NoSuchFont.ttf", "a", &missing));
  EXPECT_NE(missing.find("cannot open font"), std::string::npos) << missing;
  EXPECT_FALSE(FontCovers(fonts + "NoSuchFont.ttf", "a", nullptr));
}

}  // namespace
}  // namespace dd
