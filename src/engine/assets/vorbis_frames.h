#pragma once
// The browser build's Vorbis decoder: the single-file decoder SDL_mixer
// ships, compiled in its own file (its many short macros stay there), read
// a frame at a time. Defined in the browser build alone (DD_STB_VORBIS).
#include <memory>
#include <string>

namespace dd {

class VorbisFrames {
 public:
  // Opens the whole file in `bytes`, which must outlive the decoder.
  explicit VorbisFrames(const std::string& bytes);
  ~VorbisFrames();
  VorbisFrames(const VorbisFrames&) = delete;
  VorbisFrames& operator=(const VorbisFrames&) = delete;

  bool opened() const { return decoder_ != nullptr; }
  // The next frame's samples, pcm[channel][i]; 0 at the end or at damage.
  int Next(float**& pcm, int& channels);
  // Whether decoding stopped before the end of the stream.
  bool stoppedEarly() const;

 private:
  struct Decoder;
  Decoder* decoder_ = nullptr;
};

}  // namespace dd
