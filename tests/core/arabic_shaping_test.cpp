// The shaper's output for a few texts, against letter forms worked out by
// hand from the joining rules: display order (right to left reversed into
// left to right), presentation forms, lam-alef ligatures without fillers,
// Arabic-Indic digits kept in reading order.
#include <cstdint>
#include <vector>

#include "support/files.h"
#include "core_fixture.h"

namespace dd::test {
namespace {

struct Case {
  const char* what;
  const char* logical;
  std::vector<uint32_t> display;
};

TEST(ArabicShaping, TextsComeOutAsJoinedFormsInDisplayOrder) {
  const Case cases[] = {
      // dal, reh and teh marbuta join only to the letter before them.
      {"score caption", u8"\u062F\u0631\u062C\u0629", {0xFE94, 0xFE9F, 0xFEAD, 0xFEA9}},
      {"best-score caption (two words)",
       u8"\u0627\u0639\u0644\u0649 \u062F\u0631\u062C\u0629",
       {0xFE94, 0xFE9F, 0xFEAD, 0xFEA9, 0x0020, 0xFEF0, 0xFEE0, 0xFECB, 0xFE8D}},
      // lam + alef at the start of a word is one isolated ligature.
      {"lam-alef",
       u8"\u0644\u0627\u062A\u062C\u0639\u0644 \u0627\u0644\u0643\u0631\u0629",
       {0xFE93, 0xFEAE, 0xFEDC, 0xFEDF, 0xFE8D, 0x0020, 0xFEDE, 0xFECC, 0xFEA0, 0xFE97, 0xFEFB}},
      // lam + alef with madda after a non-joining alef.
      {"lam-alef-madda", u8"\u0627\u0644\u0622\u0646", {0xFEE5, 0xFEF5, 0xFE8D}},
      // Western digits become Arabic-Indic ones and the number keeps its order.
      {"digits",
       u8"\u0627\u0644\u0645\u0633\u062A\u0648\u0649 12",
       {0x0661, 0x0662, 0x0020, 0xFEEF, 0xFEEE, 0xFE98, 0xFEB4, 0xFEE4, 0xFEDF, 0xFE8D}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CodePoints(ShapeArabic(c.logical, {false, true})), c.display) << c.what;
  }
}

TEST(ArabicShaping, TheGameAsksForItsScoreCaptionInTheseForms) {
  RegisterCoreComponents();
  TestWorld tw;
  GameManager& gm = tw->CreateObject("GameManager").AddComponent<GameManager>();
  gm.SaveGame(0, 0, true, true, false, true, 1);
  EXPECT_EQ(CodePoints(gm.GetText(Words::SCORE)), (std::vector<uint32_t>{0xFE94, 0xFE9F, 0xFEAD, 0xFEA9}));
}

}  // namespace
}  // namespace dd::test
