/*
 * Runs the server as a child process and learns its port from a file named on the command line.
 * Start forks, execs with port 0 and polls in turn for the child's exit and for the port file;
 * Stop sends a signal and polls for the exit. They share pid_: it is positive while a child is
 * still to be reaped and goes back to -1 once waitpid has collected it, so no later signal reaches
 * a reused pid.
 */
#include "server/support/server_process.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

namespace dd::test {
namespace {

using Clock = std::chrono::steady_clock;

int ExitStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // SIGKILL is signal 9, so a killed child gives 137.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

std::string ScoresBinary() { return std::string(DD_BINARY_DIR) + "/dribble-scores"; }

ServerProcess::ServerProcess(std::vector<std::string> args, std::string logPath)
    : args_(std::move(args)), logPath_(std::move(logPath)), portFile_(logPath_ + ".port") {}

ServerProcess::~ServerProcess() {
  // A timed-out Stop leaves pid_ set, which lets the second call still reach the child.
  if (pid_ > 0 && Stop(SIGTERM) < 0) Stop(SIGKILL, 5);
}

bool ServerProcess::Start(std::string& error, int waitSeconds) {
  // A file left by an earlier run with the same log path would pass for this child's port.
  std::remove(portFile_.c_str());
  std::vector<std::string> argv = {ScoresBinary(), "--host", "127.0.0.1", "--port", "0", "--port-file", portFile_};
  argv.insert(argv.end(), args_.begin(), args_.end());
  std::vector<char*> cargs;
  // These pointers refer into argv's strings, so argv must stay unchanged until execv.
  for (auto& a : argv) cargs.push_back(a.data());
  cargs.push_back(nullptr);
  pid_ = fork();
  if (pid_ < 0) {
    error = "fork failed";
    return false;
  }
  if (pid_ == 0) {
    // A test or a load run that dies without stopping its server takes the server with it.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    const int log = open(logPath_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (log >= 0) dup2(log, 2);
    execv(cargs[0], cargs.data());
    // _exit skips the exit handlers and stream buffers copied from the parent.
    _exit(127);
  }
  const auto deadline = Clock::now() + std::chrono::seconds(waitSeconds);
  while (Clock::now() < deadline) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      error = "dribble-scores exited at once with status " + std::to_string(ExitStatus(status)) + " (see " + logPath_ + ")";
      return false;
    }
    std::ifstream in(portFile_);
    if (in >> port_ && port_ > 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  error = "dribble-scores did not listen within " + std::to_string(waitSeconds) + " s";
  Stop(SIGKILL, 5);
  return false;
}

int ServerProcess::Stop(int signal, int waitSeconds) {
  if (pid_ <= 0) return -1;
  kill(pid_, signal);
  const auto deadline = Clock::now() + std::chrono::seconds(waitSeconds);
  while (Clock::now() < deadline) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return ExitStatus(status);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return -1;
}

}  // namespace dd::test
