// recording_files.h -- the two files of zolvar-live-trace, the trace and the recording: checked
// and opened together before either is emptied, written only where a replay can stop, and left
// replayable however the program ends.
//
// WHO USES IT: tests/live/live_trace.cpp, the program on every desktop system. WHAT IT PROMISES:
// - Check and Open refuse two names of one file (the same name, a link to the other, a hard
//   link) and a file that cannot be written, and empty nothing unless both files could be opened.
// - What the recorder hands over stays in memory until Commit, which the recorder calls only
//   where the replay runner's 'until' can stop exactly: there both files are written, and the
//   recording ends in that 'until' line whenever it is a regular file. Between two commits the
//   files on disk are those of the last one.
// - A write that fails (a full disk, a file size limit, a reader that has gone) puts both files
//   back as the last commit left them, where they can be cut (regular files).
// - Once GuardEnds is called: SIGINT, SIGTERM and SIGHUP (those not ignored when the program
//   started) end the program at once as they end the game, dying of the signal, with both files
//   as the last commit left them and a line on stderr that says so; SIGPIPE and SIGXFSZ are
//   ignored, so that such a write fails and is said; and a program that exits from inside the
//   backend (Xlib does when the X server goes away) leaves the files the same way and says so.
//   The signal handler only reads what the last commit left and calls what POSIX allows in one;
//   in a process forked from the program (SDL's message box on X11) both handlers do nothing.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace live {

class RecordingFiles {
 public:
  RecordingFiles() = default;
  RecordingFiles(const RecordingFiles&) = delete;
  RecordingFiles& operator=(const RecordingFiles&) = delete;
  ~RecordingFiles();

  // Before the display opens, touching nothing: why the outputs named in UTF-8 cannot be used
  // ("cannot write NAME: REASON", or that both name one file), or nothing when they can.
  static std::optional<std::string> Check(const std::string& tracePath,
                                          const std::string& recordPath);

  // Opens both (creating those missing), checks again that they are two files, and only then
  // empties both. What went wrong, or nothing.
  std::optional<std::string> Open(const std::string& tracePath, const std::string& recordPath);

  // Text for each file, kept until the next Commit.
  void AddTrace(const std::string& text) { trace_.pending += text; }
  void AddRecord(const std::string& text) { record_.pending += text; }

  // Writes what was added since the last commit; `ending` ends the recording written so far
  // (its 'until' line, after the end of a line left open). On failure both files are as the
  // last commit left them, and the message says which file failed, why, and how the recording
  // ends. An empty ending writes the recording's first lines with no end yet: nothing is
  // replayable before the first event.
  std::optional<std::string> Commit(const std::string& ending);

  // Once both files are open: how a signal or an exit during play leaves them (see above).
  void GuardEnds();

  // The last commit was the end: closes both files (a file system may report a failed write
  // only then) and stops guarding them. What went wrong, or nothing.
  std::optional<std::string> Close();

 private:
  struct File {
    std::string path;
    std::FILE* file = nullptr;
    int fd = -1;
    bool cuttable = false;  // a regular file: it can be cut back to a committed size
    std::uint64_t committedBytes = 0;
    std::string pending;
  };

  // Writes the pending text (and for the recording the ending) of one file; false with errno.
  bool WritePending(File& file, const std::string& ending);

  File trace_, record_;
  std::string ending_;  // the ending of the last commit, in the recording when it is cuttable
};

}  // namespace live
