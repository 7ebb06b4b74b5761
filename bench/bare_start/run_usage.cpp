// What one program cost: runs COMMAND and prints, once it has ended, its
// peak resident size (kB), user and system CPU seconds and wall seconds:
//   dd_run_usage COMMAND [ARGS...]
//   -> "maxrss_kb=14336 user=0.21 system=0.03 wall=0.30 status=0"
// The child is forked from this small program and replaced by COMMAND at
// once, so its peak is COMMAND's own, not the size of a big parent that
// forked it (a Python parent's wait4 reads its own size for a child that
// does almost nothing).
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: dd_run_usage COMMAND [ARGS...]\n");
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) return 1;
  if (pid == 0) {
    execvp(argv[1], argv + 1);
    std::perror(argv[1]);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return 1;
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec); };
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::printf("maxrss_kb=%ld user=%.4f system=%.4f wall=%.4f status=%d\n", usage.ru_maxrss, seconds(usage.ru_utime),
              seconds(usage.ru_stime), wall, code);
  return code;
}
