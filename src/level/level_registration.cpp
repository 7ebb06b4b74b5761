#include "level/level_registration.h"

#include "core/Shown.h"
#include "level/runner/Ball.h"
#include "level/runner/CameraFollow.h"
#include "level/hazards/Debris.h"
#include "level/hazards/DestructibleWall.h"
#include "level/hazards/Enemy.h"
#include "level/hud/EndPanelStrip.h"
#include "level/hazards/FireBall.h"
#include "level/runner/Foot.h"
#include "level/world/HazardSpot.h"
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

DD_EMIT_CLASS(LevelManager);
DD_EMIT_CLASS(Player);
DD_EMIT_CLASS(Foot);
DD_EMIT_CLASS(Ball);
DD_EMIT_CLASS(Head);
DD_EMIT_CLASS(FireBall);
DD_EMIT_CLASS(CameraFollow);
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
  if (!lm || !lm->isActiveAndEnabled()) return nullptr;
  return Json{{"Score", lm->Score},
              {"Coin", lm->Coin},
              {"TargetScore", lm->TargetScore},
              {"PanelLose", Shown(lm->PanelLose)},
              {"PanelWin", Shown(lm->PanelWin)}};
}

}  // namespace dd
