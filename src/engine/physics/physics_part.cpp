/*
 * Joins the world's physics on enable; leaves on disable and on destroy.
 */
#include "platform/physics2d.h"

namespace dd {

void PhysicsPart::OnEnable() { Join(world().physics()); }
void PhysicsPart::OnDisable() { Leave(world().physics()); }
void PhysicsPart::OnDestroy() { Leave(world().physics()); }

}  // namespace dd
