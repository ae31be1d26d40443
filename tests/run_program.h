// run_program.h -- runs a program of the build as a child, without a shell (paths may hold spaces
// or quotes), with its output in files and, for memory tests, a cap on its address space.
//
// POSIX only (fork, exec, rlimits, pipes): on Windows RunProgram runs nothing and says so in
// `skipped`; the tests there start the runner through the command line (ShellWord).
#pragma once

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace zolvar_test {

struct ProgramSetup {
  std::string stdinPath = "/dev/null";
  std::string stdinText;            // if not empty, stdin is a pipe fed with this instead
  std::string stdoutPath;           // if not empty, stdout goes there (say /dev/full), not kept
  bool stdoutClosedPipe = false;    // stdout is a pipe nobody reads: writes fail with EPIPE
  bool stdinClosed = false;         // the child starts with no descriptor 0
  bool stdoutClosed = false;        // the child starts with no descriptor 1
  long long addressSpaceBytes = 0;  // a cap on the child's address space, 0 for none
  long long fileSizeBytes = 0;      // a cap on the size of a file the child writes, 0 for none
};

struct ProgramResult {
  int exitCode = -1;    // -1 if the child did not exit by itself
  int signal = 0;       // the signal that ended it, if one did
  std::string out;      // its stdout, unless that went elsewhere
  std::string err;      // its stderr
  std::string skipped;  // why it was not run, if it was not
};

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Runs args[0] with args; `scratch` names files the output is kept in meanwhile.
inline ProgramResult RunProgram(const std::vector<std::string>& args, const ProgramSetup& setup,
                                const std::string& scratch) {
  ProgramResult result;
  const std::string outPath = scratch + ".out";
  const std::string errPath = scratch + ".err";
#ifdef _WIN32
  (void)args;
  result.skipped = "needs POSIX processes";
  return result;
#else
  int inPipe[2] = {-1, -1};
  int outPipe[2] = {-1, -1};
  if (!setup.stdinText.empty() && pipe(inPipe) != 0) return result;
  if (setup.stdoutClosedPipe && pipe(outPipe) != 0) return result;
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    // In the child only what is safe between fork and exec: descriptors, limits, exec.
    const int in = inPipe[0] >= 0 ? inPipe[0] : open(setup.stdinPath.c_str(), O_RDONLY);
    const int out = outPipe[1] >= 0 ? outPipe[1]
                                    : open(setup.stdoutPath.empty() ? outPath.c_str()
                                                                    : setup.stdoutPath.c_str(),
                                           O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (inPipe[1] >= 0) close(inPipe[1]);
    if (outPipe[0] >= 0) close(outPipe[0]);
    if (in > 2) close(in);
    if (out > 2) close(out);
    if (err > 2) close(err);
    if (setup.stdinClosed) close(0);
    if (setup.stdoutClosed) close(1);
    if (setup.addressSpaceBytes) {
      const rlimit limit{static_cast<rlim_t>(setup.addressSpaceBytes),
                         static_cast<rlim_t>(setup.addressSpaceBytes)};
      setrlimit(RLIMIT_AS, &limit);
    }
    if (setup.fileSizeBytes) {
      const rlimit limit{static_cast<rlim_t>(setup.fileSizeBytes),
                         static_cast<rlim_t>(setup.fileSizeBytes)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (inPipe[0] >= 0) {
    close(inPipe[0]);
    // Ignored while feeding: a child that stops reading early must not end the test.
    void (*previous)(int) = signal(SIGPIPE, SIG_IGN);
    for (std::size_t at = 0; at < setup.stdinText.size();) {
      const ssize_t written =
          write(inPipe[1], setup.stdinText.data() + at, setup.stdinText.size() - at);
      if (written <= 0) break;
      at += static_cast<std::size_t>(written);
    }
    close(inPipe[1]);
    signal(SIGPIPE, previous);
  }
  if (outPipe[0] >= 0) {
    close(outPipe[0]);  // nobody reads: the child's writes fail
    close(outPipe[1]);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return result;
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
#endif
  if (setup.stdoutPath.empty() && !setup.stdoutClosedPipe && !setup.stdoutClosed) {
    result.out = ReadWholeFile(outPath);
  }
  result.err = ReadWholeFile(errPath);
  std::remove(outPath.c_str());
  std::remove(errPath.c_str());
  return result;
}

}  // namespace zolvar_test
