// Frame overhead of the bare engine: 1,000 objects, each with one component
// that works every frame and one that works every fixed step.
#include <benchmark/benchmark.h>

#include "platform/fields.h"
#include "platform/scene.h"
#include "support/test_world.h"

namespace dd {
namespace {

class Spinner : public Component {
  DD_COMPONENT(Spinner)
 public:
  float angle = 0.f;

 protected:
  void Update() override { angle += world().time().deltaTime; }
};
void Spinner::Describe(ClassBuilder<Spinner>& c) { c.Field("angle", &Spinner::angle); }

class Stepper : public Component {
  DD_COMPONENT(Stepper)
 public:
  int steps = 0;

 protected:
  void FixedUpdate() override { ++steps; }
};
void Stepper::Describe(ClassBuilder<Stepper>& c) { c.Field("steps", &Stepper::steps); }

void BM_EmptyEngineFrame(benchmark::State& state) {
  test::TestWorld tw;
  const int objects = static_cast<int>(state.range(0));
  for (int i = 0; i < objects; ++i) {
    GameObject& o = tw->CreateObject("Object" + std::to_string(i));
    o.AddComponent<Spinner>();
    o.AddComponent<Stepper>();
  }
  tw.Step(1);
  for (auto _ : state) {
    // 1/50 s frames: exactly one fixed step each, the common case at 60 fps.
    tw->Frame(0.02f);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EmptyEngineFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dd
