// Buttons as the player uses them: a press that goes down and comes up on the
// button, queued clicks from scripted input, and bindings from scene files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fields.h"
#include "platform/input.h"
#include "platform/ui.h"
#include "support/test_world.h"

namespace dd::test {

// A scene-bindable target that counts its calls.
class Clicker : public Component {
  // The macro declares Describe for this type, which is why it can be defined outside the class
  // below.
  DD_COMPONENT(Clicker)
 public:
  int hits = 0;
  // Optional: null means Hit only counts. A test that cares about order points it at its own
  // vector, which must outlive every call to Hit.
  std::vector<std::string>* journal = nullptr;
  void Hit() {
    ++hits;
    if (journal) journal->push_back("binding");
  }
};
// The string is the name that bindings look up, both through ButtonBinding::To and in scene JSON,
// so it must match the "Hit" spelled there.
void Clicker::Describe(ClassBuilder<Clicker>& c) { c.Method("Hit", &Clicker::Hit); }

namespace {

class ButtonTest : public ::testing::Test {
 protected:
  ButtonTest() {
    ComponentRegistry::Add<Clicker>();
    canvas = &tw->CreateObject("HUD");
    canvas->AddComponent<Canvas>();
  }

  // A 200x100 button in the middle of the 1280x720 canvas.
  Button& AddButton(const std::string& name, int* clicks) {
    GameObject& o = tw->CreateObject(name, canvas);
    UIRect& r = o.AddComponent<UIRect>();
    r.size = {200, 100};
    o.AddComponent<Image>();
    Button& b = o.AddComponent<Button>();
    // The listener keeps the bare pointer, so the counter must stay alive for as long as the
    // button can be clicked.
    b.AddListener([clicks] { ++*clicks; });
    return b;
  }

  // The step between the two events puts the press and the release in separate frames. Both points
  // are canvas pixels and may differ, which lets a test drag off the button or onto it.
  void Press(Vec2 down, Vec2 up) {
    tw.input().PointerDown(down);
    tw.Step();
    tw.input().PointerUp(up);
    tw.Step();
  }

  TestWorld tw;
  GameObject* canvas = nullptr;
  // The centred button covers x 540 to 740 and y 310 to 410, so kOnEdge lies 5 pixels inside its
  // far corner and kOff is well outside.
  const Vec2 kOn{640, 360}, kOnEdge{735, 405}, kOff{100, 100};
};

TEST_F(ButtonTest, ClicksOnlyWhenThePressGoesDownAndUpOnAnInteractableButton) {
  int clicks = 0;
  Button& b = AddButton("Play", &clicks);
  struct Case {
    const char* name;
    Vec2 down, up;
    bool interactable, active;
    int expected;
  };
  const Case cases[] = {
      {"down and up on it", kOn, kOnEdge, true, true, 1},
      {"released elsewhere", kOn, kOff, true, true, 0},
      {"pressed elsewhere, released on it", kOff, kOn, true, true, 0},
      {"not interactable", kOn, kOn, false, true, 0},
      {"inactive", kOn, kOn, true, false, 0},
  };
  // One button serves all the cases, so the counter and both flags are set afresh each time and no
  // case depends on the one before.
  for (const Case& k : cases) {
    clicks = 0;
    b.interactable = k.interactable;
    b.gameObject().SetActive(k.active);
    Press(k.down, k.up);
    EXPECT_EQ(clicks, k.expected) << k.name;
  }
}

TEST_F(ButtonTest, ATapWithinOneFrameClicksAndAPanelOnTopBlocksIt) {
  int clicks = 0;
  AddButton("Jump", &clicks);
  // Both events go in before the single step, unlike Press, so the frame sees the button go down
  // and up at once.
  tw.input().PointerDown(kOn);
  tw.input().PointerUp(kOn);
  tw.Step();
  EXPECT_EQ(clicks, 1);

  // A lose panel drawn over the in-run buttons takes the press...
  GameObject& panel = tw->CreateObject("PanelLose", canvas);
  // The panel is a later sibling of the button and fills the whole 1280x720 canvas, so kOn lies on
  // both.
  panel.AddComponent<UIRect>().size = {1280, 720};
  Image& shade = panel.AddComponent<Image>();
  Press(kOn, kOn);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(ButtonAt(tw.world(), kOn), nullptr);
  // ...unless it lets presses through.
  shade.raycastTarget = false;
  // The total is 2: one from the tap and one from this press, with nothing from the blocked press.
  Press(kOn, kOn);
  EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonTest, ALabelOnAButtonBelongsToIt) {
  int clicks = 0;
  Button& b = AddButton("Start", &clicks);
  // The label is a child of the button, unlike the panel in the previous test, so a hit on its
  // image counts as a hit on the parent button.
  GameObject& label = tw->CreateObject("Text", &b.gameObject());
  label.AddComponent<UIRect>().size = {200, 100};
  label.AddComponent<Image>();  // an icon over the button face
  EXPECT_EQ(ButtonAt(tw.world(), kOn), &b);
  Press(kOn, kOn);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, AShortcutKeyPressesAShownButtonOncePerPress) {
  int jumps = 0, pauses = 0;
  Button& jump = AddButton("Jump", &jumps);
  jump.shortcuts = {Key::Space};
  AddButton("Pause", &pauses);
  tw.input().KeyDown(Key::Space);
  tw.Step();
  tw.Step(3);  // held, not pressed again
  EXPECT_EQ(jumps, 1);
  EXPECT_EQ(pauses, 0);
  // Releasing the key first makes the next KeyDown a fresh press. Without it, the key would still
  // be held and the final check would pass even if hidden buttons took keys.
  tw.input().KeyUp(Key::Space);
  jump.gameObject().SetActive(false);
  tw.input().KeyDown(Key::Space);
  tw.Step();
  EXPECT_EQ(jumps, 1);  // a hidden button takes no keys
}

TEST_F(ButtonTest, QueuedClicksArriveInTheUpdatePhaseOfTheNextFrame) {
  int clicks = 0;
  Button& b = AddButton("Play", &clicks);
  EXPECT_FALSE(QueueClick(tw.world(), "HUD/Nothing"));
  EXPECT_FALSE(QueueClick(tw.world(), "HUD"));  // no button there
  ASSERT_TRUE(QueueClick(tw.world(), "HUD/Play"));
  // Queuing alone calls no listener; the count changes in the next step, and the step after that
  // shows the click is delivered once.
  EXPECT_EQ(clicks, 0);
  tw.Step();
  EXPECT_EQ(clicks, 1);
  tw.Step();
  EXPECT_EQ(clicks, 1);
  b.interactable = false;
  // Queuing still succeeds for a button that is not interactable, but the step delivers no click.
  ASSERT_TRUE(QueueClick(tw.world(), "HUD/Play"));
  tw.Step();
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, BindingsRunBeforeListenersAndADestroyedTargetIsSkipped) {
  std::vector<std::string> journal;
  int clicks = 0;
  Button& b = AddButton("Play", &clicks);
  // This listener is added before the binding, so the expected order cannot come from the order of
  // adding.
  b.AddListener([&] { journal.push_back("listener"); });
  GameObject& target = tw->CreateObject("Manager");
  Clicker& c = target.AddComponent<Clicker>();
  c.journal = &journal;
  b.onClick.push_back(ButtonBinding::To(target, "Clicker", "Hit"));
  b.Click();
  EXPECT_EQ(journal, (std::vector<std::string>{"binding", "listener"}));

  tw->Destroy(target);
  tw.Step();
  journal.clear();
  // The binding is still in onClick although its target is gone. Click passes over it and goes on
  // to the listeners.
  b.Click();  // must not reach the destroyed manager
  EXPECT_EQ(journal, (std::vector<std::string>{"listener"}));
}

class ButtonSceneTest : public ::testing::Test {
 protected:
  // The scenes directory has to be in the options before the world is built, so the world is held
  // by pointer and created here.
  ButtonSceneTest() {
    ComponentRegistry::Add<Clicker>();
    TestWorldOptions o;
    o.scenesDir = scenes.path();
    tw = std::make_unique<TestWorld>(o);
  }
  // The binding is raw JSON text spliced into the onClick array of HUD/Play, so it must be one
  // complete object. Row carries its own binding, whose "$Row/Target" path names the object inside
  // the template.
  void WriteScene(const std::string& binding) {
    scenes.Write("Menu.json", R"({
      "templates": [{"name": "Row", "children": [
        {"name": "Target", "components": [{"type": "Clicker"}]},
        {"name": "Go", "components": [{"type": "Button", "onClick": [
          {"target": "$Row/Target", "component": "Clicker", "method": "Hit"}]}]}]}],
      "objects": [
        {"name": "Manager", "components": [{"type": "Clicker"}]},
        {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
          {"name": "Play", "components": [{"type": "UIRect"}, {"type": "Button", "onClick": [)" +
                                binding + R"(]}]}]}]})");
  }
  // Declared before the world so that it is destroyed after it.
  TempDir scenes;
  std::unique_ptr<TestWorld> tw;
};

TEST_F(ButtonSceneTest, SceneBindingCallsTheNamedMethodAndTemplateCopiesCallTheirOwn) {
  WriteScene(R"({"target": "Manager", "component": "Clicker", "method": "Hit"})");
  World& w = tw->world();
  w.LoadSceneNow("Menu");
  ASSERT_TRUE(QueueClick(w, "HUD/Play"));
  tw->Step();
  EXPECT_EQ(w.FindByPath("Manager")->GetComponent<Clicker>()->hits, 1);

  // The copy's Go must call the copy's Target: that one ends with 1 hit while the template's own
  // stays at 0.
  GameObject& row = w.Instantiate(*w.FindTemplate("Row"));
  row.transform().Find("Go")->gameObject().GetComponent<Button>()->Click();
  EXPECT_EQ(row.transform().Find("Target")->gameObject().GetComponent<Clicker>()->hits, 1);
  EXPECT_EQ(w.FindByPath("$Row/Target")->GetComponent<Clicker>()->hits, 0);
}

TEST_F(ButtonSceneTest, ABindingToAMissingMethodOrComponentStopsTheLoadWithAMessage) {
  struct Case {
    std::string binding, message;
  };
  // Each case breaks one part of the binding: the method name, the component on the target, the
  // component type, the target path, or the method field left out.
  const Case cases[] = {
      {R"({"target": "Manager", "component": "Clicker", "method": "Nope"})", "Clicker has no method \"Nope\""},
      {R"({"target": "HUD", "component": "Clicker", "method": "Hit"})", "object \"HUD\" has no Clicker"},
      {R"({"target": "Manager", "component": "Ghost", "method": "Hit"})", "unknown component \"Ghost\""},
      {R"({"target": "Nowhere", "component": "Clicker", "method": "Hit"})", "dangling reference \"Nowhere\""},
      {R"({"target": "Manager", "component": "Clicker"})", "needs a \"method\" string"},
  };
  for (const Case& k : cases) {
    WriteScene(k.binding);
    try {
      tw->world().LoadSceneNow("Menu");
      ADD_FAILURE() << "loaded despite " << k.binding;
    } catch (const SceneError& e) {
      const std::string msg = e.what();
      EXPECT_NE(msg.find("scenes/Menu.json"), std::string::npos) << msg;
      // The message has to name the button that holds the binding, not just the target it failed
      // to reach.
      EXPECT_NE(msg.find("HUD/Play"), std::string::npos) << msg;
      EXPECT_NE(msg.find(k.message), std::string::npos) << msg;
    }
  }
}

}  // namespace
}  // namespace dd::test
