#pragma once
// A file's bytes in one read: the game's scenes and assets are read whole,
// never piece by piece. Any thread.
#include <string>

namespace dd {

// The whole of `path` in `out` (a few reads for a file that grows meanwhile);
// false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string* out);

}  // namespace dd
