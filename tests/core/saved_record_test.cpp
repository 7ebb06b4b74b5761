// The saved record: its stored text, first-run settings, coin repair,
// missing members and damaged text.
#include <climits>
#include <functional>

#include "core_fixture.h"

namespace dd::test {
namespace {

// Either puts text into the store under "Data" and checks what LoadGame makes of it, or saves
// through the manager and checks the exact text stored, down to member order and spacing. Each
// load reads the store afresh and returns a copy; repairs touch that copy, and only a save writes
// the record. Valid text that lacks a member gives 0 or false for it, while no record, or a member
// lost to damage, gives the first-run value. Damaged text is also logged and kept in the store's
// Damaged list, which the second fixture covers.
constexpr const char* kFirstRunText =
    R"({"HighScore":0,"coinCount":0,"isMusic":true,"isSound":true,"isFirstTime":true,"isArabic":false,"level":1})";

class SavedRecordTest : public CoreFixture {
 protected:
  // Spreads a record over SaveGame's seven arguments. Four of them are neighbouring bools, so the
  // compiler would not notice a wrong order here.
  void Save(const SaveGameData& r) {
    gm.SaveGame(r.HighScore, r.coinCount, r.isMusic, r.isSound, r.isFirstTime, r.isArabic, r.level);
  }
  // Initialised after the base class has built the world, so every test starts with a manager in
  // place.
  GameManager& gm = AddGameManager();
};

TEST_F(SavedRecordTest, LoadingOnAnEmptyStoreGivesFreshFirstRunCopiesAndWritesNothing) {
  SaveGameData a = gm.LoadGame();
  SaveGameData b = gm.LoadGame();
  EXPECT_EQ(a, FirstRun());
  EXPECT_EQ(b, FirstRun());
  a.coinCount = 99;  // a private copy: neither the other copy nor the store sees it
  EXPECT_EQ(b.coinCount, 0);
  EXPECT_EQ(gm.LoadGame(), FirstRun());
  // No key and no save: asking for the record must not create one.
  EXPECT_FALSE(tw.store().HasKey("Data"));
  EXPECT_EQ(tw.store().saveCount(), 0);
}

TEST_F(SavedRecordTest, FirstRunRecordIsStoredAsThe105CharacterText) {
  Save(gm.LoadGame());
  EXPECT_EQ(Stored(), kFirstRunText);
  EXPECT_EQ(Stored().size(), 105u);
}

TEST_F(SavedRecordTest, FinishingTrainingStoresThePostTrainingRecord) {
  // What the training's finish writes: best score 0, 200 coins, training done.
  SaveGameData r = gm.LoadGame();
  gm.SaveGame(0, 200, r.isMusic, r.isSound, false, r.isArabic, r.level);
  EXPECT_EQ(Stored(),
            R"({"HighScore":0,"coinCount":200,"isMusic":true,"isSound":true,"isFirstTime":false,"isArabic":false,"level":1})");
}

// Each property changed alone: the other six keep what was stored, and the
// coin repair of every save still applies.
TEST_F(SavedRecordTest, SaveGameWithChangesOnlyTheOneProperty) {
  // All values but isSound differ from the first-run ones, so a save that rebuilt the record from
  // defaults instead of the stored text would show.
  const char* kStored =
      R"({"HighScore":150,"coinCount":320,"isMusic":false,"isSound":true,"isFirstTime":false,"isArabic":true,"level":3})";
  // The lambdas hide that the member pointers differ in type, int for some and bool for others, so
  // that one table can hold them all.
  struct Case {
    const char* name;
    std::function<void(GameManager&)> save;
    const char* expected;
  };
  // Each new value differs from the stored one, and the expected text is the whole record, so a
  // change to any other member fails too. The coin case passes -40 and expects 40.
  const Case cases[] = {
      {"HighScore", [](GameManager& g) { g.SaveGameWith(&SaveGameData::HighScore, 900); },
       R"({"HighScore":900,"coinCount":320,"isMusic":false,"isSound":true,"isFirstTime":false,"isArabic":true,"level":3})"},
      {"coinCount", [](GameManager& g) { g.SaveGameWith(&SaveGameData::coinCount, -40); },
       R"({"HighScore":150,"coinCount":40,"isMusic":false,"isSound":true,"isFirstTime":false,"isArabic":true,"level":3})"},
      {"isMusic", [](GameManager& g) { g.SaveGameWith(&SaveGameData::isMusic, true); },
       R"({"HighScore":150,"coinCount":320,"isMusic":true,"isSound":true,"isFirstTime":false,"isArabic":true,"level":3})"},
      {"isSound", [](GameManager& g) { g.SaveGameWith(&SaveGameData::isSound, false); },
       R"({"HighScore":150,"coinCount":320,"isMusic":false,"isSound":false,"isFirstTime":false,"isArabic":true,"level":3})"},
      {"isFirstTime", [](GameManager& g) { g.SaveGameWith(&SaveGameData::isFirstTime, true); },
       R"({"HighScore":150,"coinCount":320,"isMusic":false,"isSound":true,"isFirstTime":true,"isArabic":true,"level":3})"},
      {"isArabic", [](GameManager& g) { g.SaveGameWith(&SaveGameData::isArabic, false); },
       R"({"HighScore":150,"coinCount":320,"isMusic":false,"isSound":true,"isFirstTime":false,"isArabic":false,"level":3})"},
      {"level", [](GameManager& g) { g.SaveGameWith(&SaveGameData::level, 5); },
       R"({"HighScore":150,"coinCount":320,"isMusic":false,"isSound":true,"isFirstTime":false,"isArabic":true,"level":5})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Put back for each case, so that changes do not pile up.
    tw.store().SetString("Data", kStored);
    c.save(gm);
    EXPECT_EQ(Stored(), c.expected);
  }
}

TEST_F(SavedRecordTest, SaveTakesItsSevenArgumentsInOrderAndTheNextLoadSeesThem) {
  gm.LoadGame();  // a load before the save must not hide it
  // The flags alternate and the three numbers differ, so a swap of two neighbouring arguments
  // changes the text.
  gm.SaveGame(150, 320, false, true, false, true, 3);
  EXPECT_EQ(Stored(),
            R"({"HighScore":150,"coinCount":320,"isMusic":false,"isSound":true,"isFirstTime":false,"isArabic":true,"level":3})");
  SaveGameData r = gm.LoadGame();
  EXPECT_EQ(r.HighScore, 150);
  EXPECT_EQ(r.coinCount, 320);
  EXPECT_FALSE(r.isMusic);
  EXPECT_TRUE(r.isSound);
  EXPECT_FALSE(r.isFirstTime);
  EXPECT_TRUE(r.isArabic);
  EXPECT_EQ(r.level, 3);
  // Text put in the store by anything else is seen at once too.
  tw.store().SetString("Data", R"({"HighScore":151,"coinCount":320,"isMusic":false,"isSound":true,"isFirstTime":false,"isArabic":true,"level":3})");
  EXPECT_EQ(gm.LoadGame().HighScore, 151);
}

TEST_F(SavedRecordTest, NegativeCoinsAreTurnedPositiveOnLoadAndOnSave) {
  const std::string stored =
      R"({"HighScore":10,"coinCount":-30,"isMusic":true,"isSound":true,"isFirstTime":false,"isArabic":false,"level":2})";
  tw.store().SetString("Data", stored);
  SaveGameData r = gm.LoadGame();
  EXPECT_EQ(r.coinCount, 30);
  EXPECT_EQ(r.HighScore, 10);
  EXPECT_EQ(Stored(), stored);  // loading repairs the copy, not the store
  Save(r);
  // The comma closes the number: without it, 300 would match as well.
  EXPECT_NE(Stored().find(R"("coinCount":30,)"), std::string::npos) << Stored();

  // A negative total handed straight to the save is repaired too, without a load in between.
  gm.SaveGame(0, -40, true, true, true, false, 1);
  EXPECT_NE(Stored().find(R"("coinCount":40,)"), std::string::npos) << Stored();
  EXPECT_EQ(gm.LoadGame().coinCount, 40);
}

TEST_F(SavedRecordTest, TheLowestCoinTotalBecomesTheHighestInsteadOfStayingNegative) {
  // -2147483648 has no positive 32-bit twin.
  gm.SaveGame(0, INT_MIN, true, true, true, false, 1);
  // Negating INT_MIN overflows a signed int, so the result is pinned to INT_MAX, here on save and
  // below on load.
  EXPECT_NE(Stored().find(R"("coinCount":2147483647,)"), std::string::npos) << Stored();
  tw.store().SetString("Data", R"({"coinCount":-2147483648})");
  EXPECT_EQ(gm.LoadGame().coinCount, INT_MAX);
}

// The game always writes all seven members: a text that lacks one is no
// record of its own (names in the wrong case, "{}"), so it is kept aside as
// damaged; the members it has are taken and the rest are a first launch's.
TEST_F(SavedRecordTest, ARecordLackingAMemberIsDamagedAndTheRestIsAFirstLaunchs) {
  struct Case {
    std::string text;
    SaveGameData expected;
  };
  auto rec = [](int hs, int coins, bool music, bool sound, bool first, bool arabic, int level) {
    SaveGameData r;
    r.HighScore = hs;
    r.coinCount = coins;
    r.isMusic = music;
    r.isSound = sound;
    r.isFirstTime = first;
    r.isArabic = arabic;
    r.level = level;
    return r;
  };
  const Case cases[] = {
      {R"({"HighScore":7,"coinCount":5,"isMusic":false,"isSound":false,"isFirstTime":false,"isArabic":false})",
       rec(7, 5, false, false, false, false, 1)},
      {R"({"level":4})", rec(0, 0, true, true, true, false, 4)},
      {"{}", rec(0, 0, true, true, true, false, 1)},
      {R"({"highscore":120,"coincount":345,"ismusic":false,"issound":false,"isfirsttime":false,)"
       R"("isarabic":false,"Level":3})",
       rec(0, 0, true, true, true, false, 1)},
      {R"({"level":3,"bonus":[1,2],"highscore":9,"HighScore":2})", rec(2, 0, true, true, true, false, 3)},
      {" {\n  \"isSound\" : false ,\n  \"level\" : 2147483647\n} ", rec(0, 0, true, false, true, false, INT_MAX)},
      {R"({"HighScore":-2147483648,"coinCount":0})", rec(INT_MIN, 0, true, true, true, false, 1)},
      // All seven, one of them twice: the last is taken, and the text is kept.
      {R"({"HighScore":5,"coinCount":9,"isMusic":true,"isSound":true,"isFirstTime":false,"isArabic":false,)"
       R"("level":2,"level":4})",
       rec(5, 9, true, true, false, false, 4)},
  };
  size_t kept = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    tw.store().SetString("Data", c.text);
    EXPECT_EQ(gm.LoadGame(), c.expected);
    ASSERT_EQ(tw.store().Damaged("Data").size(), ++kept);
    EXPECT_EQ(tw.store().Damaged("Data").back(), c.text);
    EXPECT_EQ(Stored(), c.text) << "left in place until the player saves";
  }
  ASSERT_EQ(trace.Logs().size(), kept);
  EXPECT_NE(trace.Logs()[1].find("member \"HighScore\" is missing"), std::string::npos) << trace.Logs()[1];
  EXPECT_NE(trace.Logs().back().find("member \"level\" is named twice"), std::string::npos) << trace.Logs().back();
}

// What the game does not write but that loses nothing: members it does not
// know beside the seven, and a byte-order mark in front (an editor's).
TEST_F(SavedRecordTest, UnknownMembersAndAByteOrderMarkLeaveARecord) {
  const std::string record =
      R"({"HighScore":2,"coinCount":3,"isMusic":false,"isSound":true,"isFirstTime":false,"isArabic":true,"level":5})";
  for (const std::string& text : {"\xEF\xBB\xBF" + record, R"({"bonus":[1,{"a":2}],)" + record.substr(1)}) {
    SCOPED_TRACE(text);
    tw.store().SetString("Data", text);
    const SaveGameData r = gm.LoadGame();
    EXPECT_EQ(r.ToText(), record);
  }
  EXPECT_TRUE(tw.store().Damaged("Data").empty());
  EXPECT_TRUE(trace.Logs().empty());
}

TEST_F(SavedRecordTest, NullTextIsNoRecordYet) {
  // Unlike {}, which gives a record of zeros, null gives the first-run record, just as an empty
  // store does.
  for (const char* text : {"null", " null\n"}) {
    SCOPED_TRACE(text);
    tw.store().SetString("Data", text);
    EXPECT_EQ(gm.LoadGame(), FirstRun());
  }
  EXPECT_TRUE(tw.store().Damaged("Data").empty());
}

TEST_F(SavedRecordTest, FirstRunLanguageFollowsTheSystemUntilARecordIsSaved) {
  const std::pair<SystemLanguage, bool> cases[] = {
      {SystemLanguage::English, false}, {SystemLanguage::Arabic, true}, {SystemLanguage::Other, false}};
  for (const auto& [language, arabic] : cases) {
    tw.app().SetLanguage(language);
    // With no record stored, the language is asked for on every load, so a change between two
    // loads shows at once.
    EXPECT_EQ(gm.LoadGame(), FirstRun(arabic)) << static_cast<int>(language);
  }
  // Had one of the loads above stored its record, that language would have stuck.
  EXPECT_FALSE(tw.store().HasKey("Data"));
  tw.app().SetLanguage(SystemLanguage::Arabic);
  gm.SaveGame(0, 0, true, true, true, false, 1);  // the player chose English
  // The device is still set to Arabic, but a saved choice outranks it.
  EXPECT_FALSE(gm.LoadGame().isArabic);
}

// Adds nothing to the fixture; the separate name groups the tests on damaged text.
class DamagedRecordTest : public SavedRecordTest {};

TEST_F(DamagedRecordTest, DamagedTextPlaysWithFirstRunSettingsAndIsKeptBesideOnce) {
  // Text that does not parse is lost as a whole, so the HighScore of 10 in the first and third
  // entries is not rescued. Types are strict: 1.0 and 1e2 are refused for an integer although
  // their values are whole, and 1 is no substitute for true. The range cases start one past each
  // limit, 2147483648 and -2147483649. 18446744073709551615 would become -1 if it were merely cut
  // to 32 bits.
  const char* damaged[] = {
      // not JSON
      R"({"HighScore":10,"coinCount":)",
      "hello",
      R"({"HighScore":10}x)",
      "   ",
      "\xff\xfe{}",
      R"({"HighScore":"\ud800"})",
      // JSON, but no record
      "[1,2]",
      "42",
      R"("text")",
      "true",
      // a member of the wrong type
      R"({"HighScore":1.0})",
      R"({"coinCount":"5"})",
      R"({"level":null})",
      R"({"level":1e2})",
      R"({"isMusic":1})",
      R"({"isSound":"true"})",
      R"({"isArabic":null})",
      R"({"isFirstTime":[true]})",
      // a number outside 32 bits
      R"({"HighScore":2147483648})",
      R"({"coinCount":-2147483649})",
      R"({"level":18446744073709551615})",
      R"({"level":99999999999999999999999})",
  };
  // Counts the texts so far. The Damaged list and the log must each grow by exactly one per text.
  size_t kept = 0;
  for (const char* text : damaged) {
    SCOPED_TRACE(text);
    tw.store().SetString("Data", text);
    // Three loads of the same text stand for repeated reads during play, which must not add
    // further copies or log lines.
    for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(gm.LoadGame(), FirstRun());
    ++kept;
    // Must stop the test on failure, since back() on an empty list is undefined.
    ASSERT_EQ(tw.store().Damaged("Data").size(), kept);
    EXPECT_EQ(tw.store().Damaged("Data").back(), text);
    EXPECT_EQ(trace.Logs().size(), kept);
    EXPECT_EQ(Stored(), text);  // left in place until the player saves
  }
  // The next save replaces it, and that record is read as usual.
  gm.SaveGame(5, 6, false, false, false, false, 2);
  EXPECT_EQ(gm.LoadGame().coinCount, 6);
  EXPECT_EQ(tw.store().Damaged("Data").size(), kept);
}

// One bad member costs the player that member only: a player who finished
// the training is not sent back to it because his coins were mistyped.
TEST_F(DamagedRecordTest, TheValidMembersOfADamagedRecordAreKept) {
  // Text that parses is judged member by member. In the first case only the quoted coin total is
  // lost and becomes 0. In the second, 1e3, the numeric isSound and the level beyond 32 bits fall
  // back to 0, true and 1, while the 40 coins survive. In the third, members that are simply
  // absent take first-run values too, so music is on, unlike in a valid record that lacks them.
  struct Case {
    const char* text;
    SaveGameData expected;
  } cases[] = {
      {R"({"HighScore":150,"coinCount":"320","isMusic":false,"isSound":true,"isFirstTime":false,)"
       R"("isArabic":false,"level":3})",
       {150, 0, false, true, false, false, 3}},
      {R"({"HighScore":1e3,"coinCount":40,"isMusic":true,"isSound":0,"isFirstTime":false,"level":9999999999})",
       {0, 40, true, true, false, false, 1}},
      {R"({"isFirstTime":false,"isArabic":null})", {0, 0, true, true, false, false, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    tw.store().SetString("Data", c.text);
    EXPECT_EQ(gm.LoadGame(), c.expected);
    EXPECT_EQ(tw.store().Damaged("Data").back(), c.text);
  }
}

// The parser stops at a NUL byte; what follows it must not be dropped unseen.
TEST_F(DamagedRecordTest, ARecordFollowedByANulAndMoreIsDamaged) {
  // The length is given because a plain C string would end at the leading NUL: 1 byte for it and
  // 15 for {"coinCount":5}.
  const std::string text = std::string(kFirstRunText) + std::string("\0{\"coinCount\":5}", 16);
  tw.store().SetString("Data", text);
  SaveGameData expected = FirstRun();
  EXPECT_EQ(gm.LoadGame(), expected);
  // The part before the NUL is itself the first-run record, so the loaded values would match
  // either way. Only the kept text and the log line show that the rest was noticed.
  ASSERT_EQ(tw.store().Damaged("Data").size(), 1u);
  EXPECT_EQ(tw.store().Damaged("Data")[0], text);
  ASSERT_FALSE(trace.Logs().empty());
  EXPECT_NE(trace.Logs().back().find("NUL"), std::string::npos) << trace.Logs().back();
}

TEST_F(DamagedRecordTest, TheSameDamagedTextIsKeptOnlyOnceEvenWhenItComesBack) {
  const std::string a = R"({"level":"two"})";
  const std::string b = R"({"level":2.5})";
  tw.store().SetString("Data", a);
  gm.LoadGame();
  // A good record is saved and loaded between the two visits of `a`, so remembering only the last
  // damaged text seen would not be enough.
  gm.SaveGame(0, 0, true, true, false, false, 2);
  gm.LoadGame();
  tw.store().SetString("Data", a);
  gm.LoadGame();
  EXPECT_EQ(tw.store().Damaged("Data"), std::vector<std::string>{a});
  tw.store().SetString("Data", b);
  gm.LoadGame();
  // Different damaged text is still added, after the older one.
  EXPECT_EQ(tw.store().Damaged("Data"), (std::vector<std::string>{a, b}));
}

TEST_F(DamagedRecordTest, DamagedTextOnAnArabicDeviceStartsInArabic) {
  tw.app().SetLanguage(SystemLanguage::Arabic);
  tw.store().SetString("Data", "{broken");
  // Nothing in this text can be read, so the language comes from the device as on a first run.
  EXPECT_EQ(gm.LoadGame(), FirstRun(true));
  // The game's words follow that fallback language too, although no record has been saved.
  EXPECT_EQ(gm.GetText(Words::JUMP), ShapeArabic("قفز"));
}

}  // namespace
}  // namespace dd::test
