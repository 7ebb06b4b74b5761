#include "engine/scene/engine_registration.h"
#include "platform/audio.h"
#include "platform/fields.h"

namespace dd {

// The folder's component classes, each named once: described and registered from here.
#define AUDIO_COMPONENTS(X) X(AudioSource)
AUDIO_COMPONENTS(DD_EMIT_LISTED)

void RegisterAudioComponents() { AUDIO_COMPONENTS(DD_ADD_LISTED) }
#undef AUDIO_COMPONENTS

}  // namespace dd
