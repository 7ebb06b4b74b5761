#include "core/SaveGameData.h"

#include <limits>

#include "platform/json.h"

namespace dd {

namespace {

// Integer members must be JSON integers that fit 32 bits: 1.0, 1e3 or "5"
// are not the game's own writing, so they mark the text as damaged rather
// than being rounded or converted.
bool ReadInt(const Json& v, const char* name, int32_t& out, std::string& problem) {
  if (v.is_number_unsigned()) {
    // Checked as unsigned first: a huge positive number must not wrap into range.
    const auto n = v.get<uint64_t>();
    if (n > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
      problem = std::string("member \"") + name + "\" is outside 32 bits";
      return false;
    }
    out = static_cast<int32_t>(n);
    return true;
  }
  if (v.is_number_integer()) {
    const auto n = v.get<int64_t>();
    if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max()) {
      problem = std::string("member \"") + name + "\" is outside 32 bits";
      return false;
    }
    out = static_cast<int32_t>(n);
    return true;
  }
  problem = std::string("member \"") + name + "\" is not an integer";
  return false;
}

bool ReadBool(const Json& v, const char* name, bool& out, std::string& problem) {
  if (!v.is_boolean()) {
    problem = std::string("member \"") + name + "\" is not true or false";
    return false;
  }
  out = v.get<bool>();
  return true;
}

}  // namespace

std::string SaveGameData::ToText() const {
  Json j = Json::object();
  j["HighScore"] = HighScore;
  j["coinCount"] = coinCount;
  j["isMusic"] = isMusic;
  j["isSound"] = isSound;
  j["isFirstTime"] = isFirstTime;
  j["isArabic"] = isArabic;
  j["level"] = level;
  return j.dump();
}

// How stored text is read:
// - "" and the literal null (with any surrounding JSON whitespace) are no
//   record: the player has not saved yet.
// - Text that is not JSON (a NUL byte anywhere counts: the parser would stop
//   there and take the rest as read), JSON that is not an object, or an
//   object with one of the seven members of the wrong type (an integer as 1.0
//   or "5", a switch as 0/1 or "true", null) or an integer outside 32 bits is
//   damaged. The members of a damaged object that are valid are still read,
//   so one bad member costs the player only that member.
// - Members matched by exact name; members the text lacks keep their built
//   value (0/false); members the record does not have are ignored.
SaveGameData::Parsed SaveGameData::FromText(const std::string& text, SaveGameData& into) {
  Parsed result;
  if (text.empty()) return result;
  auto damaged = [&](const char* problem) {
    result.reading = Reading::Damaged;
    result.problem = problem;
    return result;
  };
  if (text.find('\0') != std::string::npos) return damaged("holds a NUL byte");
  const Json j = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded()) return damaged("not valid JSON");
  if (j.is_null()) return result;
  if (!j.is_object()) return damaged("not a JSON object");

  std::string problem;
  auto keep = [&](bool ok, std::string& why, unsigned bit) {
    if (ok) {
      result.members |= bit;
    } else if (problem.empty()) {
      problem = why;
    }
  };
  auto readInt = [&](const char* name, int32_t& out, unsigned bit) {
    auto it = j.find(name);
    std::string why;
    if (it != j.end()) keep(ReadInt(*it, name, out, why), why, bit);
  };
  auto readBool = [&](const char* name, bool& out, unsigned bit) {
    auto it = j.find(name);
    std::string why;
    if (it != j.end()) keep(ReadBool(*it, name, out, why), why, bit);
  };
  SaveGameData r = into;
  readInt("HighScore", r.HighScore, kHighScore);
  readInt("coinCount", r.coinCount, kCoinCount);
  readBool("isMusic", r.isMusic, kIsMusic);
  readBool("isSound", r.isSound, kIsSound);
  readBool("isFirstTime", r.isFirstTime, kIsFirstTime);
  readBool("isArabic", r.isArabic, kIsArabic);
  readInt("level", r.level, kLevel);
  into.CopyMembers(r, result.members);
  if (!problem.empty()) {
    result.reading = Reading::Damaged;
    result.problem = problem;
    return result;
  }
  result.reading = Reading::Record;
  return result;
}

void SaveGameData::CopyMembers(const SaveGameData& from, unsigned members) {
  if (members & kHighScore) HighScore = from.HighScore;
  if (members & kCoinCount) coinCount = from.coinCount;
  if (members & kIsMusic) isMusic = from.isMusic;
  if (members & kIsSound) isSound = from.isSound;
  if (members & kIsFirstTime) isFirstTime = from.isFirstTime;
  if (members & kIsArabic) isArabic = from.isArabic;
  if (members & kLevel) level = from.level;
}

bool SaveGameData::operator==(const SaveGameData& o) const {
  return HighScore == o.HighScore && coinCount == o.coinCount && isMusic == o.isMusic &&
         isSound == o.isSound && isFirstTime == o.isFirstTime && isArabic == o.isArabic &&
         level == o.level;
}

}  // namespace dd
