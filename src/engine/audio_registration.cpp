/*
 * Registers the AudioSource component class with the engine's component registry.
 */
#include "engine/engine_registration.h"
#include "platform/audio.h"
#include "platform/fields.h"

namespace dd {

void RegisterAudioComponents() { ComponentRegistry::Add<AudioSource>(); }

}  // namespace dd
