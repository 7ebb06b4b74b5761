#pragma once
// The built-in autoplay (--autoplay): plays the runner as a person would,
// with nothing but the on-screen buttons and taps on the screen. What stands
// on the track it knows by what each thing says of itself (Hazard: jumped
// over, dribbled through, kicked away, avoided; stood on, run through, its
// blast), never by class or tag, so a new hazard that says it is met with
// no change here. It times its
// jumps over obstacles, barrels and enemies by picturing the runner's path
// (JumpPlanner), and keeps the ball close: a dribbled ball would stop at an
// obstacle or set a barrel off, so it is kicked over first and the runner
// follows it; each kick is picked from the ball's pictured path (BallPath),
// so the ball comes back to him where he can play it on. Barrels he cannot
// get past with what follows them are blown up with the ball from out of
// their blast. A wall is left to the dribbled ball, which breaks it: no kick
// sends the ball at a wall. With nothing due for a while, a row of coins
// high over the track is lobbed through, when the pictured ball comes back
// to his feet before the next obstacle can need it.
//
// Added to the runner's object after the scene loads. It decides in its
// update and asks the world's input for its taps (Input::Ask), which feeds
// them before the next frame, as a player's own taps come; the release
// follows a frame later. Its button presses go through the UI's click queue.
// Main thread only.
#include <cstdint>
#include <utility>
#include <vector>

#include "robots/BallPath.h"
#include "robots/JumpPlanner.h"
#include "platform/scene.h"

namespace dd {

class BoxCollider2D;
class Camera;
class CircleCollider2D;
class Hazard;
class Player;
class LevelManager;
class Rigidbody2D;

class AutoPlayer : public Component {
  DD_COMPONENT(AutoPlayer)
 public:
  // The ball is kicked over an obstacle when the gap from ball to obstacle
  // is below this many units and the ball is within the foot's reach.
  float kickLead = 26.f;
  float kickAngle = 30.f;  // the flattest kick tried over an obstacle, degrees above the horizontal
  float kickSpeed = 51.f;  // how fast a kick sends the ball off, as the player has learnt
  float kickDelay = 0.17f;  // from the tap to the kick in the runner's animation
  int kicks = 0;  // taps made to kick
  bool aimAtCoins = true;  // lobs the ball through rows of coins when nothing is due
  int coinKicks = 0;       // of the kicks, those aimed at coins
  int jumps = 0;  // jump presses made
  float buyAfter = 1.f;  // seconds of a run before a power-up that can be paid for is bought
  // Coins kept back from the power-ups, for second chances (each costs 50).
  int keepCoins = 150;
  int powerUps = 0;  // power-ups bought
  int secondChances = 0;  // second chances bought on the lose panel, or paid by a video watched there
  int restarts = 0;  // level restarts pressed on a lose panel with no second chance to have

  // Puts an autoplay on the scene's runner (the object tagged "Player") when
  // it has none yet; meant to run before every frame, so each scene loaded
  // is played.
  static void AttachTo(World& world);

 protected:
  void Start() override;
  void Update() override;

 private:
  struct Threat {
    float nearEdge = 0.f;
    float centre = 0.f;
    float top = 0.f;
    float centreY = 0.f;
    float vx = 0.f;  // how fast it comes along the track (an enemy runs at the runner)
    enum class Kind { Block, Barrel, Stack, Wall, Enemy } kind = Kind::Block;
  };
  struct Flight {
    float vx = 0.f, vy = 0.f, g = 0.f;
  };
  struct Lob {
    Vec3 dir;
    bool clears = false;
    float land = 0.f;  // how far ahead of the foot it comes down
  };
  bool FindThreat(float fromX, Threat& out) const;
  Flight FlightOf(Vec3 dir, Vec2 v0) const;
  // The view a kick from one place is aimed in: the camera, and where that
  // place shows on the screen. Read once for all the aims tried from there,
  // within one call (nothing moves the view while the autoplay thinks).
  struct Aiming {
    const Camera* camera = nullptr;
    Vec3 start;  // the place, on the screen
    // How far the view moves on before the kick, besides the run: it has not
    // yet followed him over this frame's steps when the autoplay looks, and
    // the kick reads it after it has.
    float catchUp = 0.f;
  };
  Aiming AimingFrom(Vec3 from) const;
  Lob LobOver(const Threat& threat, const Aiming& aiming, Vec3 from, Vec2 v0, float degrees, float down,
              float room) const;
  BallPath PicturePath(Vec3 foot, float untilKick) const;
  BallPath::Ball BallAfterKick(Vec3 foot, const Flight& f) const;
  bool Playable(const BallPath::Outcome& o) const;
  bool Hope(const BallPath::Outcome& o, float& hope) const;
  void PictureTrack(JumpPlanner& planner) const;
  bool MustJumpNow() const;
  bool TryKick();
  bool KickAtCoins();
  void SteerLob();
  bool BestLob(Vec3 from, float untilKick, bool coinsOnly, Vec3& dir, BallPath::Outcome& best,
               int atLeast = 0) const;
  std::vector<BallPath::Coin> CoinsOverHim(Vec3 from) const;
  void WatchDribble();
  float DribbledSpeedAt(float seconds, float now) const;
  bool ClearFor(float seconds) const;
  void WatchSpawns();
  void BuyPowerUps();
  Vec3 KickOver(const Threat& threat, Vec3 from, bool& playable) const;
  bool StillOverLater(const Threat& threat, Vec3 from, float ahead) const;
  bool SomeKickClears(const Threat& threat, Vec3 from, Vec2 v0) const;
  bool NoWayThrough() const;
  bool ClearAwayAhead(float ballX, float before) const;
  bool BlowUp(Vec3 from, Vec3& along) const;
  Vec3 FootAtKick() const;
  Vec3 FootAt(float t) const;
  bool BallAtFoot() const;
  bool WallBefore(float x) const;
  // One of the live obstacles, enemies, barrels and walls as this frame's
  // scans see it, read once at the first of them.
  struct Seen {
    uint64_t id = 0;
    float x = 0.f;                                    // its position
    float halfWidth = 2.f, bottom = 0.f, top = 0.f;  // where its collider reaches
    // What it says it is (Hazard): jumped (block), avoided (enemy), cleared
    // by the ball (barrel), broken by the dribble (wall).
    bool block = false, enemy = false, barrel = false, wall = false;
    bool spawned = false;  // dropped or sent by the level, under its controller
    bool standOn = false, runThrough = false;
    float blast = 0.f;
    float comes = 0.f;  // how fast its own rule moves it along the track
    bool body = false;  // it has a body of its own,
    float vx = 0.f;     // going this fast along the track
  };
  // An object that can stand in the way (it carries a Hazard), with what of
  // it holds while the world's objects and components stay as they are: how
  // it is met and the parts the scans read (its collider, its body).
  struct Listed {
    GameObject* object = nullptr;
    const Hazard* hazard = nullptr;
    const BoxCollider2D* box = nullptr;
    const CircleCollider2D* circle = nullptr;  // only when it has no box
    const Rigidbody2D* body = nullptr;
    bool block = false, enemy = false, barrel = false, wall = false;
    bool spawned = false;
  };
  const std::vector<Seen>& Scan() const;
  void ListInTheWay() const;
  static Seen See(const Listed& l);
  static bool IsThreat(const Seen& o, float ballX, bool ballInFlight = false);
  float HalfWidth() const;  // of the runner
  float RunSpeed() const;
  bool HeldUp() const;
  bool OnABlock() const;
  bool TapToward(Vec3 from, Vec3 dir);
  float TapReach(const Camera& camera, Vec3 start, Vec3 from, Vec3 dir) const;
  Vec3 KickedAlong(Vec3 from, Vec3 dir, float untilKick) const;
  Vec3 KickedAlong(const Aiming& aiming, Vec3 from, Vec3 dir, float untilKick) const;
  Vec2 TapPoint(const Camera& camera, Vec3 from, Vec3 dir) const;
  void PressJump();
  void OnWinPanel();
  void OnLosePanel();
  bool WatchVideo();
  void RhythmStartsAgain();
  GameObject* ShownAdClose() const;
  bool PressBound(const char* method);

  Player* player_ = nullptr;
  LevelManager* level_ = nullptr;
  GameObject* foot_ = nullptr;
  bool releasePending_ = false;
  Vec2 lastTap_;
  float groundTop_ = 12.f;  // the top of the ground he last stood on
  // His own run speed (the runner's `speed`), the highest seen this run:
  // below it he is held up for a while, and soon runs at it again.
  float fullSpeed_ = 0.f;
  float kickCooldown_ = 0.f;
  float kickPending_ = 0.f;  // seconds until the kick asked for has come
  float winPanelFor_ = 0.f;  // seconds the win panel has been up
  float lostFor_ = 0.f;      // seconds since the lose panel came up, or since the last press on it
  bool videoTried_ = false;  // the video offer of the lose panel shown now has been pressed
  float videoFor_ = -1.f;    // seconds since the video offer was pressed; negative when none is pending
  bool nextPressed_ = false;
  const GameObject* pressed_ = nullptr;  // the power-up button pressed last
  // What the scans of this frame look through, listed at the first of them,
  // from the objects that can stand in the way, listed again only when the
  // world's objects, components or tags change.
  mutable std::vector<Seen> seen_;
  mutable bool hazardsListed_ = false;
  mutable std::vector<Listed> inTheWay_;
  // Whether the planner saw a way through this frame (asked before the jump),
  // and the frame it was asked in.
  mutable bool wayThrough_ = false;
  mutable int64_t wayFrame_ = -1;
  mutable uint64_t inTheWayVersion_ = ~uint64_t{0};
  // The planner of the jump question, kept from frame to frame for its
  // lists' room: each question sets its picture and hint anew.
  mutable JumpPlanner planner_;
  // What the last picture of the track held, kept for its room.
  mutable std::vector<JumpPlanner::Box> pictured_;
  // The jumps of the last way through the planner found, and where he stood.
  mutable std::vector<int> lastWay_;
  mutable float lastWayFrom_ = 0.f;
  // The level's obstacle rhythm as he has watched it: when the next obstacle
  // is due (level time), and the newest one seen.
  float nextBlockAt_ = 0.f;
  uint64_t newestBlock_ = 0;
  bool lobPending_ = false;  // a lob at coins is tapped and its kick not yet come
  float lobAt_ = 0.f;        // when it comes, level time
  float coinLookAt_ = 0.f;   // level time of the next look for a lob at coins
  // The dribble as last felt (WatchDribble): the ball's speed and its gap
  // ahead of the foot in the last frame, what it loses a frame between
  // touches, and a touch's push and the gap it came at.
  struct Dribble {
    bool watching = false, pushed = false;
    float lastSpeed = 0.f, lastGap = 0.f;
    float slowing = 0.f, push = 0.f, touchGap = 0.f;
  };
  Dribble dribble_;
  // Whether the ball is at his foot, and the frame that was asked in.
  mutable bool atFoot_ = false;
  mutable int64_t atFootFrame_ = -1;
  // The world's coins and their colliders, as of the layout version `coinsVersion_`.
  mutable std::vector<std::pair<GameObject*, const CircleCollider2D*>> allCoins_;
  mutable uint64_t coinsVersion_ = ~uint64_t{0};
};

}  // namespace dd
