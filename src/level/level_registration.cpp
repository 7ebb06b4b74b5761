/*
 * Registers the level's component classes from one list and reports the run's figures as JSON. The
 * list is a macro that takes another macro and is expanded twice, so a class added to it takes
 * part in both expansions. LevelSummary finds the controller by its tag on each call and keeps
 * nothing between calls.
 */
#include "level/level_registration.h"

#include "core/Shown.h"
#include "level/runner/Ball.h"
#include "level/hud/BallMarker.h"
#include "level/runner/CameraFollow.h"
#include "level/hazards/Debris.h"
#include "level/hazards/DestructibleWall.h"
#include "level/hazards/Enemy.h"
#include "level/hud/EndPanelStrip.h"
#include "level/hazards/FireBall.h"
#include "level/runner/Foot.h"
#include "level/world/HazardSpot.h"
#include "level/hazards/Hazard.h"
#include "level/hazards/LandingMark.h"
#include "level/runner/Head.h"
#include "level/LevelManager.h"
#include "level/runner/Player.h"
#include "level/hud/PriceLabel.h"
#include "level/hud/Swipe.h"
#include "level/world/Waterfall.h"
#include "level/world/WorldCreator.h"
#include "level/hazards/barrelFire.h"
#include "platform/fields.h"

namespace dd {

// The folder's component classes, each named once: described and registered from here.
#define LEVEL_COMPONENTS(X) X(LevelManager) X(Player) X(Foot) X(Ball) X(Head) X(FireBall) X(CameraFollow) \
  X(EndPanelStrip) X(Swipe) X(Waterfall) X(Hazard) X(barrelFire) X(DestructibleWall) X(Enemy) X(WorldCreator) \
  X(HazardSpot) X(LandingMark) X(Debris) X(PriceLabel) X(BallMarker)
// This expansion stands at namespace scope, the next one inside a function body; the list is
// undefined after both.
LEVEL_COMPONENTS(DD_EMIT_LISTED)

void RegisterLevelComponents() { LEVEL_COMPONENTS(DD_ADD_LISTED) }
#undef LEVEL_COMPONENTS

Json LevelSummary(World& world) {
  GameObject* o = world.FindWithTag("LevelManager");
  const LevelManager* lm = o ? o->GetComponent<LevelManager>() : nullptr;
  // Null covers three cases: no tagged object, no LevelManager on it, or one that is inactive or
  // disabled.
  if (!lm || !lm->isActiveAndEnabled()) return nullptr;
  return Json{{"Score", lm->Score},
              {"Coin", lm->Coin},
              {"TargetScore", lm->TargetScore},
              {"PanelLose", Shown(lm->PanelLose)},
              {"PanelWin", Shown(lm->PanelWin)}};
}

}  // namespace dd
