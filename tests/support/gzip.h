#pragma once
// Gzip streams made for a test, as the build makes the shipped sprites
// (scripts/pack_assets.py): zlib at its best compression.
#include <zlib.h>

#include <cstddef>
#include <string>

namespace dd::test {

// All of `input` through `z`, a deflate stream just set up, which is ended
// here; "" when it fails.
inline std::string Deflated(z_stream& z, const std::string& input) {
  std::string out(deflateBound(&z, static_cast<uLong>(input.size())) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
  z.avail_in = static_cast<uInt>(input.size());
  z.next_out = reinterpret_cast<Bytef*>(&out[0]);
  z.avail_out = static_cast<uInt>(out.size());
  const bool done = deflate(&z, Z_FINISH) == Z_STREAM_END;
  out.resize(z.total_out);
  deflateEnd(&z);
  return done ? out : "";
}

inline std::string Gzipped(const std::string& text) {
  z_stream z{};
  if (deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK) return "";
  return Deflated(z, text);
}

// The layout the build gives a picture: its first `stored` bytes kept as
// they are in a first block, the rest compressed after them.
inline std::string GzippedWithStoredStart(const std::string& text, size_t stored) {
  const std::string head = text.substr(0, stored), rest = text.substr(head.size());
  std::string out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\xff", 10);
  const unsigned length = static_cast<unsigned>(head.size());
  for (unsigned v : {0u, length & 255, length >> 8, ~length & 255, (~length >> 8) & 255}) out += static_cast<char>(v);
  out += head;
  z_stream z{};
  if (deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK) return "";
  deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(head.data()), static_cast<uInt>(head.size()));
  const std::string body = Deflated(z, rest);
  if (body.empty()) return "";
  out += body;
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size()));
  for (uLong v : {crc, static_cast<uLong>(text.size())})
    for (int i = 0; i < 4; ++i) out += static_cast<char>(v >> (8 * i) & 255);
  return out;
}

}  // namespace dd::test
