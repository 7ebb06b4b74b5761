#pragma once
// What a thing on the track is to a player: how he gets past it, and what
// the ball does to it. Every hazard says it of itself, so whoever plans a
// way through (a player's habits, the autoplay) reads it here and never from
// a class or tag name. The barrel, the wall and the enemy carry it as their
// base class, with their own answers set at construction; a plain obstacle
// with no rule of its own (a bag, a bridge, a fire grill) carries a bare
// Hazard component in its scene data: {"type": "Hazard", "standOn": true}.
//
// A new hazard derives from Hazard and sets its answers in its constructor
// (a scene may still change them, as fields). Main thread only; the fields
// are set by the scene and read by the planners, and nothing here moves.
#include <utility>

#include "platform/scene.h"

namespace dd {

// How a player meets it.
enum class Meet {
  // He jumps over it (or onto it, when he may stand on it); the ball stops
  // at its face, so it is kicked over first. A bag, a bridge, a fire grill.
  JumpOver,
  // The ball kept on the ground breaks it and opens the way; a kicked ball
  // bounces off, and he runs into it. He jumps it only once the ball has
  // gone past it or is in the air. A brick wall.
  DribbleThrough,
  // The ball sent at it clears it away (a barrel goes off, a cone is
  // knocked over), and stops there; touching it himself is another matter
  // (`runThrough`). A barrel.
  KickAway,
  // Neither he nor the ball may meet it: he jumps it, and a ball that meets
  // it is lost to him. The enemy.
  Avoid,
};
template <>
struct EnumNames<Meet> {
  static constexpr std::pair<const char*, Meet> values[] = {{"jumpOver", Meet::JumpOver},
                                                            {"dribbleThrough", Meet::DribbleThrough},
                                                            {"kickAway", Meet::KickAway},
                                                            {"avoid", Meet::Avoid}};
};

class Hazard : public Component {
  DD_COMPONENT(Hazard)
 public:
  Meet meet = Meet::JumpOver;
  bool standOn = false;     // he may land on its top and run on across it
  bool runThrough = false;  // touching it costs him little: no jump is worth it
  // A ball that clears it away with him closer than this ends the run (a
  // barrel's blast); 0: it can go at any distance.
  float blast = 0.f;

  // How fast it comes along the track by its own rule, units a second
  // (negative: towards the runner), as known before its body shows it.
  virtual float ComingSpeed() const { return 0.f; }
};

}  // namespace dd
