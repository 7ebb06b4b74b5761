#include "platform/stored_json.h"

#include <set>
#include <vector>

#include "platform/log.h"
#include "platform/store.h"

namespace dd {
namespace {

bool IsJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool OnlySpace(const std::string& text) {
  for (char c : text)
    if (!IsJsonSpace(c)) return false;
  return true;
}

// One pass over the text before the parser sees it: how deep objects and
// arrays go and how many members one object has. Brackets and colons inside
// strings are skipped. Text that is no JSON may pass; the parser refuses it.
std::string NestingProblem(const std::string& text, const JsonLimits& limits) {
  struct Open {
    bool object;
    size_t members;
  };
  std::vector<Open> open;
  open.reserve(static_cast<size_t>(limits.maxDepth) + 1);
  bool inString = false;
  bool escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    switch (c) {
      case '"':
        inString = true;
        break;
      case '[':
      case '{':
        if (open.size() >= static_cast<size_t>(limits.maxDepth))
          return "nested deeper than " + std::to_string(limits.maxDepth);
        open.push_back({c == '{', 0});
        break;
      case ']':
      case '}':
        if (!open.empty()) open.pop_back();
        break;
      case ':':
        if (!open.empty() && open.back().object && ++open.back().members > limits.maxMembers)
          return "an object has more than " + std::to_string(limits.maxMembers) + " members";
        break;
      default:
        break;
    }
  }
  return "";
}

JsonRead DamagedRead(std::string problem) {
  JsonRead r;
  r.kind = JsonRead::Kind::Damaged;
  r.problem = std::move(problem);
  return r;
}

}  // namespace

JsonRead ParseJsonCarefully(const std::string& text, const JsonLimits& limits) {
  if (text.size() > limits.maxBytes) return DamagedRead("larger than " + std::to_string(limits.maxBytes) + " bytes");
  if (OnlySpace(text)) return JsonRead{};
  // The parser would stop at a NUL and take what came before as the whole text.
  if (text.find('\0') != std::string::npos) return DamagedRead("holds a NUL byte");
  if (std::string why = NestingProblem(text, limits); !why.empty()) return DamagedRead(why);

  // The parser's callback sees each member's name as it comes: one set of
  // names per open object (no deeper than the limit just checked).
  std::vector<std::set<std::string>> names;
  std::string repeated;
  auto watch = [&](int, Json::parse_event_t event, Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start:
        names.emplace_back();
        break;
      case Json::parse_event_t::object_end:
        if (!names.empty()) names.pop_back();
        break;
      case Json::parse_event_t::key:
        if (!names.empty() && !names.back().insert(parsed.get<std::string>()).second && repeated.empty())
          repeated = parsed.get<std::string>();
        break;
      default:
        break;
    }
    return true;
  };
  JsonRead r;
  r.value = Json::parse(text, watch, /*allow_exceptions=*/false);
  if (r.value.is_discarded()) return DamagedRead("not valid JSON");
  if (!repeated.empty()) {
    if (!limits.allowRepeatedMembers) return DamagedRead("member " + JsonText(repeated) + " is named twice");
    r.repeated = repeated;
  }
  r.kind = JsonRead::Kind::Value;
  return r;
}

JsonRead ReadStoredJson(KeyValueStore& store, const std::string& key, const JsonCheck& check,
                        const JsonLimits& limits) {
  if (!store.HasKey(key)) return JsonRead{};
  const std::string text = store.GetString(key);
  JsonRead r = ParseJsonCarefully(text, limits);
  if (r.kind == JsonRead::Kind::Value && check) {
    if (std::string why = check(r.value); !why.empty()) r = DamagedRead(why);
  }
  if (r.kind != JsonRead::Kind::Damaged) return r;
  // Aside first, then gone: a crash after this line still finds a clean key.
  store.KeepDamaged(key, text);
  store.DeleteKey(key);
  Log("\"" + key + "\" was damaged (" + r.problem + "); it is kept aside and starts afresh");
  return r;
}

std::string JsonText(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace dd
