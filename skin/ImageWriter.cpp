/*
 * Encodes an 8-bit RGB or RGBA picture as JPEG or PNG with GdkPixbuf and stores it so that the
 * target file is replaced whole or not at all. Each writer checks the picture and encodes it into
 * a memory buffer through Encode, then hands the bytes to WriteWhole. WriteWhole writes a uniquely
 * named temporary file beside the target, flushes it to disk and renames it over the target.
 * WriteImageFile only picks one of the two writers by extension, and the JPEG writer first copies
 * an RGBA picture into packed RGB.
 */
#include "skin/ImageWriter.h"

#include <fcntl.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "skin/AppConfig.h"
#include "skin/Utf.h"

namespace vantor {

namespace {

// Lets unique_ptr hold a GdkPixbuf and drop its reference on every return path of Encode.
struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};

// Rejects pictures GdkPixbuf would read past: every row must hold width times 3 or 4 bytes, so a
// 100-pixel-wide RGBA picture needs a stride of at least 400.
bool Plausible(const PixelView& p) {
  const int64_t channels = p.hasAlpha ? 4 : 3;
  return p.pixels && p.width > 0 && p.height > 0 && p.width <= 65500 && p.height <= 65500 &&
         int64_t{p.stride} >= int64_t{p.width} * channels;
}

// Encodes in memory; false with `out` untouched on failure.
bool Encode(const PixelView& p, const char* type, char** keys, char** values,
            std::vector<char>& out) {
  if (!Plausible(p)) {
    return false;
  }
  // Borrows the caller's pixels; nothing is copied.
  std::unique_ptr<GdkPixbuf, GObjectUnref> pixbuf(gdk_pixbuf_new_from_data(
      p.pixels, GDK_COLORSPACE_RGB, p.hasAlpha, 8, p.width, p.height, p.stride, nullptr, nullptr));
  if (!pixbuf) {
    return false;
  }
  gchar* buffer = nullptr;
  gsize size = 0;
  if (!gdk_pixbuf_save_to_bufferv(pixbuf.get(), &buffer, &size, type, keys, values, nullptr)) {
    return false;
  }
  // The saver's buffer is allocated by GLib, so it is copied into out and then released with
  // g_free.
  out.assign(buffer, buffer + size);
  g_free(buffer);
  return !out.empty();
}

// Writes the bytes to a temporary file beside `path` and renames it over
// `path`; on any failure the temporary file is removed and `path` is left
// as it was.
bool WriteWhole(const std::string& path, const std::vector<char>& bytes) {
  // A name of our own with O_EXCL (not mkstemp), so the file gets the
  // ordinary mode the user's umask gives.
  static std::atomic<unsigned> counter{0};
  std::string temp;
  int fd = -1;
  // Up to 100 names are tried; only EEXIST moves on to the next counter value, and any other open
  // error gives up at once.
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    // For /a/snap.png in process 4242 the first name is /a/snap.png.tmp4242-0; the shared atomic
    // counter keeps names apart across threads.
    temp = path + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) {
      return false;
    }
  }
  if (fd < 0) {
    return false;
  }
  bool ok = true;
  size_t done = 0;
  // write may store fewer bytes than asked, so this loops until all are written; a zero or failed
  // write, other than EINTR, ends it with ok false.
  while (ok && done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    ok = n > 0;
    done += ok ? static_cast<size_t>(n) : 0;
  }
  // fsync and close both run even after a failed write, so the descriptor is closed on every path;
  // the rename happens only when every step succeeded, so path holds either the old file or the
  // complete new one.
  ok = fsync(fd) == 0 && ok;
  ok = close(fd) == 0 && ok;
  ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    unlink(temp.c_str());
  }
  return ok;
}

}  // namespace

bool WriteJpegFile(const std::string& path, const PixelView& picture, int32_t quality) {
  if (quality < 0 || quality > 100) {
    return false;
  }
  std::string qualityText = std::to_string(quality);
  char qualityKey[] = "quality";
  char* keys[] = {qualityKey, nullptr};
  char* values[] = {qualityText.data(), nullptr};
  std::vector<char> bytes;
  if (picture.hasAlpha) {
    // The JPEG saver takes three channels only: drop alpha first.
    if (!Plausible(picture)) {
      return false;
    }
    // Packs the RGB rows tightly: the new stride is width * 3, with none of the source's row
    // padding.
    const size_t rowBytes = static_cast<size_t>(picture.width) * 3;
    std::vector<uint8_t> rgb(rowBytes * static_cast<size_t>(picture.height));
    for (int32_t y = 0; y < picture.height; ++y) {
      const uint8_t* s = picture.pixels + static_cast<ptrdiff_t>(y) * picture.stride;
      uint8_t* d = rgb.data() + y * rowBytes;
      for (int32_t x = 0; x < picture.width; ++x, s += 4, d += 3) {
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
      }
    }
    const PixelView opaque{rgb.data(), picture.width, picture.height,
                           static_cast<int32_t>(rowBytes), false};
    if (!Encode(opaque, "jpeg", keys, values, bytes)) {
      return false;
    }
  } else if (!Encode(picture, "jpeg", keys, values, bytes)) {
    return false;
  }
  return WriteWhole(path, bytes);
}

bool WritePngFile(const std::string& path, const PixelView& picture) {
  char* none[] = {nullptr};
  std::vector<char> bytes;
  return Encode(picture, "png", none, none, bytes) && WriteWhole(path, bytes);
}

bool WriteImageFile(const std::string& path, const PixelView& picture) {
  // With no slash, npos + 1 wraps to 0 and the whole path counts as the file name, so the
  // extension is taken from the name only, never from a directory.
  const std::string slash = path.substr(path.find_last_of('/') + 1);
  const std::string extension = AsciiLower(ExtensionOf(slash));
  if (extension == "jpg" || extension == "jpeg" || extension == "jpe" || extension == "jfif") {
    return WriteJpegFile(path, picture);
  }
  if (extension == "png") {
    return WritePngFile(path, picture);
  }
  return false;
}

}  // namespace vantor
