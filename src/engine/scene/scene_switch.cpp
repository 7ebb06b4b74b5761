/*
 * Exposes two described methods, one asking the world for the scene named in a field, one quitting
 * the app; an empty name or null app does nothing.
 */
#include "platform/fields.h"
#include "platform/scene_switch.h"

#include "platform/application.h"

namespace dd {

void SceneSwitch::Describe(ClassBuilder<SceneSwitch>& c) {
  c.Field("scene", &SceneSwitch::scene).Method("Load", &SceneSwitch::Load).Method("Quit", &SceneSwitch::Quit);
}

void SceneSwitch::Load() {
  if (!scene.empty()) world().LoadSceneAsync(scene);
}

void SceneSwitch::Quit() {
  if (world().services().app) world().services().app->Quit();
}

}  // namespace dd
