/*
 * Spawns the executable with both output streams sent to files in a scratch folder, waits for it
 * to end, then reads the files back. Each run truncates the files of the last one, so runs that
 * share a folder must follow one another.
 */
#pragma once
// Runs the built game as a child process: its exit code and what it printed on each stream.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

struct GameRun {
  // Stays -1 when the spawn fails or a signal ends the child, so no exit status (0-255) can be
  // mistaken for it.
  int code = -1;
  std::string out, err;
};

// `env`: extra "NAME=value" entries over the test's own environment.
inline GameRun RunGame(const std::vector<std::string>& args, const std::filesystem::path& scratch,
                       const std::vector<std::string>& env = {}) {
  const std::string outPath = (scratch / "stdout").string(), errPath = (scratch / "stderr").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> all{MATCH3_EXECUTABLE};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of `all`, which must not grow from here until the spawn.
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envCopy = env;
  std::vector<char*> envp;
  for (std::string& e : envCopy) envp.push_back(e.data());
  // Inherited entries come last, so a lookup that takes the first match finds the `env` value.
  for (char** e = environ; *e; ++e) envp.push_back(*e);
  envp.push_back(nullptr);
  GameRun run;
  pid_t pid = 0;
  if (posix_spawn(&pid, MATCH3_EXECUTABLE, &actions, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  auto read = [](const std::string& p) {
    std::ostringstream s;
    s << std::ifstream(p).rdbuf();
    return s.str();
  };
  run.out = read(outPath);
  run.err = read(errPath);
  return run;
}
