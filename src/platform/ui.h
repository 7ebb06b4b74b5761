#pragma once
// The user interface: a canvas at the 1280x720 reference size, scaled to the
// window height (wider screens widen it). Elements are objects below the
// canvas with a UIRect; positions are reference pixels, y up.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "input.h"
#include "render.h"
#include "scene.h"

namespace dd {

constexpr float kReferenceWidth = 1280.f;
constexpr float kReferenceHeight = 720.f;

class Canvas : public Component {
  DD_COMPONENT(Canvas)
 public:
  int sortingOrder = 0;
  // Screen pixels per reference pixel (the game area's height over 720) and
  // the canvas size in reference pixels (720 high, as wide as the aspect gives).
  static float Scale(World& w);
  static Vec2 Size(World& w);
  // A game-area pixel position (origin bottom left, y up) in canvas units.
  static Vec2 ScreenToCanvas(World& w, Vec2 screen);
};

// The element's rectangle: `anchor` is a point of the parent's rectangle
// (0..1 each way, 0,0 the bottom left), `position` an offset from it in
// reference pixels, `size` the element's size, `pivot` its own point placed there.
class UIRect : public Component {
  DD_COMPONENT(UIRect)
 public:
  Vec2 anchor{0.5f, 0.5f};
  Vec2 position;
  Vec2 size{100, 100};
  Vec2 pivot{0.5f, 0.5f};

  struct Rect {
    float x, y, w, h;  // bottom left corner and size, in canvas units
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  };
  // Within the canvas: placed in the parent's rectangle when the parent has a
  // UIRect (and is not itself a canvas), else in the whole canvas.
  Rect CanvasRect() const;
};

class Image : public Component {
  DD_COMPONENT(Image)
 public:
  const Sprite* sprite = nullptr;  // none: a plain rectangle of `color`
  Color color;
  // Filled share from the left, 0..1 (a gauge's fill).
  float fillAmount = 1.f;
  // Whether presses on it stop at it (a panel over the in-run buttons).
  bool raycastTarget = true;
};

enum class TextAlign { Left, Center, Right };
template <>
struct EnumNames<TextAlign> {
  static constexpr std::pair<const char*, TextAlign> values[] = {
      {"left", TextAlign::Left}, {"center", TextAlign::Center}, {"right", TextAlign::Right}};
};

class Text : public Component {
  DD_COMPONENT(Text)
 public:
  std::string text;  // UTF-8; shaped Arabic is already in display order; "\n" breaks lines
  const Font* font = nullptr;
  int fontSize = 32;  // reference pixels
  Color color;
  TextAlign alignment = TextAlign::Center;
  bool shadow = false;
  bool wrap = false;  // lines wider than the label's rectangle break at spaces
  // The text shrinks (never grows) until what it draws lies inside the
  // label's rectangle: a number or caption that outgrows its plate stays on
  // it, in either language and font.
  bool fit = false;
};

// A scene binding of a button: a method of a component on an object. In a
// scene file {"target": "Path/To/Object", "component": "ClassName", "method":
// "Name"}, with "argument": "Path/To/Other" for a method that is given a
// scene object; the loader checks that the object carries the class, that
// the class lists the method, and that an argument is there exactly when the
// method takes one.
struct ButtonBinding {
  GameObject* target = nullptr;
  uint64_t targetId = 0;  // the target's id, so a destroyed target is skipped
  std::string component;
  std::string method;
  bool hasArgument = false;
  GameObject* argument = nullptr;

  static ButtonBinding To(GameObject& target, std::string component, std::string method);
};

template <>
struct FieldCodec<ButtonBinding> {
  static void Read(const Json& j, ButtonBinding& v, LoadContext& ctx);
  static void Copy(const ButtonBinding& s, ButtonBinding& d, const CloneMap& m);
  static Json Dump(const ButtonBinding& v);
};

// Clicked when the pointer goes down and up on it. Clicks are delivered in the
// update phase, before the per-frame hooks.
class Button : public Component {
  DD_COMPONENT(Button)
 public:
  bool interactable = true;
  std::vector<ButtonBinding> onClick;  // scene bindings, called first, in order
  // Desktop keys that press this button (Space for the jump button), while
  // no panel lies over it.
  std::vector<Key> shortcuts;

  void AddListener(std::function<void()> f) { listeners_.push_back(std::move(f)); }
  void RemoveAllListeners() { listeners_.clear(); }
  // Calls the bindings then the listeners; nothing when the object is
  // inactive, the button disabled or not interactable. Main thread, never
  // from inside a physics callback.
  void Click();

 private:
  std::vector<std::function<void()>> listeners_;
};

class Slider : public Component {
  DD_COMPONENT(Slider)
 public:
  float minValue = 0.f;
  float maxValue = 1.f;
  Image* fill = nullptr;  // its fillAmount follows the value

  float value() const { return value_; }
  void SetValue(float v);  // clamped to the range

 protected:
  void Start() override;  // the fill shows the scene's value from the first frame

 private:
  float value_ = 0.f;
};

// The button the topmost element under a canvas point belongs to (a button,
// or an image or label below one); nullptr when nothing is there, when an
// image that is no button's covers the point, or when that button is not
// active and interactable.
Button* ButtonAt(World& w, Vec2 canvasPoint);
// Whether a game-area screen point (input pixels, y up) lies on a shown
// button that would take a press there (ButtonAt finds one).
bool OnButton(World& w, Vec2 screen);
// Whether the primary pointer went down in this frame on such a button. A
// press that lands on a button belongs to the UI: the game's own readings of
// a press (a kick tap, a tap of the training, a swipe's start) leave it out.
// Any hook of the frame may ask; once the UI's events of the frame are
// delivered the answer stays what it was then, so a button that hides
// itself on a click in the frame of its press still owns that press.
bool PressedOnButton(World& w);
// The same for any part of the UI that stops presses: a button, or a panel
// (an image that is a press target) such as the pause screen or an end
// panel. The game's own readings of a press (a kick tap, the training's tap,
// a swipe's start) leave these out: a press on a panel is the panel's.
bool OnUi(World& w, Vec2 screen);
bool PressedOnUi(World& w);
// Queues a click on the button of the object at `path` for the next update
// phase; false if there is no such button.
bool QueueClick(World& w, const std::string& path);
// Tells `watcher` the path of each queued click as it is delivered, just
// before the click (a recording of the run); an empty one stops telling.
void WatchQueuedClicks(World& w, std::function<void(const std::string& path)> watcher);

}  // namespace dd
