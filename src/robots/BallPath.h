#pragma once
// Where a kicked ball goes, as the autoplay pictures it before the kick: its
// flight off the foot step by physics step (gravity, the air's drag, its
// spin), its bounces and roll along the ground (the ground's grip turns a
// sliding ball into a rolling one, and a rolling ball slows as its spin
// dies), what it runs into on the way, and where the runner, running on,
// has it at his feet again. A kick that clears the obstacle in front can
// still lose the ball: it may come to rest against the face of the next
// block, or blow up a barrel with the runner inside the blast. Coins over
// the track are counted as the ball passes through them, for a kick aimed
// at a row of them.
//
// Plain arithmetic on a picture of the ball and the track: no world, no
// engine state; the autoplay fills it in. Any thread.
#include <cstddef>
#include <limits>
#include <vector>

namespace dd {

class BallPath {
 public:
  // The ball as the kick leaves it, in world units and seconds.
  struct Ball {
    float x = 0.f, y = 0.f;
    float vx = 0.f, vy = 0.f;
    float spin = 0.f;        // radians a second, counter-clockwise
    float radius = 1.2f;
    float gravity = -39.24f;  // the world's, times the ball's own scale
    float drag = 0.f, angularDrag = 0.f;
    float bounciness = 0.f, friction = 0.f;
    // Seconds the ball stays "kicked": a kicked ball that meets a block
    // stops dead at its face.
    float kickedFor = 1.f;
    float step = 0.02f;  // one physics step
    // Seconds pictured at most, from the kick: a caller that has no use for
    // a ball back later than this stops looking there.
    float horizon = kHorizon;
    // A caller with no use for a ball through fewer coins than this lets the
    // picture stop once the ball can no longer rise to any coin it has not
    // taken (its `coins` then fall short of it).
    int wantCoins = 0;
  };

  // What stands on the track, as a box in world units.
  struct Box {
    float left = 0.f, right = 0.f, top = 0.f;
    bool barrel = false;  // the ball that meets it clears it away (a barrel blows up), and stops there
    float blast = 0.f;    // with him this close then, the run is lost (0: never)
    // An enemy, running along at `vx`.
    bool enemy = false;
    float vx = 0.f;
  };

  // A coin the ball takes when it passes within both radii of its centre.
  struct Coin {
    float x = 0.f, y = 0.f, radius = 1.f;
  };

  // The runner, running on at his steady speed while the ball flies.
  struct Runner {
    float x = 0.f;      // at the moment of the kick
    float vx = 0.f;     // units a second
    float footX = 0.f;  // the front of his foot, at the moment of the kick
    float top = 22.f;   // the top of his head, standing
    float groundTop = 12.f;
  };

  // Where the picture ends.
  struct Outcome {
    bool atFoot = false;    // he has the ball at his feet again
    float x = 0.f;          // where the ball is then
    float vx = 0.f;         // and how fast it goes
    float landX = 0.f;      // where it first came down
    bool blastsRunner = false;  // it set a barrel off with him inside the blast
    bool onHim = false;     // it came down on him instead of ahead of him
    bool metEnemy = false;  // it met an enemy, and is lost to the runner
    // It set a barrel off away from him; `blastSpeed` is how fast it was
    // going then, at the slowest (a ball that barely reaches a barrel may as
    // well stop short of it).
    bool blewUp = false;
    float blastSpeed = 0.f;
    float seconds = 0.f;    // from the kick to the end of the picture
    int coins = 0;          // coins it passed through on the way
    // What still stands ahead of the ball then, nearest first, a stack of
    // boxes at the same place as one box as high as the highest.
    std::vector<Box> ahead;
  };

  void Set(const Runner& runner, std::vector<Box> track);
  // The coins on the way (none unless set).
  void SetCoins(std::vector<Coin> coins);
  Outcome Picture(Ball ball) const;

  // Seconds pictured at most, from the kick.
  static constexpr float kHorizon = 8.f;

 private:
  // `gone`: what has blown up, one entry a box of the track.
  float GroundUnder(float x, float bottom, const char* gone) const;
  void ListAhead(Outcome& out, const char* gone) const;
  bool SetsOff(size_t k, float runnerX, char* gone, Outcome& out) const;
  static bool ShortOfCoins(float y, float vy, float gravity, float floor, float r, float widestCoin, float lowestCoin);
  // A ball flying free over the track: the step up to which it meets
  // nothing (-1 until worked out, 0 for none), and where it must be before
  // the coins in its way are looked at again.
  struct FreeFlight {
    int until = -1;
    float pastX = -std::numeric_limits<float>::infinity();
  };
  bool FliesPastTheCoins(Ball b, int i, int steps, float keep, const char* taken, FreeFlight& flight) const;
  bool CoinsInTheWay(const Ball& b, int left, const char* taken, FreeFlight& flight) const;
  struct Face;
  static bool NearFace(const Face* faces, size_t count, float front, float nextFront, size_t& first);

  Runner runner_;
  std::vector<Box> track_;
  std::vector<Coin> coins_;  // along the track, nearest first
  float widestCoin_ = 0.f;   // the largest radius among them
  float lowestCoin_ = 0.f, highestCoin_ = 0.f;  // the lowest and highest centres
  // The lowest and highest tops of the track (the ground's, with nothing on it).
  float lowestTop_ = 0.f, highestTop_ = 0.f;
  float ceiling_ = 0.f;  // the highest of the ground and every top
  // The faces of the still boxes, nearest first, each with the slack a ball
  // may be past it by and still meet it; none of them is looked at in a step
  // unless one lies between where the ball was and where it gets to.
  struct Face {
    float left = 0.f, slack = 0.f;
  };
  std::vector<Face> faces_;
  bool anyMoving_ = false;  // an enemy runs along: every box is looked at each step
};

}  // namespace dd
