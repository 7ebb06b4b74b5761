#include "core/SaveGameData.h"

#include <limits>

#include "platform/json.h"
#include "platform/stored_json.h"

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
// - Everything else is read with the care of every file the game keeps
//   (ParseJsonCarefully): text that is not JSON (only whitespace, a NUL byte
//   anywhere, nesting deeper than the limit, an object of more members than
//   the limit), JSON that is not an object, an object with one of the seven
//   members of the wrong type (an integer as 1.0 or "5", a switch as 0/1 or
//   "true", null) or an integer outside 32 bits is damaged.
// - The game always writes all seven members, so an object that lacks one
//   (names in the wrong case, "{}") is damaged too, and so is one that names
//   a member twice: the last of the two is taken, as JSON readers commonly
//   do, and the text is kept aside whole.
// - A byte-order mark in front is read past: it carries nothing, and the next
//   save writes the same values without it.
// - The members of a damaged object that are valid are still read, so one
//   bad member costs the player only that member. Members matched by exact
//   name; members the record does not have are ignored.
SaveGameData::Parsed SaveGameData::FromText(const std::string& text, SaveGameData& into) {
  Parsed result;
  if (text.empty()) return result;
  auto damaged = [&](const std::string& problem) {
    result.reading = Reading::Damaged;
    result.problem = problem;
    return result;
  };
  JsonLimits limits;
  limits.allowRepeatedMembers = true;
  const JsonRead read = ParseJsonCarefully(text, limits);
  if (read.kind == JsonRead::Kind::Absent) return damaged("holds no JSON");
  if (read.kind == JsonRead::Kind::Damaged) return damaged(read.problem);
  const Json& j = read.value;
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
  const char* missing = nullptr;  // the first member the text lacks
  auto member = [&](const char* name) -> const Json* {
    auto it = j.find(name);
    if (it != j.end()) return &*it;
    if (!missing) missing = name;
    return nullptr;
  };
  auto readInt = [&](const char* name, int32_t& out, unsigned bit) {
    std::string why;
    if (const Json* v = member(name)) keep(ReadInt(*v, name, out, why), why, bit);
  };
  auto readBool = [&](const char* name, bool& out, unsigned bit) {
    std::string why;
    if (const Json* v = member(name)) keep(ReadBool(*v, name, out, why), why, bit);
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
  if (problem.empty() && missing) problem = std::string("member \"") + missing + "\" is missing";
  if (problem.empty() && !read.repeated.empty()) problem = "member " + JsonText(read.repeated) + " is named twice";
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
