#pragma once
// The game's clocks, its random source and the resumable per-frame routine.
#include <cstdint>

namespace dd {

// Read from any hook on the main thread. The world writes every member; the
// game may write `timeScale` only. Settings such as the target frame rate
// live in Application.
struct Time {
  float deltaTime = 0.f;           // scaled duration of this frame; inside a fixed step, the step's
  float unscaledDeltaTime = 0.f;   // real duration of this frame, clamped
  float fixedDeltaTime = 0.02f;    // scaled duration of one fixed step
  float timeScale = 1.f;           // 0 stops fixed steps and makes deltaTime 0
  double time = 0.0;               // scaled seconds since the process started
  double timeSinceLevelLoad = 0.0; // scaled seconds since the active scene was loaded
  double realtimeSinceStartup = 0.0;
  int64_t frameCount = 0;
  bool inFixedStep = false;
};

// One seeded source for every draw the game makes.
class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);
  // Uniform integer in [minInclusive, maxExclusive); returns minInclusive
  // when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // Uniform float in [minInclusive, maxInclusive].
  float Range(float minInclusive, float maxInclusive);
  float Value();  // in [0, 1]
  uint64_t Next();

 private:
  uint64_t s_[4]{};
};

class World;

// A routine resumed once per frame at the end of the frame, until Resume
// returns false. It belongs to the component that started it and ends with it.
class Routine {
 public:
  virtual ~Routine() = default;
  virtual bool Resume(World& world) = 0;
};

}  // namespace dd
