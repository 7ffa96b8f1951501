/*
 * Starts the opener as a child process and keeps its pid in children_ until Reap has collected it.
 * Launch and the destructor reap without blocking; WaitForOpeners blocks.
 */
#include "platform/browser/SystemBrowser.h"

#include <cerrno>
#include <cstring>

#include <spawn.h>
#include <sys/wait.h>

#include "platform/core/Log.h"

extern char** environ;

namespace curb {

SystemBrowser::SystemBrowser(std::string program) : program_(std::move(program)) {}

SystemBrowser::~SystemBrowser() { Reap(false); }

void SystemBrowser::WaitForOpeners() { Reap(true); }

void SystemBrowser::Reap(bool wait) {
  std::erase_if(children_, [wait](pid_t pid) {
    int status = 0;
    pid_t r;
    do {
      r = waitpid(pid, &status, wait ? 0 : WNOHANG);
    } while (r < 0 && errno == EINTR);
    // With WNOHANG, waitpid gives 0 for a child still running, which stays listed; its pid or an
    // error drops it.
    return r != 0;  // finished, or not ours to wait for any more
  });
}

bool SystemBrowser::Launch(const std::string& url) {
  Reap(false);
  std::string program = program_;
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  // posix_spawnp returns the error number itself, so strerror takes rc, not errno.
  const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (rc != 0) {
    Log::Warning("browser: cannot start " + program_ + " (" + std::strerror(rc) + "); " + url + " was not opened");
    return false;
  }
  children_.push_back(pid);
  Log::Info("browser: opening " + url);
  return true;
}

}  // namespace curb
