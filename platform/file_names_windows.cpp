// file_names_windows.cpp -- UTF-8 file names on Windows, through its wide-character calls: the
// narrow ones go through the ANSI code page and turn '☃' into '?'.
// windows.h first: shellapi.h needs its types.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on
#include <fcntl.h>
#include <io.h>

#include <cerrno>

#include "platform/file_names.h"

namespace platform {

namespace {

std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
  return wide;
}

std::string Utf8(const wchar_t* wide) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), size, nullptr, nullptr);
  utf8.pop_back();  // the terminating NUL
  return utf8;
}

bool IsDirectory(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

// The errno the other systems give for a name whose folders are not all folders, or that ends in
// a separator without naming a folder; 0 where Windows already says what they say. Windows
// reports "file.txt/x" as missing and "file.txt/" as an invalid argument; the others walk the
// name: a file on the way is "Not a directory", and a name ending in a separator can only be a
// folder ("Is a directory" when it is to be created). creating: the mode creates a missing file.
int NameErrno(const std::wstring& path, bool creating) {
  for (std::size_t end = 1; end < path.size(); ++end) {
    if (!IsSeparator(path[end]) || IsSeparator(path[end - 1])) continue;
    const bool onlySeparatorsAfter = path.find_first_not_of(L"/\\", end) == std::wstring::npos;
    const DWORD attributes = GetFileAttributesW(path.substr(0, end).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      const DWORD error = GetLastError();
      const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
      // A missing folder on the way (or a prefix such as a server's name, which is no file):
      // Windows says what the others say.
      if (!missing || !onlySeparatorsAfter) return 0;
      return creating ? EISDIR : ENOENT;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      return onlySeparatorsAfter && creating ? EISDIR : ENOTDIR;
    }
  }
  return 0;
}

}  // namespace

std::FILE* OpenFile(const std::string& utf8Path, const char* mode) {
  const std::wstring path = Wide(utf8Path);
  // A name that is not valid UTF-8 converts with U+FFFD in it: it names no file, which the
  // system then says.
  const std::string modeText = mode;
  const bool creating = modeText.find_first_of("wa") != std::string::npos;
  if (const int error = NameErrno(path, creating)) {
    errno = error;
    return nullptr;
  }
  errno = 0;
  std::FILE* file = _wfopen(path.c_str(), Wide(mode).c_str());
  // Windows denies access to a directory; the other systems say what it is.
  if (!file && errno == EACCES && IsDirectory(path)) errno = EISDIR;
  return file;
}

std::filesystem::path FilePath(const std::string& utf8Path) { return Wide(utf8Path); }

int WriteAccessErrno(const std::string& utf8Path) {
  constexpr int kWriteAccess = 2;
  return _waccess(Wide(utf8Path).c_str(), kWriteAccess) == 0 ? 0 : errno;
}

bool SameFile(std::FILE* a, std::FILE* b) {
  // Windows has no inode numbers for fstat; a file's volume and index name it instead.
  BY_HANDLE_FILE_INFORMATION first, second;
  const auto handle = [](std::FILE* file) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  };
  return GetFileInformationByHandle(handle(a), &first) != 0 &&
         GetFileInformationByHandle(handle(b), &second) != 0 &&
         first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh &&
         first.nFileIndexLow == second.nFileIndexLow;
}

std::vector<std::string> CommandLineArguments(int, char**) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 1; wide != nullptr && i < count; ++i) arguments.push_back(Utf8(wide[i]));
  LocalFree(wide);
  return arguments;
}

int WriteErrno(int errnoValue) {
  // The C library maps the system's error to an errno; the system's own says it was the pipe.
  const DWORD error = GetLastError();
  const bool pipeGone =
      error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED;
  return errnoValue == EINVAL && pipeGone ? EPIPE : errnoValue;
}

void BinaryStderr() { _setmode(_fileno(stderr), _O_BINARY); }

}  // namespace platform
