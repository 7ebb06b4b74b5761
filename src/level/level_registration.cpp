/*
 * Hands the level's component classes to the registry and condenses a running level into a small
 * JSON record. The two functions share no state here: registration works on the classes alone,
 * while the summary looks up the tagged controller in the given world at each call and keeps no
 * pointer afterwards.
 */
#include "level/level_registration.h"

#include "core/Shown.h"
#include "level/AutoPlayer.h"
#include "level/Ball.h"
#include "level/CameraFollow.h"
#include "level/Debris.h"
#include "level/DestructibleWall.h"
#include "level/Enemy.h"
#include "level/EndPanelStrip.h"
#include "level/FireBall.h"
#include "level/Foot.h"
#include "level/HazardSpot.h"
#include "level/LandingMark.h"
#include "level/Head.h"
#include "level/LevelManager.h"
#include "level/Player.h"
#include "level/PriceLabel.h"
#include "level/Swipe.h"
#include "level/Waterfall.h"
#include "level/WorldCreator.h"
#include "level/barrelFire.h"
#include "platform/fields.h"

namespace dd {

DD_EMIT_CLASS(LevelManager);
DD_EMIT_CLASS(Player);
DD_EMIT_CLASS(Foot);
DD_EMIT_CLASS(Ball);
DD_EMIT_CLASS(Head);
DD_EMIT_CLASS(FireBall);
DD_EMIT_CLASS(CameraFollow);
DD_EMIT_CLASS(AutoPlayer);
DD_EMIT_CLASS(EndPanelStrip);
DD_EMIT_CLASS(Swipe);
DD_EMIT_CLASS(Waterfall);
DD_EMIT_CLASS(barrelFire);
DD_EMIT_CLASS(DestructibleWall);
DD_EMIT_CLASS(Enemy);
DD_EMIT_CLASS(WorldCreator);
DD_EMIT_CLASS(HazardSpot);
DD_EMIT_CLASS(Debris);

void RegisterLevelComponents() {
  ComponentRegistry::Add<LevelManager>();
  ComponentRegistry::Add<Player>();
  ComponentRegistry::Add<Foot>();
  ComponentRegistry::Add<Ball>();
  ComponentRegistry::Add<Head>();
  ComponentRegistry::Add<FireBall>();
  ComponentRegistry::Add<CameraFollow>();
  ComponentRegistry::Add<AutoPlayer>();
  ComponentRegistry::Add<EndPanelStrip>();
  ComponentRegistry::Add<Swipe>();
  ComponentRegistry::Add<Waterfall>();
  ComponentRegistry::Add<barrelFire>();
  ComponentRegistry::Add<DestructibleWall>();
  ComponentRegistry::Add<Enemy>();
  ComponentRegistry::Add<WorldCreator>();
  ComponentRegistry::Add<HazardSpot>();
  ComponentRegistry::Add<LandingMark>();
  ComponentRegistry::Add<Debris>();
  ComponentRegistry::Add<PriceLabel>();
}

Json LevelSummary(World& world) {
  GameObject* o = world.FindWithTag("LevelManager");
  const LevelManager* lm = o ? o->GetComponent<LevelManager>() : nullptr;
  // Three cases end in null: no object with the tag, no LevelManager on it, or a controller that
  // is switched off. A caller must be ready for null before it looks up a key.
  if (!lm || !lm->isActiveAndEnabled()) return nullptr;
  // The figures are those of the moment of the call; a later change of score needs a new summary.
  // The panels go in as what Shown makes of them, not as pointers.
  return Json{{"Score", lm->Score},
              {"Coin", lm->Coin},
              {"TargetScore", lm->TargetScore},
              {"PanelLose", Shown(lm->PanelLose)},
              {"PanelWin", Shown(lm->PanelWin)}};
}

}  // namespace dd
