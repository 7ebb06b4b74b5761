// The careful reader of the JSON files beside the record, and the writing of
// outside text: what counts as damaged, where a damaged file goes, and that
// no name the system gives can stop a text from being written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/storage/file_store.h"
#include "engine/storage/memory_store.h"
#include "platform/stored_json.h"
#include "platform/valid_utf8.h"
#include "support/files.h"
#include "support/test_world.h"

namespace dd::test {
namespace {

std::string Nested(size_t depth) { return "{\"a\":" + std::string(depth, '[') + std::string(depth, ']') + "}"; }

std::string ObjectOf(size_t members) {
  std::string s = "{";
  for (size_t i = 0; i < members; ++i) s += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":0";
  return s + "}";
}

TEST(ParseJsonCarefully, EachLimitAndDamageIsNamed) {
  using Kind = JsonRead::Kind;
  struct Case {
    std::string text;
    Kind kind;
    const char* problem;  // part of the problem, for Damaged
  };
  const Case cases[] = {
      {"", Kind::Absent, ""},
      {" \n\t ", Kind::Absent, ""},
      {R"({"a":[1,{"b":2}]})", Kind::Value, ""},
      {"\xEF\xBB\xBF{\"a\":1}", Kind::Value, ""},  // a byte-order mark is read past
      {R"({"s":"[[[[{{{{:::"})", Kind::Value, ""},  // brackets in a string are text
      {R"({"s":"\"[[[["})", Kind::Value, ""},
      {Nested(15), Kind::Value, ""},                  // 16 deep in all: the limit
      {Nested(16), Kind::Damaged, "nested deeper than 16"},
      {Nested(10000), Kind::Damaged, "nested deeper than 16"},
      {Nested(105000), Kind::Damaged, "nested deeper than 16"},
      {std::string(200000, '['), Kind::Damaged, "nested deeper"},
      {ObjectOf(1000), Kind::Value, ""},
      {ObjectOf(1001), Kind::Damaged, "more than 1000 members"},
      {R"({"a":1,"a":2})", Kind::Damaged, "member \"a\" is named twice"},
      {R"({"a":1,"\u0061":2})", Kind::Damaged, "named twice"},  // the same name written two ways
      {R"([{"a":1},{"a":2}])", Kind::Value, ""},                // one name in two objects is no repeat
      {R"({"a":{"a":1}})", Kind::Value, ""},
      {std::string("{\"a\":1}\0{", 9), Kind::Damaged, "NUL byte"},
      {"{\"a\":\"Jos\xE9\"}", Kind::Damaged, "not valid JSON"},  // Latin-1 in a string
      {"{\"a\":", Kind::Damaged, "not valid JSON"},
      {std::string((1 << 20) + 1, ' '), Kind::Damaged, "larger than 1048576 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    const JsonRead r = ParseJsonCarefully(c.text);
    EXPECT_EQ(r.kind, c.kind) << r.problem;
    EXPECT_NE(r.problem.find(c.problem), std::string::npos) << r.problem;
    if (c.kind != Kind::Value) {
      EXPECT_TRUE(r.value.is_null());
    }
  }
}

TEST(ParseJsonCarefully, ARepeatedMemberCanBeAllowedAndIsThenNamed) {
  JsonLimits limits;
  limits.allowRepeatedMembers = true;
  const JsonRead r = ParseJsonCarefully(R"({"level":2,"x":0,"level":4})", limits);
  ASSERT_EQ(r.kind, JsonRead::Kind::Value) << r.problem;
  EXPECT_EQ(r.repeated, "level");
  EXPECT_EQ(r.value["level"], 4) << "the last one is kept";
  EXPECT_EQ(ParseJsonCarefully(R"({"level":2})", limits).repeated, "");
}

// A damaged file leaves its name at once, kept beside it, and the next
// damaged one is kept beside that: a launch that crashes later still starts
// clean, and nothing is ever overwritten.
TEST(ReadStoredJson, ADamagedFileIsSetAsideAtOnceAndNeverOverwritten) {
  TempDir dir;
  LogCapture log;
  const std::string nested = Nested(10000);
  const std::string wrongShape = R"({"board":"not a list"})";
  auto check = [](const Json& v) { return v.is_object() && v.value("board", Json()).is_array() ? "" : "no board"; };
  for (const std::string& text : {nested, wrongShape}) {
    dir.Write("Leaderboard", text);
    FileStore store(dir.path());
    const JsonRead r = ReadStoredJson(store, "Leaderboard", check);
    EXPECT_EQ(r.kind, JsonRead::Kind::Damaged);
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/Leaderboard")) << "set aside before anything else";
    EXPECT_FALSE(store.HasKey("Leaderboard"));
  }
  EXPECT_EQ(ReadFile(dir.path() + "/Leaderboard.damaged"), nested);
  EXPECT_EQ(ReadFile(dir.path() + "/Leaderboard.damaged.1"), wrongShape);
  std::vector<std::string> told;
  for (const std::string& line : log.lines)
    if (line.find("was damaged") != std::string::npos) told.push_back(line);
  ASSERT_EQ(told.size(), 2u);
  EXPECT_NE(told[0].find("\"Leaderboard\" was damaged (nested deeper than 16)"), std::string::npos) << told[0];
  EXPECT_NE(told[1].find("(no board)"), std::string::npos) << told[1];

  // A good file is read and stays.
  dir.Write("Leaderboard", R"({"board":[]})");
  FileStore store(dir.path());
  const JsonRead good = ReadStoredJson(store, "Leaderboard", check);
  EXPECT_EQ(good.kind, JsonRead::Kind::Value);
  EXPECT_EQ(good.value.dump(), R"({"board":[]})");
  EXPECT_TRUE(std::filesystem::exists(dir.path() + "/Leaderboard"));
  EXPECT_EQ(ReadStoredJson(store, "Settings", check).kind, JsonRead::Kind::Absent);
}

TEST(ReadStoredJson, AnyStoreKeepsTheDamagedText) {
  MemoryStore store;
  store.SetString("Queue", "[1,2");
  EXPECT_EQ(ReadStoredJson(store, "Queue").kind, JsonRead::Kind::Damaged);
  EXPECT_FALSE(store.HasKey("Queue"));
  EXPECT_EQ(store.Damaged("Queue"), std::vector<std::string>{"[1,2"});
}

TEST(ValidUtf8, BadBytesBecomeReplacementCharactersAndGoodTextIsKept) {
  const std::string fffd = "\xEF\xBF\xBD";
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"ana", "ana"},
      {"", ""},
      {"Jos\xC3\xA9", "Jos\xC3\xA9"},                                    // é in UTF-8
      {"\xD8\xB9\xD9\x84\xD9\x8A", "\xD8\xB9\xD9\x84\xD9\x8A"},           // Arabic
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},                           // beyond the first plane
      {"\xFF\xFE", fffd + fffd},
      {"Jos\xE9", "Jos" + fffd},                                          // é in Latin-1
      {"Jos\xE9!", "Jos" + fffd + "!"},
      {"\xC0\xAF", fffd + fffd},                                          // an overlong '/'
      {"\xED\xA0\x80", fffd + fffd + fffd},                               // a surrogate
      {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},                    // past U+10FFFF
      {"\xE2\x82", fffd + fffd},                                          // cut short
      {"a\xE2\x82" "b", "a" + fffd + fffd + "b"},
  };
  for (const Case& c : cases) {
    const std::string got = ValidUtf8(c.in);
    EXPECT_EQ(got, c.out) << c.in;
    // What it gives can always be written as JSON.
    EXPECT_NO_THROW((void)Json(got).dump());
  }
}

TEST(JsonText, WritesBadUtf8AsReplacementCharactersInsteadOfThrowing) {
  const Json j = {{"player", "Jos\xE9"}, {"score", 5}};
  EXPECT_THROW((void)j.dump(), Json::exception) << "what the careless way does";
  EXPECT_EQ(JsonText(j), "{\"player\":\"Jos\xEF\xBF\xBD\",\"score\":5}");
  EXPECT_EQ(JsonText(Json{{"a", 1}}), R"({"a":1})");
}

}  // namespace
}  // namespace dd::test
