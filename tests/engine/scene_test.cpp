/*
 * Checks how scene files turn into running objects: references, templates and their copies, prefab
 * overrides, objects kept across a scene switch, and the refusal of broken files. The fixture
 * writes small JSON scenes into a temporary folder; a test opens a TestWorld on that folder, loads
 * a scene by name and looks its objects up by path. Probe components carry the fields the files
 * set and note their hooks in one static journal, which shows what ran and in what order. A
 * component type must be registered before a scene naming it is loaded, so tests that load A or B
 * add Keeper first.
 */
#include <gtest/gtest.h>

#include "probes.h"
#include "support/test_world.h"
#include "platform/fields.h"

namespace dd::test {
namespace {

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterProbes();
    // The journal is static and outlives each test's world, so entries of an earlier test would
    // otherwise show up in this one.
    Probe::Journal().clear();
    // Both A and B include this prefab, so switching from A to B brings in a second Keeper while
    // the first is still kept.
    dir.Write("prefabs/Keep.json", R"({"objects": [{"name": "Keeper", "components": [{"type": "Keeper"}]}]})");
    // Coin refers both into itself ($Coin, $Coin/Shine) and out of itself (Level), so a copy can
    // show which references move and which stay. Level in turn points at the template and at a
    // child that is switched off.
    dir.Write("A.json", R"({
      "include": ["prefabs/Keep"],
      "templates": [
        {"name": "Coin", "tag": "Coin", "position": [1, 2, 3],
         "components": [{"type": "Probe", "value": 4.5, "target": "$Coin/Shine", "peer": "$Coin/Shine",
                         "targets": ["$Coin", "Level"]}],
         "children": [{"name": "Shine", "position": [0, 1], "components": [{"type": "Probe"}]}]}
      ],
      "objects": [
        {"name": "Level", "tag": "LevelManager",
         "components": [{"type": "Probe", "target": "$Coin", "peer": "Level/Child"}],
         "children": [{"name": "Child", "active": false, "components": [{"type": "Probe", "value": 2}]}]}
      ]
    })");
    dir.Write("B.json", R"({"include": ["prefabs/Keep"], "objects": [{"name": "Other"}]})");
    // Ctl starts with value 1 and no target; L2 overrides both, so the tests can tell the prefab's
    // values from the scene's.
    dir.Write("prefabs/Level.json", R"({"objects": [{"name": "Level", "children": [
        {"name": "Ctl", "components": [{"type": "Probe", "value": 1}]}]}]})");
    dir.Write("L2.json", R"({"include": ["prefabs/Level"],
        "overrides": [{"object": "Level/Ctl", "type": "Probe", "value": 2, "target": "Level"}]})");
  }
  // The scenes are written at the top of this folder, so its path is what the tests hand to
  // TestWorldOptions::Scenes. As a fixture member it outlives the worlds the test bodies create.
  TempDir dir;
};

// Keeps its object across scene loads, as the game's managers do; a later
// copy removes itself.
class Keeper : public Component {
  DD_COMPONENT(Keeper)
 public:
  // Shared by every world in the process, so it must be null again before another world's Keeper
  // can take the place.
  static Keeper* instance;
  int frames = 0;

 protected:
  void Awake() override {
    // A second Keeper asks for its own object's destruction and returns before touching instance,
    // so the first one stays the kept one.
    if (instance) {
      world().Destroy(gameObject());
      return;
    }
    instance = this;
    world().DontDestroyOnLoad(gameObject());
  }
  void Update() override { ++frames; }
  void OnDestroy() override {
    // A duplicate's OnDestroy runs too; without this comparison it would clear the pointer to the
    // Keeper that is still alive.
    if (instance == this) instance = nullptr;
  }
};
Keeper* Keeper::instance = nullptr;
// Describes no fields, so a scene entry for Keeper gives nothing but its type.
void Keeper::Describe(ClassBuilder<Keeper>&) {}

// Gives its object a probe while it is being created, as the sound manager
// gives itself players.
class Adder : public Component {
  DD_COMPONENT(Adder)
 protected:
  // The added Probe wakes on the same object, so its journal entries carry that object's name.
  // Adder itself writes nothing to the journal.
  void Awake() override { gameObject().AddComponent<Probe>(); }
};
void Adder::Describe(ClassBuilder<Adder>&) {}

TEST_F(SceneTest, ComponentsAddedDuringCreationWaitToBeEnabledWithTheRest) {
  ComponentRegistry::Add<Adder>();
  dir.Write("Add.json", R"({"objects": [{"name": "A", "components": [{"type": "Adder"}]},
                                       {"name": "B", "components": [{"type": "Probe"}]}]})");
  TestWorld tw(TestWorldOptions::Scenes(dir.path()));
  tw->LoadSceneNow("Add");
  // B is there to show the order: had A's new probe been enabled as soon as it was added,
  // A.OnEnable would come before B.Awake. No Start is listed because no frame has been stepped.
  EXPECT_EQ(Probe::Journal(), (std::vector<std::string>{"A.Awake", "B.Awake", "A.OnEnable", "B.OnEnable"}));
}

TEST_F(SceneTest, LoadsObjectsTemplatesAndReferences) {
  ComponentRegistry::Add<Keeper>();
  TestWorld tw(TestWorldOptions::Scenes(dir.path()));
  tw->LoadSceneNow("A");
  EXPECT_EQ(tw->activeSceneName(), "A");
  GameObject* level = tw->FindWithTag("LevelManager");
  ASSERT_NE(level, nullptr);
  Probe* lp = level->GetComponent<Probe>();
  ASSERT_NE(lp->target, nullptr);
  // A plain reference to a template stays a reference to it; loading the scene makes no copy.
  EXPECT_TRUE(lp->target->isTemplate());
  EXPECT_EQ(lp->target->Path(), "$Coin");
  ASSERT_NE(lp->peer, nullptr);
  EXPECT_EQ(lp->peer->gameObject().Path(), "Level/Child");
  EXPECT_FLOAT_EQ(lp->peer->value, 2.f);
  // Probe notes the object's name, not its path, so the journal check below also covers this
  // inactive child: a hook run on it would read "Child." and fail the "Level." prefix.
  EXPECT_FALSE(lp->peer->gameObject().activeInHierarchy());
  // Templates never run.
  for (const auto& e : Probe::Journal()) EXPECT_EQ(e.rfind("Level.", 0), 0u) << e;
}

TEST_F(SceneTest, TemplateCopiesAreNamedRemappedAndIndependent) {
  ComponentRegistry::Add<Keeper>();
  TestWorld tw(TestWorldOptions::Scenes(dir.path()));
  tw->LoadSceneNow("A");
  GameObject* tmpl = tw->FindTemplate("Coin");
  ASSERT_NE(tmpl, nullptr);
  GameObject& a = tw->Instantiate(*tmpl);
  // The position given here replaces the template's (1, 2, 3), while the copy above keeps it.
  GameObject& b = tw->Instantiate(*tmpl, {50, 0, -158});
  EXPECT_EQ(a.name(), "Coin(Clone)");
  EXPECT_EQ(a.tag(), "Coin");
  EXPECT_EQ(a.transform().position(), Vec3(1, 2, 3));
  EXPECT_EQ(b.transform().position(), Vec3(50, 0, -158));
  // Shine keeps its local offset (0, 1, 0) under the copy's root: (50, 0, -158) plus that gives
  // (50, 1, -158).
  EXPECT_EQ(b.transform().Find("Shine")->position(), Vec3(50, 1, -158));
  Probe* pa = a.GetComponent<Probe>();
  EXPECT_FLOAT_EQ(pa->value, 4.5f);
  // References into the template now point into the copy; others stay.
  GameObject* shine = &a.transform().Find("Shine")->gameObject();
  EXPECT_EQ(pa->target, shine);
  EXPECT_EQ(pa->peer, shine->GetComponent<Probe>());
  ASSERT_EQ(pa->targets.size(), 2u);
  EXPECT_EQ(pa->targets[0], &a);
  // Level lies outside the template, so the copy's second entry still names the scene's one Level.
  EXPECT_EQ(pa->targets[1], tw->FindByPath("Level"));
  // A change to the copy leaves the template and the other copy alone.
  pa->value = 9.f;
  a.transform().SetPosition({0, 0, 0});
  EXPECT_FLOAT_EQ(tmpl->GetComponent<Probe>()->value, 4.5f);
  EXPECT_FLOAT_EQ(b.GetComponent<Probe>()->value, 4.5f);
  EXPECT_EQ(tmpl->transform().position(), Vec3(1, 2, 3));
  // A copy is created and enabled at once, and started before its next frame.
  Probe::Journal().clear();
  GameObject& c = tw->Instantiate(*tmpl);
  // The root wakes before its child; otherwise the first entry would be "Shine.Awake".
  EXPECT_EQ(Probe::Journal().front(), "Coin(Clone).Awake");
  tw.Step();
  // One step is enough for both Start and the first Update.
  EXPECT_EQ(c.GetComponent<Probe>()->updates, 1);
}

TEST_F(SceneTest, KeptObjectsSurviveASceneLoadAndLaterCopiesRemoveThemselves) {
  ComponentRegistry::Add<Keeper>();
  TestWorld tw(TestWorldOptions::Scenes(dir.path()));
  tw->LoadSceneNow("A");
  Keeper* first = Keeper::instance;
  ASSERT_NE(first, nullptr);
  tw.Step(3);
  // Unlike LoadSceneNow, this only asks for the switch, so A must still be the active scene on the
  // next line.
  tw->LoadScene("B");
  EXPECT_EQ(tw->activeSceneName(), "A");  // the switch waits for the end of the frame
  tw.Step();
  EXPECT_EQ(tw->activeSceneName(), "B");
  EXPECT_EQ(tw->FindByPath("Level"), nullptr);
  EXPECT_NE(tw->FindByPath("Other"), nullptr);
  tw.Step();
  EXPECT_EQ(Keeper::instance, first);
  // Three steps in A, one more at whose end the switch happens, and one in B: 3 + 1 + 1 = 5. A
  // Keeper replaced or paused by the load would have counted fewer.
  EXPECT_EQ(first->frames, 5);  // it ran in every frame, on both sides of the load
  int keepers = 0;
  // Counts by name, since instance alone would not reveal a leftover duplicate from B.
  for (GameObject* o : tw->Objects()) keepers += o->name() == "Keeper";
  EXPECT_EQ(keepers, 1);
}

TEST_F(SceneTest, AScenePrefabCanHaveItsFieldsOverridden) {
  TestWorld tw(TestWorldOptions::Scenes(dir.path()));
  tw->LoadSceneNow("L2");
  Probe* p = tw->FindByPath("Level/Ctl")->GetComponent<Probe>();
  EXPECT_FLOAT_EQ(p->value, 2.f);
  // The prefab never set target, so an override can fill in a field as well as replace one.
  EXPECT_EQ(p->target, tw->FindByPath("Level"));
}

// A scene can add to what its prefab brought: components and children on a
// prefab object (their references resolved like any other, either way across
// files), and hide it; field overrides still apply to what was added.
TEST_F(SceneTest, APrefabObjectCanBeGivenComponentsAndChildrenAndBeHidden) {
  // The overrides take three forms: one with "type" sets fields of an existing component, one with
  // "components" or "children" adds to the object, and one with "active" switches it. Kid is
  // created by the first entry and changed by the last. References run both ways, from the
  // prefab's Ctl to the scene's Extra and between Ctl and Kid.
  dir.Write("L3.json", R"({"include": ["prefabs/Level"],
      "overrides": [
        {"object": "Level/Ctl", "components": [{"type": "Probe", "value": 7, "target": "Extra", "peer": "Level/Ctl/Kid"}],
         "children": [{"name": "Kid", "components": [{"type": "Probe", "target": "Level/Ctl"}]}]},
        {"object": "Level", "active": false},
        {"object": "Level/Ctl/Kid", "type": "Probe", "value": 3}],
      "objects": [{"name": "Extra"}]})");
  TestWorld tw(TestWorldOptions::Scenes(dir.path()));
  tw->LoadSceneNow("L3");
  GameObject* ctl = tw->FindByPath("Level/Ctl");
  ASSERT_NE(ctl, nullptr);
  const auto probes = ctl->GetComponents<Probe>();
  // Added components come after the prefab's own, which the indexes below rely on: [0] is the
  // prefab's with value 1, [1] the scene's with value 7.
  ASSERT_EQ(probes.size(), 2u);
  EXPECT_FLOAT_EQ(probes[0]->value, 1.f) << "the prefab's own component is untouched";
  EXPECT_FLOAT_EQ(probes[1]->value, 7.f);
  EXPECT_EQ(probes[1]->target, tw->FindByPath("Extra"));
  GameObject* kid = tw->FindByPath("Level/Ctl/Kid");
  ASSERT_NE(kid, nullptr);
  EXPECT_EQ(probes[1]->peer, kid->GetComponent<Probe>());
  EXPECT_EQ(kid->GetComponent<Probe>()->target, ctl);
  EXPECT_FLOAT_EQ(kid->GetComponent<Probe>()->value, 3.f);
  EXPECT_FALSE(tw->FindByPath("Level")->activeSelf());
  // Kid is not switched off itself; it is inactive because Level, two levels up, is. FindByPath
  // finds objects that are switched off all the same.
  EXPECT_FALSE(kid->activeInHierarchy());
}

// A copy of a template written straight into a scene file ("copyOf"): it is
// the template as its fields left it (references inside it mapped into the
// copy, others kept), placed where its entry says, named as a copy unless
// its entry names it, and the scene may add to it, name it and override it
// like any object of its own. The template stays as it was.
TEST_F(SceneTest, ATemplateCopiedStraightIntoASceneIsACopyOfItsOwn) {
  ComponentRegistry::Add<Keeper>();
  // The literal needs the j delimiter because "Coin(Clone)" contains a closing parenthesis
  // followed by a quote, which would end a plain raw string early.
  dir.Write("C.json", R"j({"include": ["prefabs/CoinTemplate"],
      "objects": [
        {"copyOf": "$Coin", "position": [10, 0, -158]},
        {"name": "Bonus", "copyOf": "$Coin", "tag": "Untagged",
         "components": [{"type": "Probe", "value": 8, "target": "Bonus/Shine"}],
         "children": [{"name": "Spark"}]},
        {"name": "Reader", "components": [{"type": "Probe", "target": "Bonus/Shine", "peer": "Coin(Clone)"}]}],
      "overrides": [
        {"object": "Level", "children": [{"name": "Inner", "copyOf": "$Coin", "position": [0, 5]}]},
        {"object": "Coin(Clone)/Shine", "type": "Probe", "value": 6}]})j");
  // The template comes from an included file, so copyOf is also checked across files. Level sits
  // at x = 100 so that a child's local and world positions differ.
  dir.Write("prefabs/CoinTemplate.json", R"({
      "templates": [
        {"name": "Coin", "tag": "Coin", "position": [1, 2, 3],
         "components": [{"type": "Probe", "value": 4.5, "target": "$Coin/Shine", "peer": "$Coin/Shine",
                         "targets": ["$Coin", "Level"]}],
         "children": [{"name": "Shine", "position": [0, 1], "components": [{"type": "Probe"}]}]}],
      "objects": [{"name": "Level", "position": [100, 0, 0]}]})");
  TestWorld tw(TestWorldOptions::Scenes(dir.path()));
  tw->LoadSceneNow("C");

  GameObject* plain = tw->FindByPath("Coin(Clone)");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->tag(), "Coin");
  EXPECT_EQ(plain->transform().position(), Vec3(10, 0, -158));
  const Probe* p = plain->GetComponent<Probe>();
  ASSERT_NE(p, nullptr);
  EXPECT_FLOAT_EQ(p->value, 4.5f);
  GameObject* shine = tw->FindByPath("Coin(Clone)/Shine");
  ASSERT_NE(shine, nullptr);
  EXPECT_EQ(p->target, shine) << "a reference into the template points into the copy";
  EXPECT_EQ(p->peer, shine->GetComponent<Probe>());
  EXPECT_FLOAT_EQ(shine->GetComponent<Probe>()->value, 6.f) << "what was copied is overridden like the scene's own";
  ASSERT_EQ(p->targets.size(), 2u);
  EXPECT_EQ(p->targets[0], plain);
  EXPECT_EQ(p->targets[1], tw->FindByPath("Level")) << "a reference out of the template stays";

  GameObject* bonus = tw->FindByPath("Bonus");
  ASSERT_NE(bonus, nullptr);
  EXPECT_EQ(bonus->tag(), "Untagged") << "the entry's own tag wins";
  EXPECT_EQ(bonus->transform().position(), Vec3(1, 2, 3)) << "no place of its own: the template's";
  const auto probes = bonus->GetComponents<Probe>();
  ASSERT_EQ(probes.size(), 2u);
  EXPECT_FLOAT_EQ(probes[0]->value, 4.5f) << "the copied component first";
  EXPECT_FLOAT_EQ(probes[1]->value, 8.f) << "its own, after the copied one";
  EXPECT_EQ(probes[1]->target, tw->FindByPath("Bonus/Shine"));
  EXPECT_NE(tw->FindByPath("Bonus/Spark"), nullptr);
  EXPECT_EQ(tw->FindByPath("Reader")->GetComponent<Probe>()->target, tw->FindByPath("Bonus/Shine"));
  // An unnamed copy can be referred to by its default name, like any other object of the scene.
  EXPECT_EQ(tw->FindByPath("Reader")->GetComponent<Probe>()->peer, p);

  GameObject* inner = tw->FindByPath("Level/Inner");
  ASSERT_NE(inner, nullptr);
  // The entry's position is local to its parent: Level at (100, 0, 0) plus (0, 5, 0).
  EXPECT_EQ(inner->transform().position(), Vec3(100, 5, 0));
  EXPECT_EQ(inner->GetComponent<Probe>()->target, tw->FindByPath("Level/Inner/Shine"));

  const GameObject* tmpl = tw->FindTemplate("Coin");
  EXPECT_FLOAT_EQ(tmpl->GetComponent<Probe>()->value, 4.5f);
  // The override that set the plain copy's Shine to 6 must reach neither the template's Shine nor
  // Bonus's; both keep the default 0.
  EXPECT_FLOAT_EQ(tw->FindByPath("$Coin/Shine")->GetComponent<Probe>()->value, 0.f);
  EXPECT_FLOAT_EQ(tw->FindByPath("Bonus/Shine")->GetComponent<Probe>()->value, 0.f);
  EXPECT_EQ(tmpl->GetComponent<Probe>()->target, tw->FindByPath("$Coin/Shine"));
  // The copies run as scene objects do; the template does not.
  tw.Step();
  EXPECT_EQ(p->updates, 1);
  EXPECT_EQ(probes[0]->updates, 1);
  EXPECT_EQ(tmpl->GetComponent<Probe>()->updates, 0);
}

// An animation event calls a method of its object by name: one that no
// component there describes stops the load, naming the state and the method.
TEST_F(SceneTest, AnAnimationEventCallingAnUndescribedMethodStopsTheLoad) {
  struct Case {
    const char* method;
    const char* message;  // "" when the scene loads
  };
  // "Tok" is a near miss of Tock, and "Awake" is a method Probe really has but does not describe:
  // existing in C++ is not enough to be called by an event.
  const Case cases[] = {
      {"Tick", ""},
      {"Tok", "\"Spin\": the event at frame 1 calls \"Tok\", which no component of this object describes"},
      {"Awake", "calls \"Awake\", which no component of this object describes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    dir.Write("E.json", std::string(R"({"objects": [{"name": "Wheel", "components": [
        {"type": "Probe"},
        {"type": "Animator", "states": [{"name": "Spin", "fps": 10, "events": [{"frame": 1, "method": ")") +
                            c.method + R"("}]}]}]}]})");
    TestWorld tw(TestWorldOptions::Scenes(dir.path()));
    // Stays empty when the load succeeds, which is what the case with an empty message expects.
    std::string error;
    try {
      tw->LoadSceneNow("E");
    } catch (const SceneError& e) {
      error = e.what();
    }
    if (*c.message == 0) {
      EXPECT_EQ(error, "");
      // At 10 frames a second a frame lasts 0.1 s, so three steps of 0.1 s carry the animation
      // past the event at frame 1.
      tw.Step(3, 0.1f);
      EXPECT_GE(tw->FindByPath("Wheel")->GetComponent<Probe>()->ticks, 1) << "the event is heard";
    } else {
      EXPECT_NE(error.find("scenes/E.json: Wheel: "), std::string::npos) << error;
      EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
  }
}

TEST_F(SceneTest, BrokenFilesStopWithFileObjectAndFault) {
  ComponentRegistry::Add<Keeper>();
  struct Case {
    const char* text;
    const char* message;
  };
  // Each message is the start of the expected error. Faults in an override name the scene holding
  // the override, not the prefab that brought the object; a missing include names the prefab's own
  // file. A template's path begins with "$", and an entry without a name appears as "?". 1E400
  // lies beyond the largest double, about 1.8E308, so it fails as bad JSON before any field is
  // read.
  const Case cases[] = {
      {R"({"objects": [)", "scenes/Bad.json: bad JSON"},
      // Well-formed but past what a double holds.
      {R"({"objects": [{"name": "P", "position": [1E400, 0]}]})", "scenes/Bad.json: bad JSON"},
      {R"({"objects": [{"name": "Hud", "children": [{"name": "Score", "components": [{"type": "Nope"}]}]}]})",
       "scenes/Bad.json: Hud/Score: unknown component \"Nope\""},
      {R"({"objects": [{"name": "P", "components": [{"type": "Probe", "speed": 3}]}]})",
       "scenes/Bad.json: P: unknown field \"speed\" of Probe"},
      {R"({"objects": [{"name": "P", "components": [{"type": "Probe", "value": "fast"}]}]})",
       "scenes/Bad.json: P: Probe.value: expected a number"},
      {R"({"objects": [{"name": "P", "components": [{"type": "Probe", "target": "Nowhere/Thing"}]}]})",
       "scenes/Bad.json: P: Probe.target: dangling reference \"Nowhere/Thing\""},
      {R"({"objects": [{"name": "P", "components": [{"type": "Probe", "peer": "Q"}]}, {"name": "Q"}]})",
       "scenes/Bad.json: P: Probe.peer: object \"Q\" has no Probe"},
      {R"({"objects": [{"name": "P", "colour": 1}]})", "scenes/Bad.json: P: unknown member \"colour\""},
      {R"({"include": ["prefabs/Missing"], "objects": []})", "scenes/prefabs/Missing.json: prefab file not found"},
      {R"({"include": ["prefabs/Level"], "overrides": [{"object": "Level/Ctl", "type": "Probe", "valu": 2}]})",
       "scenes/Bad.json: Level/Ctl: unknown field \"valu\" of Probe"},
      {R"({"include": ["prefabs/Level"], "overrides": [{"object": "Level/None", "type": "Probe"}]})",
       "scenes/Bad.json: Level/None: override of a missing object"},
      {R"({"include": ["prefabs/Level"], "overrides": [{"object": "Level/Ctl", "colour": 2}]})",
       "scenes/Bad.json: Level/Ctl: unknown member \"colour\" of an override"},
      {R"({"include": ["prefabs/Level"], "overrides": [{"object": "Level/Ctl", "active": 1}]})",
       "scenes/Bad.json: Level/Ctl: active: expected true or false"},
      {R"({"include": ["prefabs/Level"], "overrides": [{"object": "Level", "children": [{"name": "K",
          "components": [{"type": "Nope"}]}]}]})",
       "scenes/Bad.json: Level/K: unknown component \"Nope\""},
      {R"({"objects": [{"name": "P", "copyOf": "$Ghost"}]})", "scenes/Bad.json: P: copyOf: no template \"$Ghost\""},
      {R"({"objects": [{"copyOf": "Level"}]})", "scenes/Bad.json: ?: copyOf: expected a template's name, as \"$Name\""},
      {R"({"templates": [{"name": "T"}, {"name": "U", "children": [{"name": "V", "copyOf": "$T"}]}], "objects": []})",
       "scenes/Bad.json: $U/V: copyOf: a template cannot be a copy of another"},
  };
  for (const Case& c : cases) {
    dir.Write("Bad.json", c.text);
    TestWorld tw(TestWorldOptions::Scenes(dir.path()));
    // A working scene is loaded first so there is something the failed load could damage; the
    // journal is then cleared so that A's own hooks don't count as the broken scene's.
    tw->LoadSceneNow("A");
    Probe::Journal().clear();
    try {
      tw->LoadSceneNow("Bad");
      // Records a failure without leaving the test, so the remaining cases still run.
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const SceneError& e) {
      // rfind with position 0 matches only at the very start, so the file and object must come
      // first; whatever follows the expected text is not compared.
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
    // Nothing of the broken scene ran and the old scene is untouched.
    EXPECT_TRUE(Probe::Journal().empty());
    EXPECT_EQ(tw->activeSceneName(), "A");
    EXPECT_NE(tw->FindByPath("Level"), nullptr);
  }
  TestWorld tw(TestWorldOptions::Scenes(dir.path()));
  // A scene name with no file behind it raises the same SceneError as a broken file.
  EXPECT_THROW(tw->LoadSceneNow("NoSuchScene"), SceneError);
}

}  // namespace
}  // namespace dd::test
