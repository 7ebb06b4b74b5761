/*
 * Feeds argument lists to CommandLine::Parse and checks the outcome, options and error text it
 * hands back. Good and refused lists are tables whose rows carry their own expectation, so a new
 * case is a new row. One more test compares the option names the parser reports with the help text
 * and the README's table, which two small readers turn into sets of names. The tests share no
 * state and can run in any order.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace dd {
namespace {

using Args = std::vector<std::string>;

TEST(CommandLineTest, DefaultsWithoutArguments) {
  const auto r = CommandLine::Parse({});
  ASSERT_EQ(r.outcome, CommandLine::Outcome::Run);
  const AppOptions& o = r.options;
  EXPECT_EQ(o.scene, "MainMenu");
  EXPECT_TRUE(o.dataDir.empty());
  EXPECT_FALSE(o.language.has_value());
  EXPECT_FALSE(o.seed.has_value());
  EXPECT_FALSE(o.headless);
  // -1 stands for no frame count given. It cannot clash with a typed one, since --frames -1 is
  // refused and 0 is a valid count.
  EXPECT_EQ(o.frames, -1);
  EXPECT_FLOAT_EQ(o.dt, 1.f / 60.f);
  EXPECT_FALSE(o.autoplay);
  EXPECT_FALSE(o.summary);
  EXPECT_EQ(o.ads, AdNetworkChoice::Offline);
}

TEST(CommandLineTest, EveryOptionIsStored) {
  // The seed is 2^64 - 1, the largest unsigned 64-bit value, which a parser going through a signed
  // type or a double would lose. The capitals in shot.PNG show that the .png ending is matched
  // whatever its case.
  const auto r = CommandLine::Parse({"--scene", "3", "--data-dir", "/tmp/d", "--lang", "ar", "--seed",
                                     "18446744073709551615", "--headless", "--frames", "30", "--dt", "0.02",
                                     "--input", "in.txt", "--autoplay", "--screenshot", "shot.PNG", "--trace",
                                     "t.jsonl", "--summary", "--ads", "fail"});
  ASSERT_EQ(r.outcome, CommandLine::Outcome::Run) << r.error;
  const AppOptions& o = r.options;
  EXPECT_EQ(o.scene, "3");
  EXPECT_EQ(o.dataDir, "/tmp/d");
  EXPECT_EQ(o.language, SystemLanguage::Arabic);
  EXPECT_EQ(o.seed, 18446744073709551615ull);
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.frames, 30);
  EXPECT_FLOAT_EQ(o.dt, 0.02f);
  EXPECT_EQ(o.inputFile, "in.txt");
  EXPECT_TRUE(o.autoplay);
  EXPECT_EQ(o.screenshot, "shot.PNG");
  EXPECT_EQ(o.trace, "t.jsonl");
  EXPECT_TRUE(o.summary);
  EXPECT_EQ(o.ads, AdNetworkChoice::Fail);
}

TEST(CommandLineTest, GoodArgumentLists) {
  struct Case {
    Args args;
    std::function<bool(const AppOptions&)> holds;
    const char* what;
  };
  // The accepted edges. A dt of 0.33333 passes here while 0.5 is refused among the bad lists, so
  // the upper limit lies between them.
  const std::vector<Case> cases = {
      {{"--lang", "en"}, [](const AppOptions& o) { return o.language == SystemLanguage::English; }, "en"},
      {{"--frames", "0"}, [](const AppOptions& o) { return o.frames == 0; }, "zero frames"},
      {{"--frames=12"}, [](const AppOptions& o) { return o.frames == 12; }, "inline value"},
      {{"--seed", "0"}, [](const AppOptions& o) { return o.seed == 0u; }, "seed 0"},
      {{"--dt", "0.33333"}, [](const AppOptions& o) { return o.dt > 0.33f; }, "longest dt"},
      {{"--scene", "1", "--scene", "2"}, [](const AppOptions& o) { return o.scene == "2"; }, "last one wins"},
      {{"--ads", "offline"}, [](const AppOptions& o) { return o.ads == AdNetworkChoice::Offline; }, "offline ads"},
      {{"--size", "960x720"}, [](const AppOptions& o) { return o.width == 960 && o.height == 720; }, "4:3"},
      {{"--size=1680x720"}, [](const AppOptions& o) { return o.width == 1680 && o.height == 720; }, "21:9"},
      {{}, [](const AppOptions& o) { return o.width == 1280 && o.height == 720; }, "default size"},
  };
  for (const Case& c : cases) {
    const auto r = CommandLine::Parse(c.args);
    ASSERT_EQ(r.outcome, CommandLine::Outcome::Run) << c.what << ": " << r.error;
    EXPECT_TRUE(c.holds(r.options)) << c.what;
  }
}

TEST(CommandLineTest, HelpWinsOverEverythingElse) {
  EXPECT_EQ(CommandLine::Parse({"--help"}).outcome, CommandLine::Outcome::Help);
  EXPECT_EQ(CommandLine::Parse({"--frames", "3", "-h"}).outcome, CommandLine::Outcome::Help);
  EXPECT_NE(CommandLine::Usage().find("--screenshot FILE.png"), std::string::npos);
  EXPECT_EQ(CommandLine::Parse({"--frames", "3", "--version"}).outcome, CommandLine::Outcome::Version);
  EXPECT_EQ(CommandLine::VersionLine().rfind("dribble ", 0), 0u);
  EXPECT_NE(CommandLine::Usage().find("--version"), std::string::npos);
}

// The options a line of the help text describes: "  --seed N  ..." or "  --help, -h  ...".
std::set<std::string> OptionsInHelp(const std::string& usage) {
  std::set<std::string> out;
  std::istringstream lines(usage);
  for (std::string line; std::getline(lines, line);) {
    // rfind from position 0 can match at the start only, so this keeps lines that begin with two
    // spaces and a dash and skips headings and deeper-indented text.
    if (line.rfind("  -", 0) != 0) continue;
    std::istringstream words(line);
    for (std::string word; words >> word;) {
      // A trailing comma means another spelling follows. "--help, -h" yields both names, while
      // "--seed N" stops after --seed, so the N is not taken for an option.
      const bool more = word.back() == ',';
      if (more) word.pop_back();
      out.insert(word);
      if (!more) break;
    }
  }
  return out;
}

// The options of the README's command-line table: the first word of every
// `quoted` item in a row's first cell.
std::set<std::string> OptionsInReadme() {
  // If the README cannot be opened the loop does not run, and the empty set then fails the
  // comparison with the parser's names.
  std::ifstream in(std::string(DD_SOURCE_DIR) + "/README.md");
  std::set<std::string> out;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("| `-", 0) != 0) continue;
    // The count equals the index of the space before the next bar, so the cell runs from just
    // after the first bar up to that space: "| `-h` | x" gives " `-h` ".
    const std::string cell = line.substr(1, line.find(" |", 1));
    // Backticks are taken in pairs: the inner find goes to the closing one, the outer to the next
    // opening one.
    for (size_t open = cell.find('`'); open != std::string::npos; open = cell.find('`', cell.find('`', open + 1) + 1)) {
      const std::string item = cell.substr(open + 1, cell.find('`', open + 1) - open - 1);
      // "--seed N" is cut to "--seed"; with no space, find gives npos and the whole item is kept.
      out.insert(item.substr(0, item.find(' ')));
    }
  }
  return out;
}

TEST(CommandLineTest, TheHelpTextAndTheReadmeListEveryOptionTheParserTakes) {
  const std::vector<std::string> names = CommandLine::OptionNames();
  const std::set<std::string> parsed(names.begin(), names.end());
  for (const std::string& name : names) {
    // The "1" may be a bad value or a stray argument for some names. Such errors are fine here,
    // since just "unknown option" would show that the parser does not take a name it lists.
    const auto r = CommandLine::Parse({name, "1"});
    EXPECT_EQ(r.error.find("unknown option"), std::string::npos) << name << ": " << r.error;
  }
  EXPECT_EQ(OptionsInHelp(CommandLine::Usage()), parsed) << CommandLine::Usage();
  EXPECT_EQ(OptionsInReadme(), parsed);
  // Guards against an empty or shortened name list, with which the loop above could pass without
  // checking much.
  EXPECT_GT(parsed.count("--record"), 0u);
}

TEST(CommandLineTest, BadArgumentListsSayWhatIsWrong) {
  struct Case {
    Args args;
    const char* message;  // part of the error
  };
  // Refused edges: a seed past 2^64 - 1 is an error rather than wrapping round, and nan needs care
  // because it compares false with both ends of a range. A switch given a value, as in
  // --headless=yes, is reported as an unknown option with its whole text.
  const std::vector<Case> cases = {
      {{"--frame", "3"}, "unknown option \"--frame\""},
      {{"play"}, "unexpected argument \"play\""},
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "-1"}, "--frames needs a whole number"},
      {{"--frames", "ten"}, "--frames needs a whole number"},
      {{"--frames", "3.5"}, "--frames needs a whole number"},
      {{"--seed", "-4"}, "--seed needs a whole number"},
      {{"--seed", "99999999999999999999"}, "--seed needs a whole number"},
      {{"--dt", "0"}, "--dt needs a frame time"},
      {{"--dt", "0.5"}, "--dt needs a frame time"},
      {{"--dt", "nan"}, "--dt needs a frame time"},
      {{"--dt", "1/60"}, "--dt needs a frame time"},
      {{"--lang", "fr"}, "--lang must be en or ar"},
      {{"--ads", "online"}, "--ads must be offline or fail"},
      {{"--screenshot", "shot.jpg"}, "--screenshot needs a file ending in .png"},
      {{"--scene", ""}, "--scene needs a scene name"},
      {{"--trace="}, "--trace needs a file"},
      {{"--headless=yes"}, "unknown option \"--headless=yes\""},
      {{"--size", "1280"}, "--size needs WIDTHxHEIGHT"},
      {{"--size", "1280x"}, "--size needs WIDTHxHEIGHT"},
      {{"--size", "x720"}, "--size needs WIDTHxHEIGHT"},
      {{"--size", "0x720"}, "--size needs WIDTHxHEIGHT"},
      {{"--size", "1280x-720"}, "--size needs WIDTHxHEIGHT"},
      {{"--size", "99999x720"}, "--size needs WIDTHxHEIGHT"},
  };
  for (const Case& c : cases) {
    const auto r = CommandLine::Parse(c.args);
    ASSERT_EQ(r.outcome, CommandLine::Outcome::Error) << c.message;
    EXPECT_NE(r.error.find(c.message), std::string::npos) << "got: " << r.error;
  }
}

}  // namespace
}  // namespace dd
