/*
 * Decodes a Vorbis file held in memory, frame by frame, through a handle kept in a struct that
 * only this file defines. If opening fails, decoder_ stays null, and the other methods test for
 * that before touching the handle.
 */
#include "engine/assets/vorbis_frames.h"

#if DD_STB_VORBIS
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Weverything"
#include <stb/dd_stb_vorbis.h>
#pragma clang diagnostic pop

namespace dd {

struct VorbisFrames::Decoder {
  dd_stb_vorbis* v;
};

VorbisFrames::VorbisFrames(const std::string& bytes) {
  int error = 0;
  dd_stb_vorbis* v = dd_stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                               static_cast<int>(bytes.size()), &error, nullptr);
  if (v) decoder_ = new Decoder{v};
}

VorbisFrames::~VorbisFrames() {
  if (!decoder_) return;
  dd_stb_vorbis_close(decoder_->v);
  delete decoder_;
}

int VorbisFrames::Next(float**& pcm, int& channels) {
  return decoder_ ? dd_stb_vorbis_get_frame_float(decoder_->v, &channels, &pcm) : 0;
}

bool VorbisFrames::stoppedEarly() const {
  if (!decoder_) return true;
  const int error = dd_stb_vorbis_get_error(decoder_->v);
  // Running out of input counts as the normal end of the stream, not as an early stop.
  return error != VORBIS__no_error && error != VORBIS_need_more_data;
}

}  // namespace dd
#endif
