/*
 * Checks how a language code maps to a SystemLanguage: a region after "_" or "-" does not matter,
 * an empty code and "C" count as English, and "arn" shows that merely beginning with "ar" is not
 * enough.
 */
#include "app/Desktop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dd {
namespace {

TEST(DesktopTest, TheFirstPreferredLanguageDecidesTheSystemLanguage) {
  const std::vector<std::pair<std::string, SystemLanguage>> cases = {
      {"ar", SystemLanguage::Arabic},  {"ar_EG", SystemLanguage::Arabic}, {"ar-SA", SystemLanguage::Arabic},
      {"en", SystemLanguage::English}, {"en_GB", SystemLanguage::English}, {"", SystemLanguage::English},
      {"C", SystemLanguage::English},  {"fr", SystemLanguage::Other},     {"arn", SystemLanguage::Other},
  };
  for (const auto& [code, want] : cases) EXPECT_EQ(Desktop::LanguageOf(code), want) << "\"" << code << "\"";
}

}  // namespace
}  // namespace dd
