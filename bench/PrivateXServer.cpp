/*
 * Forks a child that becomes Xvfb and blocks until the server writes its chosen display number
 * into a pipe, so the caller gets a name only once a server has reported one.
 */
#include "bench/PrivateXServer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

pid_t StartXvfb(const std::string& screen, std::string& displayName) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return -1;
  const pid_t server = fork();
  if (server == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int nowhere = open("/dev/null", O_WRONLY);
    dup2(nowhere, STDOUT_FILENO);
    dup2(nowhere, STDERR_FILENO);
    close(pipeEnds[0]);
    const std::string fd = std::to_string(pipeEnds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-noreset",
           "-nolisten", "tcp", static_cast<char*>(nullptr));
    _exit(127);
  }
  // While the parent held this end open, the read below would never see end of file if Xvfb failed
  // to start.
  close(pipeEnds[1]);
  std::string number;
  char c = 0;
  while (read(pipeEnds[0], &c, 1) == 1 && c != '\n') number += c;
  close(pipeEnds[0]);
  displayName = ":" + number;
  return number.empty() ? -1 : server;
}
