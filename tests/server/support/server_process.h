#pragma once
// A real dribble-scores for a test: started on 127.0.0.1 at a free port,
// stopped (SIGTERM, then SIGKILL after a bound) when the object goes, every
// wait bounded in time.
#include <sys/types.h>

#include <string>
#include <vector>

namespace dd::test {

class ServerProcess {
 public:
  // Extra arguments go after the port's; `logPath` receives its standard error (the access log).
  ServerProcess(std::vector<std::string> args, std::string logPath);
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // Starts it and waits until it listens; false (with the reason in `error`) if it does not in time.
  bool Start(std::string& error, int waitSeconds = 20);
  int port() const { return port_; }
  bool running() const { return pid_ > 0; }
  // Sends the signal and waits for the exit; the exit status (128 + signal when killed), -1 on a timeout.
  int Stop(int signal, int waitSeconds = 20);

 private:
  std::vector<std::string> args_;
  std::string logPath_;
  std::string portFile_;
  pid_t pid_ = -1;
  int port_ = 0;
};

std::string ScoresBinary();

}  // namespace dd::test
