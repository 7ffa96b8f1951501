#pragma once
// Runs the curbline program for a benchmark: RunQuietly sends its error output to /dev/null and is
// true when it exited with 0; MsUntilLine times the start until the program writes a line that holds
// `needle` to its error output (the log), then lets it finish; `env` adds to its environment.
// ProbeMemory runs the memory probe (memory/MemoryProbe.cpp) and reads its figures.

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

extern char** environ;

namespace curb::bench {

inline bool RunQuietly(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", 1, 0);
  pid_t pid;
  const bool spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&quiet);
  if (!spawned) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

inline std::optional<double> MsUntilLine(std::vector<std::string> args, const std::string& needle,
                                         std::vector<std::string> env = {}) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  for (char** e = environ; *e; ++e) envp.push_back(*e);
  envp.push_back(nullptr);
  int fds[2];
  if (pipe(fds) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid;
  const bool spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  std::optional<double> ms;
  std::string text;
  char buffer[4096];
  ssize_t n;
  while (spawned && (n = read(fds[0], buffer, sizeof buffer)) > 0) {
    if (ms) continue;  // drained so the program never blocks on a full pipe
    text.append(buffer, size_t(n));
    if (text.find(needle) != std::string::npos)
      ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  close(fds[0]);
  if (!spawned) return std::nullopt;
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return ms;
}

struct MemoryFigures {
  double startMiB = 0, loadedMiB = 0, peakMiB = 0;
};

/// The memory probe's figures for `args` (e.g. {"scene", "2"}), each run in a fresh process.
inline std::optional<MemoryFigures> ProbeMemory(std::vector<std::string> args) {
  args.insert(args.begin(), CURB_BENCH_MEMORY);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int fds[2];
  if (pipe(fds) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  pid_t pid;
  const bool spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  std::string text;
  char buffer[512];
  ssize_t n;
  while (spawned && (n = read(fds[0], buffer, sizeof buffer)) > 0) text.append(buffer, size_t(n));
  close(fds[0]);
  if (!spawned) return std::nullopt;
  int status = 0;
  waitpid(pid, &status, 0);
  MemoryFigures f;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
      std::sscanf(text.c_str(), "start_MiB=%lf loaded_MiB=%lf peak_MiB=%lf", &f.startMiB, &f.loadedMiB, &f.peakMiB) != 3)
    return std::nullopt;
  return f;
}

}  // namespace curb::bench
