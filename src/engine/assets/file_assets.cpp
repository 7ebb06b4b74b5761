// Named assets read from the assets folder: sprites/<name>.svgz, .svg or .png,
// fonts/<name>.ttf, sounds/<name>.ogg or .wav. Each is found once and kept for the
// process; a missing or broken one is logged once and comes back as nullptr.
// Pictures and glyphs are rasterised by the renderer at the size they are
// drawn; here a sprite only learns its file's pixel size.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if DD_STB_VORBIS
#include "engine/assets/vorbis_frames.h"
#else
#include <vorbis/vorbisfile.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "engine/assets/gzip_text.h"
#include "engine/system/late_library.h"
#include "engine/storage/whole_file.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/render.h"

namespace dd {
namespace {

bool FileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// `size` bytes from `at` in one read; false when the file holds fewer.
bool ReadAt(int fd, off_t at, size_t size, std::string* out) {
  out->resize(size);
  size_t got = 0;
  while (got < size) {
    const ssize_t n = pread(fd, &(*out)[got], size - got, at + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

// What the loader looks at in a sound file before it is played: its size,
// its first bytes and its last ones. A file no longer than both together is
// read whole, into `head`.
struct FileEnds {
  size_t size = 0;
  std::string head, tail;
  bool whole() const { return head.size() == size; }
};

bool ReadEnds(const std::string& path, size_t headBytes, size_t tailBytes, FileEnds* out) {
  // Not held up by a pipe or a device planted in a file's place.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (ok) {
    out->size = static_cast<size_t>(st.st_size);
    if (out->size <= headBytes + tailBytes) {
      ok = ReadAt(fd, 0, out->size, &out->head);
    } else {
      ok = ReadAt(fd, 0, headBytes, &out->head) &&
           ReadAt(fd, static_cast<off_t>(out->size - tailBytes), tailBytes, &out->tail);
    }
  }
  close(fd);
  return ok;
}

uint32_t Le32(const std::string& b, size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(b.data() + at);
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t Le16(const std::string& b, size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(b.data() + at);
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t Be32(const std::string& b, size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(b.data() + at);
  return (static_cast<uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

// ---- sprites

bool PngSize(const std::string& b, int* w, int* h) {
  static const char signature[] = "\x89PNG\r\n\x1a\n";
  if (b.size() < 24 || b.compare(0, 8, signature, 8) != 0 || b.compare(12, 4, "IHDR") != 0)
    return false;
  uint32_t width = Be32(b, 16), height = Be32(b, 20);
  if (width == 0 || height == 0 || width > 1u << 20 || height > 1u << 20) return false;
  *w = static_cast<int>(width);
  *h = static_cast<int>(height);
  return true;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The value of attribute `name` in the tag text, or "" when it has none.
std::string Attribute(const std::string& tag, const std::string& name) {
  size_t at = 0;
  while ((at = tag.find(name, at)) != std::string::npos) {
    bool startsWord = at > 0 && IsSpace(tag[at - 1]);
    size_t p = at + name.size();
    while (p < tag.size() && IsSpace(tag[p])) ++p;
    if (startsWord && p < tag.size() && tag[p] == '=') {
      ++p;
      while (p < tag.size() && IsSpace(tag[p])) ++p;
      if (p < tag.size() && (tag[p] == '"' || tag[p] == '\'')) {
        size_t end = tag.find(tag[p], p + 1);
        if (end != std::string::npos) return tag.substr(p + 1, end - p - 1);
      }
      return std::string();
    }
    at = p;
  }
  return std::string();
}

// A length in pixels ("64", "64px", "64.5"); 0 for percentages and other units.
int PixelLength(const std::string& v) {
  if (v.empty()) return 0;
  char* end = nullptr;
  double d = std::strtod(v.c_str(), &end);
  std::string unit(end);
  if (!(unit.empty() || unit == "px") || !(d > 0) || d > 1e6) return 0;
  return static_cast<int>(d + 0.5);
}

bool SvgSize(const std::string& b, int* w, int* h) {
  size_t open = b.find("<svg");
  if (open == std::string::npos) return false;
  size_t close = b.find('>', open);
  if (close == std::string::npos) return false;
  std::string tag = b.substr(open, close - open);
  int width = PixelLength(Attribute(tag, "width"));
  int height = PixelLength(Attribute(tag, "height"));
  if (width <= 0 || height <= 0) {
    double x, y, vw = 0, vh = 0;
    std::string box = Attribute(tag, "viewBox");
    for (char& c : box)
      if (c == ',') c = ' ';
    if (std::sscanf(box.c_str(), "%lf %lf %lf %lf", &x, &y, &vw, &vh) != 4 || !(vw > 0) || !(vh > 0) ||
        vw > 1e6 || vh > 1e6)
      return false;
    width = static_cast<int>(vw + 0.5);
    height = static_cast<int>(vh + 0.5);
  }
  if (width <= 0 || height <= 0) return false;
  *w = width;
  *h = height;
  return true;
}

// ---- sounds

// A RIFF/WAVE file of 8- or 16-bit PCM, mono or stereo (mixed down to mono).
// Returns an empty string when the file is sound, else what is wrong with it;
// the samples are read from the kept bytes when first asked for.
std::string ParseWav(std::shared_ptr<const std::string> bytes, AudioClip* clip) {
  const std::string& b = *bytes;
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0)
    return "not a RIFF/WAVE file";
  int channels = 0, bits = 0, rate = 0, blockAlign = 0;
  bool haveFormat = false;
  size_t at = 12;
  while (at + 8 <= b.size()) {
    std::string id = b.substr(at, 4);
    uint64_t size = Le32(b, at + 4);
    size_t body = at + 8;
    if (body + size > b.size()) return "chunk \"" + id + "\" runs past the end of the file";
    if (id == "fmt ") {
      if (size < 16) return "format chunk too short";
      uint16_t tag = Le16(b, body);
      channels = Le16(b, body + 2);
      rate = static_cast<int>(Le32(b, body + 4));
      blockAlign = Le16(b, body + 12);
      bits = Le16(b, body + 14);
      if (tag != 1 && tag != 0xFFFE) return "not PCM (format " + std::to_string(tag) + ")";
      if (channels != 1 && channels != 2) return std::to_string(channels) + " channels";
      if (bits != 8 && bits != 16) return std::to_string(bits) + "-bit samples";
      if (rate < 1000 || rate > 192000) return "sample rate " + std::to_string(rate);
      if (blockAlign != channels * bits / 8) return "inconsistent block size";
      haveFormat = true;
    } else if (id == "data") {
      if (!haveFormat) return "data before the format chunk";
      if (size % static_cast<uint64_t>(blockAlign) != 0) return "data ends inside a sample";
      const size_t frames = static_cast<size_t>(size) / static_cast<size_t>(blockAlign);
      clip->sampleRate = rate;
      clip->announcedFrames = frames;
      clip->decode = [bytes, body, frames, channels, bits, blockAlign](std::vector<int16_t>& out) {
        const std::string& d = *bytes;
        out.resize(frames);
        for (size_t f = 0; f < frames; ++f) {
          int sum = 0;
          for (int c = 0; c < channels; ++c) {
            size_t p = body + f * static_cast<size_t>(blockAlign) + static_cast<size_t>(c * bits / 8);
            sum += bits == 16 ? static_cast<int16_t>(Le16(d, p)) : (static_cast<unsigned char>(d[p]) - 128) * 256;
          }
          out[f] = static_cast<int16_t>(sum / channels);
        }
      };
      return std::string();
    }
    at = body + static_cast<size_t>(size) + (size & 1);  // chunks are padded to even sizes
  }
  return haveFormat ? "no data chunk" : "no format chunk";
}

#if !DD_STB_VORBIS
// Ogg Vorbis read from memory.
struct OggSource {
  std::shared_ptr<const std::string> bytes;
  size_t at = 0;

  static size_t Read(void* to, size_t size, size_t count, void* self) {
    auto& s = *static_cast<OggSource*>(self);
    const size_t want = size * count, left = s.bytes->size() - s.at, n = std::min(want, left);
    std::memcpy(to, s.bytes->data() + s.at, n);
    s.at += n;
    return size ? n / size : 0;
  }
  static int Seek(void* self, ogg_int64_t offset, int whence) {
    auto& s = *static_cast<OggSource*>(self);
    const auto size = static_cast<ogg_int64_t>(s.bytes->size());
    const ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(s.at) : size;
    const ogg_int64_t to = base + offset;
    if (to < 0 || to > size) return -1;
    s.at = static_cast<size_t>(to);
    return 0;
  }
  static long Tell(void* self) { return static_cast<long>(static_cast<OggSource*>(self)->at); }
  static constexpr ov_callbacks kCallbacks{&Read, &Seek, nullptr, &Tell};
};

#define DD_VORBIS_CALLS(X) X(open_callbacks) X(pcm_total) X(read_float) X(info) X(clear)

// The calls of the Vorbis decoder, opened with the first Ogg clip played (see
// LateLibrary): a silent run never loads it.
struct Vorbis {
#define DD_VORBIS_POINTER(name) decltype(&::ov_##name) name = nullptr;
  DD_VORBIS_CALLS(DD_VORBIS_POINTER)
#undef DD_VORBIS_POINTER
};

const Vorbis* LoadVorbis() {
  return LateLibrary::Once<Vorbis>("libvorbisfile.so.3", "assets", "Ogg Vorbis sounds are silent",
                                   [](LateLibrary& library, Vorbis& calls) {
#define DD_VORBIS_FIND(name) library.Find("ov_" #name, calls.name) &&
                                     return DD_VORBIS_CALLS(DD_VORBIS_FIND) true;
#undef DD_VORBIS_FIND
                                   });
}

#endif

// The whole of an Ogg Vorbis file, mixed down to mono 16-bit samples; a
// damaged file is logged and gives what could be decoded before the damage.
void MixDown(float** pcm, int channels, long n, std::vector<int16_t>& out) {
  for (long i = 0; i < n; ++i) {
    float v = 0.f;
    for (int c = 0; c < channels; ++c) v += pcm[c][i];
    v = std::clamp(v / static_cast<float>(channels), -1.f, 1.f);
    out.push_back(static_cast<int16_t>(std::lround(v * 32767.f)));
  }
}

#if DD_STB_VORBIS
void DecodeOgg(const std::shared_ptr<const std::string>& bytes, const std::string& name, std::vector<int16_t>& out) {
  VorbisFrames frames(*bytes);
  if (!frames.opened()) {
    Log("assets: damaged sound \"" + name + "\": it cannot be decoded");
    return;
  }
  int channels = 0;
  float** pcm = nullptr;
  int n = 0;
  while ((n = frames.Next(pcm, channels)) > 0) MixDown(pcm, channels, n, out);
  if (frames.stoppedEarly()) Log("assets: damaged sound \"" + name + "\": it stops early");
}
#else
void DecodeOgg(const std::shared_ptr<const std::string>& bytes, const std::string& name, std::vector<int16_t>& out) {
  const Vorbis* ov = LoadVorbis();
  if (!ov) return;
  OggSource src{bytes};
  OggVorbis_File f;
  if (ov->open_callbacks(&src, &f, nullptr, 0, OggSource::kCallbacks) != 0) {
    Log("assets: damaged sound \"" + name + "\": it cannot be decoded");
    return;
  }
  out.reserve(static_cast<size_t>(std::max<ogg_int64_t>(0, ov->pcm_total(&f, -1))));
  float** pcm = nullptr;
  int section = 0;
  long n = 0;
  while ((n = ov->read_float(&f, &pcm, 4096, &section)) != 0) {
    if (n < 0) {
      Log("assets: damaged sound \"" + name + "\": it stops early");
      break;
    }
    MixDown(pcm, ov->info(&f, section)->channels, n, out);
  }
  ov->clear(&f);
}
#endif

// Music and the longer effects, mixed down to mono as they are decoded. Only
// the file's ends are read here (the stream's layout, channels and rate at
// its start, its length in its last page); the file is read whole, and
// decoded, when the clip is first played.
std::string ParseOgg(const std::string& path, const FileEnds& file, AudioClip* clip) {
  const std::string& b = file.head;
  // The first page holds the identification packet alone.
  if (b.size() < 28 || b.compare(0, 4, "OggS") != 0) return "not an Ogg Vorbis file";
  const size_t packet = 27 + static_cast<unsigned char>(b[26]);
  if (b.size() < packet + 16 || b.compare(packet, 7, "\x01vorbis") != 0) return "not an Ogg Vorbis file";
  const int channels = static_cast<unsigned char>(b[packet + 11]);
  const auto rate = static_cast<long>(Le32(b, packet + 12));
  // The length is the last page's position, in samples. A last page longer
  // than the tail read (pages reach 64 KB) has the whole file searched.
  std::string whole;
  const std::string* end = file.whole() ? &file.head : &file.tail;
  size_t last = end->rfind("OggS");
  if (last == std::string::npos && !file.whole() && ReadWholeFile(path, &whole)) {
    end = &whole;
    last = whole.rfind("OggS");
  }
  uint64_t total = 0;
  if (last != std::string::npos && last + 14 <= end->size())
    total = static_cast<uint64_t>(Le32(*end, last + 6)) | (static_cast<uint64_t>(Le32(*end, last + 10)) << 32);
  if (channels < 1 || channels > 2) return "not mono or stereo";
  if (rate < 1000 || rate > 192000) return "sample rate " + std::to_string(rate);
  if (total == 0 || total > (1ull << 40)) return "no length";
  clip->sampleRate = static_cast<int>(rate);
  clip->announcedFrames = static_cast<size_t>(total);
  const std::string name = clip->name;
  clip->decode = [path, name](std::vector<int16_t>& out) {
    auto bytes = std::make_shared<std::string>();
    if (!ReadWholeFile(path, bytes.get())) {
      Log("assets: sound \"" + name + "\" can no longer be read (" + path + ")");
      return;
    }
    DecodeOgg(bytes, name, out);
  };
  return std::string();
}

class FileAssets : public Assets {
 public:
  explicit FileAssets(std::string root) : root_(std::move(root)) {}

  const Sprite* GetSprite(const std::string& name) override {
    auto it = sprites_.find(name);
    if (it != sprites_.end()) return it->second.get();
    return (sprites_[name] = LoadSprite(name)).get();
  }

  const Font* GetFont(const std::string& name) override {
    auto it = fonts_.find(name);
    if (it != fonts_.end()) return it->second.get();
    std::unique_ptr<Font> font;
    std::string path = root_ + "/fonts/" + name + ".ttf";
    if (FileExists(path)) {
      font = std::make_unique<Font>();
      font->name = name;
      font->path = path;
    } else {
      Log("assets: no font \"" + name + "\" (" + path + ")");
    }
    return (fonts_[name] = std::move(font)).get();
  }

  const AudioClip* GetClip(const std::string& name) override {
    auto it = clips_.find(name);
    if (it != clips_.end()) return it->second.get();
    return (clips_[name] = LoadClip(name)).get();
  }

  std::string root() const override { return root_; }

 private:
  // Only a sprite's size is needed before it is drawn: the start of its file
  // tells it (the whole file is read when the start does not).
  // A compressed picture (the build's own) comes before a plain one.
  std::unique_ptr<Sprite> LoadSprite(const std::string& name) {
    const std::string base = root_ + "/sprites/" + name;
    for (const char* ext : {".svgz", ".svg", ".png"}) {
      const std::string path = base + ext;
      if (!FileExists(path)) continue;
      FileEnds start;
      const bool read = ReadEnds(path, kSpriteHead, 0, &start);
      auto sprite = std::make_unique<Sprite>();
      sprite->name = name;
      sprite->path = path;
      int* w = &sprite->pixelWidth;
      int* h = &sprite->pixelHeight;
      const std::string kind = ext;
      auto size = [&](const std::string& bytes) {
        if (kind == ".svgz") return CompressedSvgSize(bytes, w, h);
        return kind == ".svg" ? SvgSize(bytes, w, h) : PngSize(bytes, w, h);
      };
      std::string whole;
      if (!read || (!size(start.head) && (start.whole() || !ReadWholeFile(path, &whole) || !size(whole)))) {
        Log("assets: cannot read the size of sprite \"" + name + "\" (" + path + ")");
        return nullptr;
      }
      return sprite;
    }
    Log("assets: no sprite \"" + name + "\" (" + base + ".svgz, .svg or .png)");
    return nullptr;
  }

  // The size from the root tag the build stores uncompressed, else from the
  // start of the text, else from the whole of it when `bytes` are the whole
  // file.
  static bool CompressedSvgSize(const std::string& bytes, int* w, int* h) {
    if (SvgSize(StoredStart(bytes), w, h) || SvgSize(GunzipStart(bytes, kSpriteHead), w, h)) return true;
    std::string text;
    return Gunzip(bytes, &text) && SvgSize(text, w, h);
  }

  // Ogg Vorbis first, then WAVE. A WAVE file (the short effects) is read
  // whole; an Ogg file only at its ends until it is played.
  std::unique_ptr<AudioClip> LoadClip(const std::string& name) {
    const std::string base = root_ + "/sounds/" + name;
    std::string path = base + ".ogg";
    const bool ogg = FileExists(path);
    if (!ogg) path = base + ".wav";
    auto bytes = std::make_shared<std::string>();
    FileEnds ends;
    const bool read = ogg ? ReadEnds(path, kOggHead, kOggTail, &ends) : FileExists(path) && ReadWholeFile(path, bytes.get());
    if (!read) {
      Log("assets: no sound \"" + name + "\" (" + base + ".ogg or .wav)");
      return nullptr;
    }
    auto clip = std::make_unique<AudioClip>();
    clip->name = name;
    clip->path = path;
    std::string fault = ogg ? ParseOgg(path, ends, clip.get()) : ParseWav(bytes, clip.get());
    if (!fault.empty()) {
      Log("assets: broken sound \"" + name + "\" (" + path + "): " + fault);
      return nullptr;
    }
    return clip;
  }

  // The identification page is a few hundred bytes; a last page is mostly
  // a few kilobytes.
  static constexpr size_t kOggHead = 4096, kOggTail = 16384;
  // An SVG's root tag and a PNG's header come first.
  static constexpr size_t kSpriteHead = 2048;

  std::string root_;
  std::unordered_map<std::string, std::unique_ptr<Sprite>> sprites_;
  std::unordered_map<std::string, std::unique_ptr<Font>> fonts_;
  std::unordered_map<std::string, std::unique_ptr<AudioClip>> clips_;
};

}  // namespace

std::unique_ptr<Assets> CreateFileAssets(const std::string& assetsDir) {
  return std::make_unique<FileAssets>(assetsDir);
}

}  // namespace dd
