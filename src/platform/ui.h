#pragma once
// The user interface: a canvas at the 1280x720 reference size, scaled to the
// window height (wider screens widen it). Elements are objects below the
// canvas with a UIRect; positions are reference pixels, y up.
#include <functional>
#include <string>
#include <vector>

#include "render.h"
#include "scene.h"

namespace dd {

constexpr float kReferenceWidth = 1280.f;
constexpr float kReferenceHeight = 720.f;

class Canvas : public Component {
  DD_COMPONENT(Canvas)
 public:
  int sortingOrder = 0;
  // Reference units per screen pixel and the canvas size, for the current screen.
  static float Scale(const World& w);
  static Vec2 Size(const World& w);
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
  Rect CanvasRect() const;  // within the canvas
};

class Image : public Component {
  DD_COMPONENT(Image)
 public:
  const Sprite* sprite = nullptr;  // none: a plain rectangle of `color`
  Color color;
  // Filled share from the left, 0..1 (a gauge's fill).
  float fillAmount = 1.f;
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
};

// A scene binding of a button: a method of a component on an object.
struct ButtonBinding {
  std::string target;  // object path
  std::string component;
  std::string method;
  static void Describe(StructFields<ButtonBinding>& f) {
    f.Field("target", &ButtonBinding::target)
        .Field("component", &ButtonBinding::component)
        .Field("method", &ButtonBinding::method);
  }
};

// Clicked when the pointer goes down and up on it. Clicks are delivered in the
// update phase, before the per-frame hooks.
class Button : public Component {
  DD_COMPONENT(Button)
 public:
  bool interactable = true;
  std::vector<ButtonBinding> onClick;  // scene bindings, called first, in order

  void AddListener(std::function<void()> f) { listeners_.push_back(std::move(f)); }
  void RemoveAllListeners() { listeners_.clear(); }
  // Calls the bindings then the listeners, if active and interactable.
  void Click();

 protected:
  void Start() override;

 private:
  struct Bound {
    Component* component;
    std::string method;
  };
  std::vector<Bound> bound_;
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

 private:
  float value_ = 0.f;
};

// Finds the button under a canvas point, topmost first; nullptr if none.
Button* ButtonAt(World& w, Vec2 canvasPoint);
// The UI's event handling: pointer presses on buttons and queued clicks.
void DeliverUiEvents(World& w);
// Queues a click on the button of the object at `path` for the next update
// phase; false if there is no such button.
bool QueueClick(World& w, const std::string& path);

}  // namespace dd
