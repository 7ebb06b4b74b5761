#include "engine/render/notice_overlay.h"

#include <algorithm>

#include "platform/arabic.h"
#include "platform/render.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace dd {
namespace {

// Above the game's canvases and the ad overlay: the player must be able to
// read and dismiss it whatever else is on screen.
constexpr int kSortingOrder = 2000;
constexpr float kWidth = 980.f;
constexpr float kHeight = 112.f;
constexpr float kTop = 22.f;      // above the first line
constexpr float kBottom = 12.f;   // below the last
constexpr float kLatinLine = 29.f;
constexpr float kArabicLine = 38.f;  // the Arabic font stands taller at one size
constexpr const char* kEnglishHint = "(tap here or press Return to close)";
// "Tap here to close", without brackets: the Arabic font has none.
constexpr const char* kArabicHint = "انقر هنا للإغلاق";

}  // namespace

void NoticeOverlay::Post(const PlayerNotice& notice) {
  auto same = [&](const PlayerNotice& n) {
    return n.text == notice.text && n.fileName == notice.fileName && n.arabic == notice.arabic;
  };
  if (std::find_if(posted_.begin(), posted_.end(), same) != posted_.end()) return;
  posted_.push_back(notice);
  waiting_.push_back(notice);
}

void NoticeOverlay::Tick(World& w) {
  if (box_) {
    const bool gone = !w.IsAlive(boxId_);
    if (!gone && !*dismissed_) return;
    if (!gone) w.Destroy(*box_);
    box_ = nullptr;
    shown_.clear();
  }
  if (waiting_.empty()) return;
  Show(w, waiting_.front());
  waiting_.pop_front();
}

void NoticeOverlay::Show(World& w, const PlayerNotice& notice) {
  GameObject& root = w.CreateObject(kName);
  w.DontDestroyOnLoad(root);
  root.AddComponent<Canvas>().sortingOrder = kSortingOrder;

  const bool named = !notice.fileName.empty();
  const float wordsLine = notice.arabic ? kArabicLine : kLatinLine;
  const float messageLines = 1.f + static_cast<float>(std::count(notice.text.begin(), notice.text.end(), '\n'));
  const float lines = wordsLine * (messageLines + 1.f) + (named ? kLatinLine : 0.f);
  const float height = std::max(kHeight, kTop + lines + kBottom);
  GameObject& box = w.CreateObject("Box", &root);
  auto& rect = box.AddComponent<UIRect>();
  rect.anchor = {0.5f, 1.f};
  rect.pivot = {0.5f, 1.f};
  rect.position = {0.f, -16.f};
  rect.size = {kWidth, height};
  box.AddComponent<Image>().color = Color(0.55f, 0.1f, 0.08f, 0.93f);
  auto& button = box.AddComponent<Button>();
  button.shortcuts = {Key::Return};
  dismissed_ = std::make_shared<bool>(false);
  auto dismissed = dismissed_;
  button.AddListener([dismissed] { *dismissed = true; });

  Assets* assets = w.services().assets;
  auto font = [&](const char* name) { return assets ? assets->GetFont(name) : nullptr; };
  // Arabic glyphs are in the Arabic font only, Latin ones (a path) in the Latin font only.
  const Font* words = font(notice.arabic ? "NotoSansArabic-Regular" : "DejaVuSans");
  // Top to bottom: the message, the file it names, how to close it.
  float top = -kTop;
  auto line = [&](const char* name, const std::string& text, const Font* f, float lineHeight, bool fit) {
    GameObject& label = w.CreateObject(name, &root);
    auto& labelRect = label.AddComponent<UIRect>();
    labelRect.anchor = {0.5f, 1.f};
    labelRect.pivot = {0.5f, 1.f};
    labelRect.position = {0.f, top};
    labelRect.size = {kWidth - 40.f, lineHeight};
    top -= lineHeight;
    auto& t = label.AddComponent<Text>();
    t.text = text;
    t.font = f;
    t.fontSize = 22;
    t.fit = fit;
    t.color = Color::White();
  };
  line("Text", notice.text, words, wordsLine * messageLines, false);
  // A long path shrinks to fit the box rather than run out of it.
  if (named) line("File", notice.fileName, font("DejaVuSans"), kLatinLine, true);
  line("Hint", notice.arabic ? ShapeArabic(kArabicHint) : std::string(kEnglishHint), words, wordsLine, false);

  box_ = &root;
  boxId_ = root.id();
  shown_ = notice.text;
}

}  // namespace dd
