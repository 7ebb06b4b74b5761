/*
 * Keeps the strip active exactly while at least one listed panel is shown, checked at start and
 * again in each late update.
 */
#include "level/hud/EndPanelStrip.h"

#include "core/Shown.h"
#include "platform/fields.h"

namespace dd {

void EndPanelStrip::Describe(ClassBuilder<EndPanelStrip>& c) {
  c.Field("strip", &EndPanelStrip::strip).Field("panels", &EndPanelStrip::panels);
}

void EndPanelStrip::Start() { Refresh(); }

void EndPanelStrip::LateUpdate() { Refresh(); }

void EndPanelStrip::Refresh() {
  if (!strip) return;
  bool any = false;
  for (const GameObject* p : panels) any = any || Shown(p);
  // Compared first, so SetActive is called only on a change.
  if (strip->activeSelf() != any) strip->SetActive(any);
}

}  // namespace dd
