#include "engine/scene/engine_registration.h"
#include "platform/audio.h"
#include "platform/fields.h"

namespace dd {

DD_EMIT_CLASS(AudioSource);

void RegisterAudioComponents() { ComponentRegistry::Add<AudioSource>(); }

}  // namespace dd
