#include "device/CardFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "skin/AppConfig.h"

namespace vantor {
namespace {

bool WriteAll(int fd, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Makes the rename itself durable. Some card file systems refuse fsync on a
// directory; the file's own data is already on the medium then, so a
// failure here is not reported.
void SyncDirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string dir =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::string CardFilePath(std::string_view cardRoot, std::string_view fileName) {
  std::string joined(cardRoot);
  joined += '/';
  joined += fileName;
  return NormalizePath(joined);
}

std::string TemporaryPathFor(const std::string& path) {
  return path + ".tmp";
}

bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes) {
  if (path.empty())
    return false;
  const std::string temp = TemporaryPathFor(path);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0)
    return false;
  bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  if (::close(fd) != 0)
    ok = false;
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0)
    ok = false;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  SyncDirectoryOf(path);
  return true;
}

}  // namespace vantor
