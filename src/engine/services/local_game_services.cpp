#include "engine/services/local_game_services.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/arabic.h"
#include "platform/input.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/store.h"
#include "platform/stored_json.h"
#include "platform/ui.h"
#include "platform/valid_utf8.h"

namespace dd {
namespace {

constexpr int kOverlaySortingOrder = 1100;
constexpr float kPanelWidth = 820.f;
constexpr float kPanelHeight = 600.f;
constexpr float kRowHeight = 40.f;

// The screen's own words, in the two languages of the game (Arabic in logical order).
struct Caption {
  const char* english;
  const char* arabic;
};
constexpr Caption kTitle{"Leaderboard", "لوحة الصدارة"};
constexpr Caption kRank{"Rank", "المركز"};
constexpr Caption kPlayer{"Player", "اللاعب"};
constexpr Caption kScore{"Score", "النتيجة"};
constexpr Caption kEmpty{"No scores yet", "لا توجد نتائج بعد"};
constexpr Caption kClose{"Close", "إغلاق"};

// The shape of the stored leaderboards: an object of boards, each a list of
// {"player": name, "score": whole number}. The game only ever writes 64-bit
// scores, so a larger one (18446744073709551615 would read as -1) is no score
// of its: the text is damaged, not clamped into a score nobody made.
std::string BoardsProblem(const Json& boards) {
  if (!boards.is_object()) return "not a JSON object";
  for (const auto& [id, board] : boards.items()) {
    if (!board.is_array()) return "a board is not a list";
    for (const Json& e : board) {
      if (!e.is_object()) return "an entry is not an object";
      const auto player = e.find("player");
      const auto score = e.find("score");
      if (player == e.end() || !player->is_string()) return "an entry has no player name";
      if (score == e.end() || !score->is_number_integer()) return "an entry has no whole score";
      if (score->is_number_unsigned() && score->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))
        return "a score is beyond 64 bits";
    }
  }
  return "";
}

// Reads the stored leaderboards; a damaged text is kept aside and the
// leaderboards start empty.
Json ReadBoards(KeyValueStore& store) {
  JsonRead r = ReadStoredJson(store, LocalGameServices::kStoreKey, &BoardsProblem);
  if (r.kind != JsonRead::Kind::Value) return Json::object();
  return std::move(r.value);
}

}  // namespace

struct LocalGameServices::Overlay {
  GameObject* root = nullptr;
  uint64_t rootId = 0;
  std::shared_ptr<bool> closed = std::make_shared<bool>(false);
};

LocalGameServices::LocalGameServices(KeyValueStore& store, std::string playerName)
    : store_(store), player_(playerName.empty() ? "Player" : ValidUtf8(playerName)) {}

LocalGameServices::~LocalGameServices() = default;

std::string LocalGameServices::DesktopPlayerName() {
  if (const char* user = std::getenv("USER"); user && *user) return ValidUtf8(user);
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name && *pw->pw_name) return ValidUtf8(pw->pw_name);
  return "Player";
}

void LocalGameServices::SignIn(std::function<void(bool)> done) {
  const bool ok = active_;
  if (ok) signedIn_ = true;
  pending_.push_back([done = std::move(done), ok] {
    if (done) done(ok);
  });
}

void LocalGameServices::ReportScore(int64_t score, const std::string& leaderboardId,
                                    std::function<void(bool)> done) {
  const bool ok = signedIn_;
  if (ok) Submit(score, leaderboardId);
  pending_.push_back([done = std::move(done), ok] {
    if (done) done(ok);
  });
}

// Keeps the player's best: a lower score than the one on the board changes nothing.
void LocalGameServices::Submit(int64_t score, const std::string& leaderboardId) {
  Json boards = ReadBoards(store_);
  Json& board = boards[leaderboardId];
  if (!board.is_array()) board = Json::array();
  auto mine = std::find_if(board.begin(), board.end(), [&](const Json& e) { return e["player"] == player_; });
  if (mine != board.end() && (*mine)["score"].get<int64_t>() >= score) return;
  if (mine != board.end()) board.erase(mine);
  // Best first; a new score goes below those it only equals.
  auto at = std::find_if(board.begin(), board.end(), [&](const Json& e) { return e["score"].get<int64_t>() < score; });
  board.insert(at, Json{{"player", player_}, {"score", score}});
  store_.SetString(kStoreKey, JsonText(boards));
}

std::vector<LocalGameServices::Entry> LocalGameServices::Scores(const std::string& leaderboardId) {
  const Json boards = ReadBoards(store_);
  std::vector<Entry> out;
  if (!boards.contains(leaderboardId)) return out;
  for (const Json& e : boards[leaderboardId]) out.push_back({e["player"].get<std::string>(), e["score"].get<int64_t>()});
  return out;
}

void LocalGameServices::ShowLeaderboard(const std::string& leaderboardId) {
  showAsked_ = leaderboardId;
  showPending_ = true;
}

void LocalGameServices::Tick(World& world) {
  std::vector<std::function<void()>> due;
  due.swap(pending_);
  for (auto& f : due) f();  // may ask again: that waits for the next Tick

  if (overlay_ && (*overlay_->closed || !world.IsAlive(overlay_->rootId))) overlay_.reset();
  if (showPending_ && !overlay_) {
    showPending_ = false;
    OpenOverlay(world, showAsked_);
  }
}

// ---------------------------------------------------------------- the overlay

namespace {

GameObject& Element(World& w, GameObject& parent, const std::string& name, Vec2 anchor, Vec2 position, Vec2 size) {
  GameObject& o = w.CreateObject(name, &parent);
  auto& r = o.AddComponent<UIRect>();
  r.anchor = anchor;
  r.position = position;
  r.size = size;
  return o;
}

Text& Label(GameObject& o, const Font* font, const std::string& text, int size, TextAlign align,
            Color color = Color::White()) {
  auto& t = o.AddComponent<Text>();
  t.font = font;
  t.text = text;
  t.fontSize = size;
  t.alignment = align;
  t.color = color;
  return t;
}

}  // namespace

void LocalGameServices::OpenOverlay(World& w, const std::string& leaderboardId) {
  const bool arabic = isArabic_ && isArabic_();
  Assets* assets = w.services().assets;
  auto font = [&](const char* name) { return assets ? assets->GetFont(name) : nullptr; };
  const Font* latin = font("DejaVuSans");
  const Font* latinBold = font("DejaVuSans-Bold");
  const Font* captions = arabic ? font("NotoSansArabic-Bold") : latinBold;
  auto say = [arabic](const Caption& c) { return arabic ? ShapeArabic(c.arabic) : std::string(c.english); };

  overlay_ = std::make_unique<Overlay>();
  GameObject& root = w.CreateObject(kOverlayName);
  root.AddComponent<Canvas>().sortingOrder = kOverlaySortingOrder;
  overlay_->root = &root;
  overlay_->rootId = root.id();

  // The shade takes every press meant for the menu below.
  Element(w, root, "Shade", {0.5f, 0.5f}, {0, 0}, {4000, 2000}).AddComponent<Image>().color =
      Color(0.02f, 0.03f, 0.08f, 0.8f);
  GameObject& panel = Element(w, root, "Panel", {0.5f, 0.5f}, {0, 0}, {kPanelWidth, kPanelHeight});
  auto& back = panel.AddComponent<Image>();
  back.sprite = assets ? assets->GetSprite("panel") : nullptr;
  back.color = back.sprite ? Color::White() : Color(0.09f, 0.15f, 0.29f, 0.95f);
  Label(Element(w, panel, "Title", {0.5f, 1.f}, {0, -60}, {700, 70}), captions, say(kTitle), 52, TextAlign::Center,
        Color(1.f, 0.82f, 0.12f, 1.f));

  // Columns: rank, player, score; mirrored in Arabic, which reads from the right.
  const float side = arabic ? -1.f : 1.f;
  const float rankX = -300.f * side, playerX = -40.f * side, scoreX = 290.f * side;
  const TextAlign nameAlign = arabic ? TextAlign::Right : TextAlign::Left;
  auto row = [&](const std::string& name, float y, const std::string& rank, const std::string& player,
                 const std::string& score, const Font* f, Color c) {
    GameObject& r = Element(w, panel, name, {0.5f, 1.f}, {0, y}, {kPanelWidth - 80, kRowHeight});
    Label(Element(w, r, "Rank", {0.5f, 0.5f}, {rankX, 0}, {120, kRowHeight}), f, rank, 30, TextAlign::Center, c);
    Label(Element(w, r, "Player", {0.5f, 0.5f}, {playerX, 0}, {380, kRowHeight}), f, player, 30, nameAlign, c);
    Label(Element(w, r, "Score", {0.5f, 0.5f}, {scoreX, 0}, {160, kRowHeight}), f, score, 30, TextAlign::Center, c);
  };
  const Color header(0.5f, 0.75f, 1.f, 1.f);
  row("Header", -130, say(kRank), say(kPlayer), say(kScore), captions, header);

  const std::vector<Entry> scores = Scores(leaderboardId);
  if (scores.empty())
    Label(Element(w, panel, "Empty", {0.5f, 0.5f}, {0, 0}, {700, 60}), captions, say(kEmpty), 34, TextAlign::Center);
  for (size_t i = 0; i < scores.size() && i < kRowsShown; ++i) {
    const bool me = scores[i].player == player_;
    row("Row" + std::to_string(i + 1), -180.f - kRowHeight * static_cast<float>(i), std::to_string(i + 1),
        scores[i].player, std::to_string(scores[i].score), latin, me ? Color(1.f, 0.82f, 0.12f, 1.f) : Color::White());
  }

  GameObject& close = Element(w, panel, "Close", {0.5f, 0.f}, {0, 60}, {260, 80});
  auto& closeImage = close.AddComponent<Image>();
  closeImage.sprite = assets ? assets->GetSprite("button_wide") : nullptr;
  closeImage.color = closeImage.sprite ? Color::White() : Color(0.2f, 0.7f, 0.25f, 1.f);
  Label(Element(w, close, "Label", {0.5f, 0.5f}, {0, 4}, {260, 80}), captions, say(kClose), 36, TextAlign::Center);
  auto& button = close.AddComponent<Button>();
  button.shortcuts = {Key::Escape};
  auto closed = overlay_->closed;
  GameObject* rootObject = &root;
  World* world = &w;
  button.AddListener([closed, rootObject, world] {
    // The Back key closed this screen; the game beneath never sees it.
    world->input().TakeKeyDown(Key::Escape);
    *closed = true;
    rootObject->SetActive(false);
    world->Destroy(*rootObject);
  });
}

}  // namespace dd
