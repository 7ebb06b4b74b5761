#include "app/RunSummary.h"

#include <cmath>

#include "core/SaveGameData.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/stored_json.h"
#include "platform/ui.h"

namespace dd {
namespace {

constexpr const char* kRecordKey = "Data";
constexpr const char* kRunnerTag = "Player";

// To a thousandth of a unit, so the line reads the same from run to run.
double Rounded(float v) { return std::round(static_cast<double>(v) * 1e3) / 1e3; }

void CollectLabels(const GameObject& o, Json& out) {
  if (o.isDestroying() || !o.activeInHierarchy()) return;  // nothing below an inactive object shows
  for (const Text* t : o.GetComponents<Text>()) {
    if (!t->enabled()) continue;
    std::string key = o.Path();
    for (int n = 2; out.contains(key); ++n) key = o.Path() + "#" + std::to_string(n);
    out[key] = t->text;
  }
  for (const Transform* child : o.transform().children()) CollectLabels(child->gameObject(), out);
}

}  // namespace

Json RunSummary::Build(World& w, const LevelReport& level, const MenuReport& menu) {
  Json s = Json::object();
  s["scene"] = w.activeSceneName();
  s["frame"] = w.frame();
  s["time"] = std::round(w.time().time * 1e6) / 1e6;
  s["timeScale"] = w.time().timeScale;
  s["record"] = w.services().store ? Record(w.store()) : Json(nullptr);
  if (level) {
    Json figures = level(w);
    if (!figures.is_null()) s["level"] = std::move(figures);
  }
  if (menu) {
    Json state = menu(w);
    if (!state.is_null()) s["menu"] = std::move(state);
  }
  Json runner = Player(w);
  if (!runner.is_null()) s["player"] = std::move(runner);
  s["labels"] = Labels(w);
  return s;
}

Json RunSummary::Player(World& w) {
  const GameObject* runner = w.FindWithTag(kRunnerTag);
  if (!runner) return nullptr;
  const Vec3 p = runner->transform().position();
  return Json{{"x", Rounded(p.x)}, {"y", Rounded(p.y)}};
}

Json RunSummary::Record(KeyValueStore& store) {
  // Read as the game reads it, so the line holds the seven members and
  // nothing else the file may carry (however large or deep that is).
  if (!store.HasKey(kRecordKey)) return nullptr;
  SaveGameData record;
  const SaveGameData::Parsed parsed = SaveGameData::FromText(store.GetString(kRecordKey), record);
  if (parsed.reading != SaveGameData::Reading::Record) return nullptr;
  return Json::parse(record.ToText());
}

Json RunSummary::Labels(World& w) {
  Json labels = Json::object();
  for (const GameObject* o : w.Objects())
    if (!o->transform().parent() && !o->isTemplate()) CollectLabels(*o, labels);
  return labels;
}

std::string RunSummary::Line(const Json& summary) {
  return JsonText(summary);
}

}  // namespace dd
