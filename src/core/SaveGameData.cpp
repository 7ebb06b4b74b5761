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
// - Text that is not JSON, JSON that is not an object, or an object with one
//   of the seven members of the wrong type (an integer as 1.0 or "5", a switch
//   as 0/1 or "true", null) or an integer outside 32 bits is damaged: no
//   member of it is trusted.
// - Members matched by exact name; members the text lacks keep their built
//   value (0/false); members the record does not have are ignored.
SaveGameData::Parsed SaveGameData::FromText(const std::string& text, SaveGameData& into) {
  Parsed result;
  if (text.empty()) return result;
  const Json j = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded()) {
    result.reading = Reading::Damaged;
    result.problem = "not valid JSON";
    return result;
  }
  if (j.is_null()) return result;
  if (!j.is_object()) {
    result.reading = Reading::Damaged;
    result.problem = "not a JSON object";
    return result;
  }

  SaveGameData r;
  std::string problem;
  bool ok = true;
  auto readInt = [&](const char* name, int32_t& out) {
    auto it = j.find(name);
    if (ok && it != j.end()) ok = ReadInt(*it, name, out, problem);
  };
  auto readBool = [&](const char* name, bool& out) {
    auto it = j.find(name);
    if (ok && it != j.end()) ok = ReadBool(*it, name, out, problem);
  };
  readInt("HighScore", r.HighScore);
  readInt("coinCount", r.coinCount);
  readBool("isMusic", r.isMusic);
  readBool("isSound", r.isSound);
  readBool("isFirstTime", r.isFirstTime);
  readBool("isArabic", r.isArabic);
  readInt("level", r.level);
  if (!ok) {
    result.reading = Reading::Damaged;
    result.problem = problem;
    return result;
  }
  into = r;
  result.reading = Reading::Record;
  return result;
}

bool SaveGameData::operator==(const SaveGameData& o) const {
  return HighScore == o.HighScore && coinCount == o.coinCount && isMusic == o.isMusic &&
         isSound == o.isSound && isFirstTime == o.isFirstTime && isArabic == o.isArabic &&
         level == o.level;
}

}  // namespace dd
