/*
 * Implements the playback test helpers: a scratch folder per process, commands run through popen,
 * cached recordings from vantor-mkrec, whole-file reads and writes, and the reader of the 16-bit
 * frame code. Recording and WriteFile put everything in TempDir, whose folder is removed when the
 * process exits.
 */
#include "PlaybackFixtures.h"

#include <glib.h>
#include <gst/gst.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace vantor::test {
namespace fs = std::filesystem;

// One scratch folder per test process, removed when the process ends.
std::string TempDir() {
  // The static initialiser makes the folder only once. If g_mkdtemp fails, /tmp is used and
  // nothing is registered for removal.
  static const std::string dir = [] {
    std::string templ = (fs::temp_directory_path() / "vantor-playback-XXXXXX").string();
    const char* made = g_mkdtemp(templ.data());
    std::string path(made != nullptr ? made : "/tmp");
    if (made != nullptr) {
      // atexit takes a function without captures, so the path is kept in a static the lambda can
      // reach.
      static const std::string to_remove = path;
      std::atexit([] {
        std::error_code ec;
        fs::remove_all(to_remove, ec);
      });
    }
    return path;
  }();
  return dir;
}

std::string Mkrec() {
  return std::string(VANTOR_BINARY_DIR) + "/tools/vantor-mkrec";
}
std::string Inspect() {
  return std::string(VANTOR_BINARY_DIR) + "/tools/vantor-inspect";
}

// Reads only standard output. Returns the exit status, or -1 when popen fails or the child did not
// exit normally.
int RunCommand(const std::string& command, std::string* out) {
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr)
    return -1;
  std::string text;
  char buf[4096];
  std::size_t n = 0;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0)
    text.append(buf, n);
  const int status = pclose(p);
  if (out != nullptr)
    *out = std::move(text);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Recording(const std::string& file, const std::string& args) {
  // Keyed by file name and arguments together, so a repeated request within a process returns the
  // first path without running the tool again.
  static std::map<std::string, std::string> made;
  const std::string key = file + "|" + args;
  if (auto it = made.find(key); it != made.end())
    return it->second;
  const std::string path = TempDir() + "/" + file;
  const std::string cmd = Mkrec() + " '" + path + "' " + args + " >/dev/null 2>&1";
  EXPECT_EQ(RunCommand(cmd), 0) << cmd;
  made[key] = path;
  return path;
}

std::string WriteFile(const std::string& file, const std::string& bytes) {
  const std::string path = TempDir() + "/" + file;
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

std::string ReadWholeFile(const std::string& path) {
  // A file that cannot be opened reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

namespace {

int ReadCode(const uint8_t* data, int width, int height, int stride) {
  if (width < 16 || height < 1)
    return -1;
  // Samples one row in the middle of the top band, which is at least 8 rows tall: a 180-row frame
  // gives a band of 22 and row 11.
  const int band = std::max(8, height / 8);
  const int y = std::min(band / 2, height - 1);
  int code = 0;
  for (int i = 0; i < 16; ++i) {
    // Middle column of block i: at width 320, block 0 spans 0 to 19 so x is 9, and block 1 spans
    // 20 to 39 so x is 29.
    const int x = (i * width / 16 + ((i + 1) * width / 16 - 1)) / 2;
    const uint8_t* px = data + static_cast<std::ptrdiff_t>(y) * stride + x * 4;
    const int mean = (px[0] + px[1] + px[2]) / 3;
    // A mean over 128 is a 1, shifted in most significant bit first.
    code = (code << 1) | (mean > 128 ? 1 : 0);
  }
  return code;
}

}  // namespace

int FrameCode(const CapturedFrame& frame) {
  // A buffer shorter than width*height*4 gives -1; rows are assumed packed, with no padding.
  if (frame.pixels.size() < static_cast<std::size_t>(frame.width) * frame.height * 4)
    return -1;
  return ReadCode(frame.pixels.data(), frame.width, frame.height, frame.width * 4);
}

int FrameCode(const VideoFrame& frame) {
  return ReadCode(frame.data(), frame.width(), frame.height(), frame.stride());
}

void DrainMainLoop() {
  // Runs non-blocking iterations until one dispatches nothing.
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

}  // namespace vantor::test
