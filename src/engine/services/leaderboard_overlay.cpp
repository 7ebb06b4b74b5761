/*
 * Builds the leaderboard screen in one go, in the constructor, as a tree of UI objects under a
 * canvas of its own: shade, panel, title, header, score rows, note and close button. The `arabic`
 * flag picks the caption font and words and mirrors the columns. Nothing refreshes the tree
 * afterwards, so other scores need another overlay. The close button, or Escape, sets the flag
 * behind closed_ and destroys the root, and open() checks both the flag and the root.
 */
#include "engine/services/leaderboard_overlay.h"

#include <memory>

#include "platform/arabic.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace dd {
namespace {

constexpr int kOverlaySortingOrder = 1100;
constexpr float kPanelWidth = 820.f;
// Ten rows, the note and the close button, one under the other, inside the
// 720 units of the screen's height.
constexpr float kPanelHeight = 680.f;
// Also the distance between rows: ten of them are placed from 160 to 484 below the panel's top,
// and the note at 680 - 132 = 548.
constexpr float kRowHeight = 36.f;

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

// As used here, the anchor is a fraction of the parent, with y = 1 at its top, and the position is
// an offset from that point, so items hung from the top have a negative y.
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

LeaderboardOverlay::LeaderboardOverlay(World& w, const Screen& screen) {
  const bool arabic = screen.arabic;
  Assets* assets = w.services().assets;
  // Without an asset service, fonts come back null and the images below fall back to plain
  // colours.
  auto font = [&](const char* name) { return assets ? assets->GetFont(name) : nullptr; };
  const Font* latin = font("DejaVuSans");
  const Font* latinBold = font("DejaVuSans-Bold");
  const Font* captions = arabic ? font("NotoSansArabic-Bold") : latinBold;
  // The captions are stored in logical order, so Arabic goes through ShapeArabic before it reaches
  // a Text.
  auto say = [arabic](const Caption& c) { return arabic ? ShapeArabic(c.arabic) : std::string(c.english); };

  GameObject& root = w.CreateObject(kName);
  root.AddComponent<Canvas>().sortingOrder = kOverlaySortingOrder;
  // Kept as an id, not a pointer, so open() can still ask about the root after it has been
  // destroyed.
  rootId_ = root.id();

  // The shade takes every press meant for the menu below.
  Element(w, root, "Shade", {0.5f, 0.5f}, {0, 0}, {4000, 2000}).AddComponent<Image>().color =
      Color(0.02f, 0.03f, 0.08f, 0.8f);
  GameObject& panel = Element(w, root, "Panel", {0.5f, 0.5f}, {0, 0}, {kPanelWidth, kPanelHeight});
  auto& back = panel.AddComponent<Image>();
  back.sprite = assets ? assets->GetSprite("panel") : nullptr;
  // White leaves the picture's own colours as they are; the dark blue is for a panel with no
  // picture.
  back.color = back.sprite ? Color::White() : Color(0.09f, 0.15f, 0.29f, 0.95f);
  Label(Element(w, panel, "Title", {0.5f, 1.f}, {0, -55}, {700, 70}), captions, say(kTitle), 52, TextAlign::Center,
        Color(1.f, 0.82f, 0.12f, 1.f));

  // Columns: rank, player, score; mirrored in Arabic, which reads from the right.
  const float side = arabic ? -1.f : 1.f;
  // English puts rank, player and score at -300, -40 and 290; Arabic at 300, 40 and -290. The
  // widths of 120, 380 and 160 keep the columns from overlapping inside the 740 of a row.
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
  row("Header", -120, say(kRank), say(kPlayer), say(kScore), captions, header);

  // A note without rows already explains the blank board, so this caption appears only when both
  // are missing.
  if (screen.rows.empty() && screen.note.empty())
    Label(Element(w, panel, "Empty", {0.5f, 0.5f}, {0, 0}, {700, 60}), captions, say(kEmpty), 34, TextAlign::Center);
  for (size_t i = 0; i < screen.rows.size(); ++i) {
    const Row& r = screen.rows[i];
    // The first row sits at -160 and the tenth at -484. The loop sets no limit: an eleventh, at
    // -520, would run into the note, so the caller must pass ten at most. The rank shown is the
    // row's own, not its place in the list.
    row("Row" + std::to_string(i + 1), -160.f - kRowHeight * static_cast<float>(i), std::to_string(r.rank), r.player,
        std::to_string(r.score), latin, r.mine ? Color(1.f, 0.82f, 0.12f, 1.f) : Color::White());
  }
  // Under the rows: the player's own rank, or why there is no board to show.
  if (!screen.note.empty())
    Label(Element(w, panel, "Note", {0.5f, 0.f}, {0, 132}, {760, 44}), captions,
          arabic ? ShapeArabic(screen.note) : screen.note, 30, TextAlign::Center, Color(1.f, 0.82f, 0.12f, 1.f));

  GameObject& close = Element(w, panel, "Close", {0.5f, 0.f}, {0, 62}, {240, 72});
  auto& closeImage = close.AddComponent<Image>();
  closeImage.sprite = assets ? assets->GetSprite("button_wide") : nullptr;
  closeImage.color = closeImage.sprite ? Color::White() : Color(0.2f, 0.7f, 0.25f, 1.f);
  Label(Element(w, close, "Label", {0.5f, 0.5f}, {0, 4}, {240, 72}), captions, say(kClose), 36, TextAlign::Center);
  auto& button = close.AddComponent<Button>();
  button.shortcuts = {Key::Escape};
  // The listener takes copies of closed_ and of the two pointers rather than `this`, so it does
  // not reach through the overlay object when the button is pressed.
  auto closed = closed_;
  GameObject* rootObject = &root;
  World* world = &w;
  button.AddListener([closed, rootObject, world] {
    // The Back key closed this screen; the game beneath never sees it.
    world->input().TakeKeyDown(Key::Escape);
    *closed = true;
    // Hidden before Destroy is called, so its disappearance does not depend on when the object is
    // actually removed.
    rootObject->SetActive(false);
    world->Destroy(*rootObject);
  });
}

// The flag makes this false as soon as the button is pressed; the id check covers a root destroyed
// in some other way.
bool LeaderboardOverlay::open(World& w) const { return !*closed_ && w.IsAlive(rootId_); }

}  // namespace dd
