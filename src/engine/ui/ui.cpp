/*
 * Lays out UI rectangles, finds what lies under a point and turns presses, shortcut keys and
 * queued paths into button clicks. Hit testing walks UiDrawOrder backwards, so what is drawn last
 * is hit first, and works in canvas units, to which screen positions are converted beforehand.
 * DeliverUiEvents runs once a frame and keeps its memory in the World's UiEventState; PressedOnUi
 * and PressedOnButton read the answers it stored there. The clicks all end in Button::Click, which
 * calls the bindings loaded from scene data and then the listeners.
 */
#include "platform/fields.h"
#include "platform/ui.h"

#include <algorithm>
#include <unordered_map>

#include "platform/input.h"
#include "engine/ui/ui_events.h"
#include "engine/ui/ui_order.h"
#include "engine/scene/world_access.h"
#include "platform/log.h"

namespace dd {

// ---------------------------------------------------------------- Describe

void Canvas::Describe(ClassBuilder<Canvas>& c) { c.Field("sortingOrder", &Canvas::sortingOrder); }

void UIRect::Describe(ClassBuilder<UIRect>& c) {
  c.Field("anchor", &UIRect::anchor)
      .Field("position", &UIRect::position)
      .Field("size", &UIRect::size)
      .Field("pivot", &UIRect::pivot);
}

void Image::Describe(ClassBuilder<Image>& c) {
  c.Field("sprite", &Image::sprite)
      .Field("color", &Image::color)
      .Field("fillAmount", &Image::fillAmount)
      .Field("raycastTarget", &Image::raycastTarget);
}

void Text::Describe(ClassBuilder<Text>& c) {
  c.Field("text", &Text::text)
      .Field("font", &Text::font)
      .Field("fontSize", &Text::fontSize)
      .Field("color", &Text::color)
      .Field("alignment", &Text::alignment)
      .Field("shadow", &Text::shadow)
      .Field("wrap", &Text::wrap)
      .Field("fit", &Text::fit);
}

void Button::Describe(ClassBuilder<Button>& c) {
  c.Field("interactable", &Button::interactable)
      .Field("onClick", &Button::onClick)
      .Field("shortcuts", &Button::shortcuts);
}

void Slider::Describe(ClassBuilder<Slider>& c) {
  // "value" is bound straight to value_, so a loaded number skips SetValue's clamping until Start
  // runs.
  c.Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("value", &Slider::value_)
      .Field("fill", &Slider::fill);
}

// ---------------------------------------------------------------- canvas and layout

float Canvas::Scale(World& w) {
  // Canvas height is fixed at kReferenceHeight and only the width varies with the screen's shape.
  // A height of 0 gives scale 1, which keeps the divisions by Scale valid.
  const int h = w.screen().height;
  return h > 0 ? static_cast<float>(h) / kReferenceHeight : 1.f;
}

Vec2 Canvas::Size(World& w) {
  return {static_cast<float>(w.screen().width) / Scale(w), kReferenceHeight};
}

Vec2 Canvas::ScreenToCanvas(World& w, Vec2 screen) { return screen * (1.f / Scale(w)); }

// Works up the parents recursively. The parent's rectangle counts only if the parent has a UIRect
// and is not itself a canvas; otherwise the whole canvas is the frame. With a parent at x 0 and
// 100 wide, anchor 0.5, position 10, pivot 0.5 and width 40, the left edge is 0 + 50 + 10 - 20 =
// 40.
UIRect::Rect UIRect::CanvasRect() const {
  Rect parent{0.f, 0.f, 0.f, 0.f};
  const Transform* up = transform().parent();
  const UIRect* parentRect = up ? up->gameObject().GetComponent<UIRect>() : nullptr;
  if (parentRect && !up->gameObject().GetComponent<Canvas>()) {
    parent = parentRect->CanvasRect();
  } else {
    const Vec2 size = Canvas::Size(world());
    parent = {0.f, 0.f, size.x, size.y};
  }
  return {parent.x + anchor.x * parent.w + position.x - pivot.x * size.x,
          parent.y + anchor.y * parent.h + position.y - pivot.y * size.y, size.x, size.y};
}

// ---------------------------------------------------------------- button

ButtonBinding ButtonBinding::To(GameObject& target, std::string component, std::string method) {
  ButtonBinding b;
  b.target = &target;
  // The id is kept beside the pointer so that Click can ask whether the target still lives before
  // following the pointer.
  b.targetId = target.id();
  b.component = std::move(component);
  b.method = std::move(method);
  return b;
}

namespace {
// Gives the first component whose class name matches exactly, or nullptr; the object keeps
// ownership.
Component* FindByClassName(const GameObject& o, const std::string& className) {
  for (const auto& c : o.components())
    if (c->Class().name == className) return c.get();
  return nullptr;
}

std::string MemberString(const Json& j, const char* key, LoadContext& ctx) {
  if (!j.contains(key) || !j[key].is_string()) ctx.Fail(std::string("a button binding needs a \"") + key + "\" string");
  return j[key].get<std::string>();
}
}  // namespace

void FieldCodec<ButtonBinding>::Read(const Json& j, ButtonBinding& v, LoadContext& ctx) {
  if (!j.is_object()) ctx.Fail("expected {\"target\", \"component\", \"method\"}");
  for (const auto& [key, value] : j.items())
    if (key != "target" && key != "component" && key != "method" && key != "argument") FailUnknownMember(ctx, key);
  const std::string path = MemberString(j, "target", ctx);
  v.component = MemberString(j, "component", ctx);
  v.method = MemberString(j, "method", ctx);
  v.target = ctx.ResolveObject(path);
  v.targetId = v.target ? v.target->id() : 0;
  const ClassInfo* info = ComponentRegistry::Find(v.component);
  if (!info) ctx.Fail("unknown component \"" + v.component + "\"");
  if (!v.target || !FindByClassName(*v.target, v.component))
    ctx.Fail("object \"" + path + "\" has no " + v.component);
  const ClassInfo::Method* m = info->FindMethod(v.method);
  if (!m) ctx.Fail(v.component + " has no method \"" + v.method + "\"");
  v.hasArgument = j.contains("argument");
  // Both directions are errors: an argument for a method that takes none, and a missing one for a
  // method that needs it.
  if (v.hasArgument != static_cast<bool>(m->callWith))
    ctx.Fail(v.component + "." + v.method + (m->callWith ? " needs" : " takes no") + " \"argument\" object");
  if (v.hasArgument) {
    const std::string argument = MemberString(j, "argument", ctx);
    v.argument = ctx.ResolveObject(argument);
    if (!v.argument) ctx.Fail("no object \"" + argument + "\" for the argument of " + v.method);
  }
}

void FieldCodec<ButtonBinding>::Copy(const ButtonBinding& s, ButtonBinding& d, const CloneMap& m) {
  d = s;
  d.target = m.Map(s.target);
  // When the mapped pointer is unchanged, the id copied from the source stands and the target is
  // not followed, as it may be gone by now.
  if (d.target != s.target) d.targetId = d.target ? d.target->id() : 0;
  d.argument = m.Map(s.argument);
}

Json FieldCodec<ButtonBinding>::Dump(const ButtonBinding& v) {
  Json j = Json::object({{"target", ObjectRefText(v.target)}, {"component", v.component}, {"method", v.method}});
  // Written only when present, since Read refuses an argument on a method that takes none.
  if (v.hasArgument) j["argument"] = ObjectRefText(v.argument);
  return j;
}

void Button::Click() {
  if (!isActiveAndEnabled() || !interactable) return;
  World& w = world();
  // Copies: a handler may change this button's bindings or listeners.
  const std::vector<ButtonBinding> bindings = onClick;
  for (const ButtonBinding& b : bindings) {
    // A target destroyed since the scene loaded (a second copy of a kept
    // manager, say) is skipped rather than called.
    if (!b.target || !w.IsAlive(b.targetId)) {
      Log("button " + gameObject().Path() + ": target of " + b.component + "." + b.method + " is gone");
      continue;
    }
    // Looked up by name at each click, so a component that has since left the object is logged
    // instead of called.
    Component* c = FindByClassName(*b.target, b.component);
    const bool called = c && (b.hasArgument ? c->CallMethod(b.method, b.argument) : c->CallMethod(b.method));
    if (!called)
      Log("button " + gameObject().Path() + ": cannot call " + b.component + "." + b.method);
  }
  // Copied after the bindings have run, so a listener that a binding adds to this button is
  // already called for this click.
  const auto listeners = listeners_;
  for (const auto& f : listeners) f();
}

// ---------------------------------------------------------------- slider

void Slider::SetValue(float v) {
  // std::clamp needs its bounds in order, hence the min and max. With a range of 0 to 200, 50
  // fills 0.25 and 250 is held at 200 and fills 1; an empty or reversed range shows a full bar.
  value_ = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
  if (fill) fill->fillAmount = maxValue > minValue ? (value_ - minValue) / (maxValue - minValue) : 1.f;
}

// Brings the loaded value into range and sets the fill to match it.
void Slider::Start() { SetValue(value_); }

// ---------------------------------------------------------------- hit testing

namespace {

// Canvases in drawing order (sortingOrder, then creation order).
std::vector<Canvas*> CanvasesInOrder(World& w) {
  std::vector<Canvas*> out;
  for (GameObject* o : w.Objects())
    if (auto* c = o->GetComponent<Canvas>(); c && c->isActiveAndEnabled()) out.push_back(c);
  // The sort must be stable: canvases with equal sortingOrder keep their order from w.Objects().
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return out;
}

// Objects of a canvas in drawing order: parents before children, siblings in
// hierarchy order; inactive branches and nested canvases left out.
void CollectDrawn(GameObject& o, bool isRoot, std::vector<GameObject*>& out) {
  if (!o.activeInHierarchy() || o.isDestroying()) return;
  // A nested canvas has its own turn in CanvasesInOrder; going into it here would list its objects
  // twice.
  if (!isRoot && o.GetComponent<Canvas>()) return;
  out.push_back(&o);
  for (Transform* c : o.transform().children()) CollectDrawn(c->gameObject(), false, out);
}

// Climbs from the object to the nearest active button, so a press on a button's label or icon
// counts for the button. The canvas is the last object tried.
Button* OwningButton(GameObject& o) {
  for (GameObject* g = &o; g; g = g->transform().parent() ? &g->transform().parent()->gameObject() : nullptr) {
    if (auto* b = g->GetComponent<Button>(); b && b->isActiveAndEnabled()) return b;
    if (g->GetComponent<Canvas>()) break;
  }
  return nullptr;
}

}  // namespace

std::vector<GameObject*> UiDrawOrder(World& w) {
  std::vector<GameObject*> out;
  for (Canvas* c : CanvasesInOrder(w)) CollectDrawn(c->gameObject(), true, out);
  return out;
}

namespace {

// The topmost element at a canvas point that stops presses (a button, or an
// image that is a press target), or nullptr.
GameObject* StopperAt(World& w, Vec2 p) {
  const std::vector<GameObject*> drawn = UiDrawOrder(w);
  for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
    GameObject& o = **it;
    const UIRect* r = o.GetComponent<UIRect>();
    if (!r || !r->isActiveAndEnabled() || !r->CanvasRect().Contains(p)) continue;
    Button* own = o.GetComponent<Button>();
    const Image* img = o.GetComponent<Image>();
    // interactable is not asked here: a button that is switched off still stops the press from
    // reaching what lies beneath.
    const bool blocks = (own && own->isActiveAndEnabled()) || (img && img->isActiveAndEnabled() && img->raycastTarget);
    if (blocks) return &o;
  }
  return nullptr;
}

// A panel (an image that stops presses and belongs to no button) lies over
// the middle of the button: a pointer could not press it, nor may its keys.
bool UnderAPanel(World& w, Button& b) {
  const UIRect* r = b.gameObject().GetComponent<UIRect>();
  // Without a rectangle there is no middle to test, so the button counts as uncovered.
  if (!r) return false;
  const UIRect::Rect at = r->CanvasRect();
  GameObject* top = StopperAt(w, {at.x + at.w / 2.f, at.y + at.h / 2.f});
  // If the topmost element belongs to a button, this one or another, it is no panel.
  return top && !OwningButton(*top);
}

}  // namespace

// Only the topmost stopper is considered: if its button is not interactable the answer is nullptr,
// not a button further down.
Button* ButtonAt(World& w, Vec2 p) {
  GameObject* top = StopperAt(w, p);
  Button* b = top ? OwningButton(*top) : nullptr;
  return b && b->interactable ? b : nullptr;
}

bool OnButton(World& w, Vec2 screen) { return ButtonAt(w, Canvas::ScreenToCanvas(w, screen)) != nullptr; }

bool OnUi(World& w, Vec2 screen) { return StopperAt(w, Canvas::ScreenToCanvas(w, screen)) != nullptr; }

bool PressedOnUi(World& w) {
  const Input& in = w.input();
  if (!in.GetMouseButtonDown(0)) return false;
  const UiEventState& s = WorldAccess::UiEvents(w);
  // Once DeliverUiEvents has handled this frame's press, its stored answer holds, because a click
  // may have hidden the element since. Before that, the point is tested directly.
  if (s.pressFrame == w.frame()) return s.pressOnUi;
  return OnUi(w, in.mousePosition());
}

bool PressedOnButton(World& w) {
  const Input& in = w.input();
  if (!in.GetMouseButtonDown(0)) return false;
  const UiEventState& s = WorldAccess::UiEvents(w);
  if (s.pressFrame == w.frame()) return s.pressOnButton;
  return OnButton(w, in.mousePosition());
}

// ---------------------------------------------------------------- events

void WatchQueuedClicks(World& w, std::function<void(const std::string& path)> watcher) {
  // Replaces the previous watcher; an empty function turns watching off.
  WorldAccess::UiEvents(w).clickWatcher = std::move(watcher);
}

// True means the click was queued, not that it will take effect: the path is looked up again on
// delivery, and Click ignores a button that is inactive or not interactable.
bool QueueClick(World& w, const std::string& path) {
  GameObject* o = w.FindByPath(path);
  if (!o || !o->GetComponent<Button>()) return false;
  WorldAccess::UiEvents(w).queued.push_back(path);
  return true;
}

void DeliverUiEvents(World& w) {
  UiEventState& s = WorldAccess::UiEvents(w);

  const Input& in = w.input();
  // The press is handled before the release, so both arriving in one frame still make a click.
  if (in.GetMouseButtonDown(0)) {
    Button* b = ButtonAt(w, Canvas::ScreenToCanvas(w, in.mousePosition()));
    s.pressed = b;
    s.pressedId = b ? b->gameObject().id() : 0;
    s.pressFrame = w.frame();
    s.pressOnButton = b != nullptr;
    s.pressOnUi = OnUi(w, in.mousePosition());
  }
  if (in.GetMouseButtonUp(0)) {
    Button* b = ButtonAt(w, Canvas::ScreenToCanvas(w, in.mousePosition()));
    // The pointer is compared, never followed: the pressed button may be gone.
    const bool same = b && b == s.pressed && b->gameObject().id() == s.pressedId && w.IsAlive(s.pressedId);
    // Forgotten before Click runs, and also when the release lands elsewhere, so one press gives
    // at most one click.
    s.pressed = nullptr;
    s.pressedId = 0;
    if (same) b->Click();
  }

  // Keys that press buttons, as a desktop player expects of the on-screen
  // ones; a button behind a panel (the pause screen, an end panel) takes
  // neither presses nor keys.
  bool anyKey = false;
  for (int k = 0; k < static_cast<int>(Key::Count); ++k) anyKey |= in.GetKeyDown(static_cast<Key>(k));
  // UnderAPanel builds the whole draw order for each button it tests, so the scan is left out on
  // frames without a new key.
  if (anyKey) {
    // Gathered first and clicked afterwards, so a handler that opens a panel or adds objects
    // cannot disturb the scan or change which buttons this key press reaches.
    std::vector<Button*> pressed;
    for (GameObject* o : w.Objects()) {
      Button* b = o->GetComponent<Button>();
      if (!b || !b->isActiveAndEnabled() || b->shortcuts.empty() || UnderAPanel(w, *b)) continue;
      for (Key k : b->shortcuts)
        if (in.GetKeyDown(k)) {
          pressed.push_back(b);
          // Two of a button's shortcuts going down together still click it once.
          break;
        }
    }
    for (Button* b : pressed) b->Click();
  }

  std::vector<std::string> queued;
  // Emptied before delivery: a click queued by a handler waits for the next call, and the list
  // being walked does not change.
  queued.swap(s.queued);
  for (const std::string& path : queued) {
    // Told before the lookup, so the watcher also hears of paths whose object has since gone.
    if (s.clickWatcher) s.clickWatcher(path);
    GameObject* o = w.FindByPath(path);
    Button* b = o ? o->GetComponent<Button>() : nullptr;
    if (b) b->Click();
  }
}

}  // namespace dd
