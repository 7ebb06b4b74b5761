#include "engine/assets/gzip_text.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#if DD_ZLIB
#include <zlib.h>
#endif

namespace dd {
namespace {

enum class Inflated {
  End,      // the stream ended, its check sum right
  Full,     // `most` bytes came out before its end
  Short,    // the bytes ran out before its end
  Damaged,  // not a gzip stream, or a broken one
};

#if DD_ZLIB
// How large the text is likely to be, for the first allocation: the length a
// whole gzip file ends with, else a guess; never beyond `most`.
size_t FirstGuess(const std::string& bytes, size_t most) {
  size_t guess = bytes.size() * 4;
  if (bytes.size() >= 18) {
    const auto* tail = reinterpret_cast<const unsigned char*>(bytes.data() + bytes.size() - 4);
    const uint32_t told = tail[0] | tail[1] << 8 | tail[2] << 16 | static_cast<uint32_t>(tail[3]) << 24;
    // Deflate cannot do better than about 1,032 to 1; a larger figure is no length.
    if (told > 0 && told / 1032 <= bytes.size()) guess = told;
  }
  return std::clamp<size_t>(guess, 1, std::max<size_t>(most, 1));
}

Inflated Inflate(const std::string& bytes, std::string* out, size_t most) {
  out->clear();
  if (!IsGzip(bytes) || bytes.size() > UINT_MAX) return Inflated::Damaged;
  z_stream z{};
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return Inflated::Damaged;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  out->resize(FirstGuess(bytes, most));
  Inflated result = Inflated::Damaged;
  for (;;) {
    const size_t made = z.total_out;
    if (made == out->size()) {
      if (made >= most) {
        result = Inflated::Full;
        break;
      }
      out->resize(std::min(most, std::max<size_t>(made * 2, 4096)));
    }
    z.next_out = reinterpret_cast<Bytef*>(&(*out)[made]);
    z.avail_out = static_cast<uInt>(std::min<size_t>(out->size() - made, UINT_MAX));
    const int rc = inflate(&z, Z_NO_FLUSH);
    if (rc == Z_STREAM_END) {
      result = Inflated::End;
      break;
    }
    if (rc == Z_BUF_ERROR || (rc == Z_OK && z.avail_in == 0 && z.avail_out > 0)) {
      // No room was the only want: the loop makes some. Otherwise the bytes ran out.
      if (z.avail_out == 0) continue;
      result = Inflated::Short;
      break;
    }
    if (rc != Z_OK) break;
  }
  out->resize(z.total_out);
  inflateEnd(&z);
  return result;
}
#else
Inflated Inflate(const std::string&, std::string* out, size_t) {
  out->clear();
  return Inflated::Damaged;
}
#endif

}  // namespace

bool IsGzip(const std::string& bytes) {
  return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1f &&
         static_cast<unsigned char>(bytes[1]) == 0x8b;
}

bool Gunzip(const std::string& bytes, std::string* out, size_t most) {
  // One byte more than allowed tells a text of `most` bytes from a longer one.
  if (Inflate(bytes, out, most == SIZE_MAX ? most : most + 1) == Inflated::End && out->size() <= most) return true;
  out->clear();
  return false;
}

std::string StoredStart(const std::string& bytes) {
  // A header of ten bytes without optional fields, then a block whose type
  // bits say stored, its length and that length's complement.
  constexpr size_t kHeader = 10, kBlockHead = 5;
  if (bytes.size() < kHeader + kBlockHead || !IsGzip(bytes) || bytes[2] != 8 || bytes[3] != 0) return "";
  const auto* block = reinterpret_cast<const unsigned char*>(bytes.data() + kHeader);
  if ((block[0] >> 1 & 3) != 0) return "";
  const unsigned length = block[1] | block[2] << 8, complement = block[3] | block[4] << 8;
  if ((length ^ complement) != 0xFFFF || kHeader + kBlockHead + length > bytes.size()) return "";
  return bytes.substr(kHeader + kBlockHead, length);
}

std::string GunzipStart(const std::string& bytes, size_t most) {
  std::string text;
  if (Inflate(bytes, &text, most) == Inflated::Damaged) text.clear();
  return text;
}

}  // namespace dd
