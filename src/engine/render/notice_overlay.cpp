#include "engine/render/notice_overlay.h"

#include <algorithm>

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

}  // namespace

void NoticeOverlay::Post(const std::string& message) {
  if (std::find(posted_.begin(), posted_.end(), message) != posted_.end()) return;
  posted_.push_back(message);
  waiting_.push_back(message);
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

void NoticeOverlay::Show(World& w, const std::string& message) {
  GameObject& root = w.CreateObject(kName);
  w.DontDestroyOnLoad(root);
  root.AddComponent<Canvas>().sortingOrder = kSortingOrder;

  GameObject& box = w.CreateObject("Box", &root);
  auto& rect = box.AddComponent<UIRect>();
  rect.anchor = {0.5f, 1.f};
  rect.pivot = {0.5f, 1.f};
  rect.position = {0.f, -16.f};
  rect.size = {kWidth, kHeight};
  box.AddComponent<Image>().color = Color(0.55f, 0.1f, 0.08f, 0.93f);
  auto& button = box.AddComponent<Button>();
  button.shortcuts = {Key::Return};
  dismissed_ = std::make_shared<bool>(false);
  auto dismissed = dismissed_;
  button.AddListener([dismissed] { *dismissed = true; });

  GameObject& label = w.CreateObject("Text", &root);
  auto& labelRect = label.AddComponent<UIRect>();
  labelRect.anchor = {0.5f, 1.f};
  labelRect.pivot = {0.5f, 1.f};
  labelRect.position = {0.f, -22.f};
  labelRect.size = {kWidth - 40.f, kHeight - 12.f};
  auto& text = label.AddComponent<Text>();
  text.text = message + "\n(tap here or press Return to close)";
  text.font = w.services().assets ? w.services().assets->GetFont("DejaVuSans") : nullptr;
  text.fontSize = 22;
  text.color = Color::White();

  box_ = &root;
  boxId_ = root.id();
  shown_ = message;
}

}  // namespace dd
