#include "engine/storage/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace dd {

bool ReadWholeFile(const std::string& path, std::string* out) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0;
  out->clear();
  // One byte more than the file holds: a read of a plain file that stops
  // short of it has met the end, so no second read is needed to find it.
  if (ok) out->resize(static_cast<size_t>(st.st_size) + 1);
  size_t got = 0;
  while (ok) {
    if (got == out->size()) out->resize(out->size() + 4096);
    const ssize_t n = read(fd, &(*out)[got], out->size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    got += static_cast<size_t>(n);
    if (got < out->size() && S_ISREG(st.st_mode)) break;
  }
  close(fd);
  out->resize(got);
  return ok;
}

}  // namespace dd
