// file_names.h -- files and command-line arguments named in UTF-8 on every system, so that a
// tool opens and names 'snow☃.txt' on Windows as it does elsewhere; and the reasons of failed
// writes in the same words.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// std::fopen with a UTF-8 path. On failure nullptr, with the reason in errno; a directory
// opened for writing gives EISDIR everywhere (Windows itself reports EACCES). On Windows a
// directory cannot be opened for reading either, and that fails with EISDIR too; and a name is
// judged as the other systems judge it: a file where a folder should be ("file.txt/x", or
// "file.txt/" to read) is ENOTDIR, a name ending in '/' or '\' that is no folder is EISDIR to
// create and ENOENT to read when missing (Windows says ENOENT or EINVAL). Called by the tools
// that read or write files the user names (the replay runner, the live recorders, PNGs).
std::FILE* OpenFile(const std::string& utf8Path, const char* mode);

// The UTF-8 path as std::filesystem takes it: the bytes themselves, or on Windows its wide
// characters (a narrow path there goes through the ANSI code page). Called by the tools that
// look at a name before they open it (the live recorders).
std::filesystem::path FilePath(const std::string& utf8Path);

// 0 if the file or folder at the UTF-8 path may be written to by this process, otherwise the
// errno of the refusal. Called as FilePath is.
int WriteAccessErrno(const std::string& utf8Path);

// Whether two open files are one file, whatever names or links opened them; false if either
// cannot be asked. Called by the live recorders before they empty either of their outputs.
bool SameFile(std::FILE* a, std::FILE* b);

// The program's arguments after its name, in UTF-8: argv itself where the system passes UTF-8
// (or bytes it never converted), Windows' own wide command line converted, never the ANSI code
// page's lossy copy. Called once by a tool's main.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// The errno of a write that has just failed, as every system names it: Windows reports a pipe
// whose reader has gone as EINVAL, where the others say EPIPE. Called right after the failure.
int WriteErrno(int errnoValue);

// Makes the standard error stream write its bytes as they are: on Windows its text mode would
// put CR before every line end. Called by a tool's main before its first message.
void BinaryStderr();

}  // namespace platform
