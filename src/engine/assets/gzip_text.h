#pragma once
// The desktop build ships its vector sprites gzip-compressed (.svgz): their
// text takes a fourth of the bytes that way. These give the text back. The
// browser build ships them plain (its data is compressed on the way to the
// page anyway) and is built without an inflater: there a compressed picture
// reads as damaged. Any thread.
#include <cstddef>
#include <string>

namespace dd {

// The longest text a compressed picture may hold: a small file does not get
// to swell into a huge one.
inline constexpr size_t kMaxGunzipped = 64u << 20;

// Whether `bytes` start as a gzip stream does (no text of a picture does).
bool IsGzip(const std::string& bytes);

// The whole text the gzip stream in `bytes` holds, in `out`; false, with
// `out` empty, for a damaged or cut stream, a wrong check sum, or a text
// longer than `most` bytes.
bool Gunzip(const std::string& bytes, std::string* out, size_t most = kMaxGunzipped);

// The text at the start of the stream that is stored as it is, not
// compressed: the build stores each picture's root tag so (see
// scripts/pack_assets.py), and its size is read without inflating anything.
// Empty when the stream does not start with a stored block, or `bytes` end
// inside it.
std::string StoredStart(const std::string& bytes);

// The text's first `most` bytes (fewer when it is shorter), from `bytes`
// that may be only the start of the file: what a picture's size is read
// from. Empty when what there is of the stream is damaged.
std::string GunzipStart(const std::string& bytes, size_t most);

}  // namespace dd
