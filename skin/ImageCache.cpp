#include "skin/ImageCache.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "skin/AppConfig.h"
#include "skin/ResourcePack.h"

namespace vantor {

// ---- decoding ----

namespace {

// Skin images are small; anything beyond this is a broken or hostile file
// and is refused before the decoder allocates for it.
constexpr int kMaxImageSide = 16384;
constexpr int64_t kMaxImagePixels = int64_t{1} << 26;

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
using LoaderPtr = std::unique_ptr<GdkPixbufLoader, GObjectUnref>;

void OnSizePrepared(GdkPixbufLoader* loader, int width, int height, gpointer tooLarge) {
  if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide ||
      int64_t{width} * height > kMaxImagePixels) {
    *static_cast<bool*>(tooLarge) = true;
    // A zero size tells the decoder to stop allocating.
    gdk_pixbuf_loader_set_size(loader, 0, 0);
  }
}

// The decoder for the formats skins use, told by their first bytes. Other
// formats are refused rather than handed to whatever decoder the system
// has (vector and rarely used formats are not for skin packs).
const char* SkinImageType(std::span<const uint8_t> bytes) {
  auto startsWith = [&](std::initializer_list<uint8_t> magic) {
    return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
  };
  if (startsWith({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'})) {
    return "png";
  }
  if (startsWith({0xFF, 0xD8, 0xFF})) {
    return "jpeg";
  }
  if (startsWith({'G', 'I', 'F', '8'})) {
    return "gif";
  }
  if (startsWith({'B', 'M'})) {
    return "bmp";
  }
  return nullptr;
}

inline uint8_t Premultiply(uint8_t c, uint8_t a) {
  const unsigned t = unsigned{c} * a + 0x80u;
  return static_cast<uint8_t>((t + (t >> 8)) >> 8);
}

SurfaceRef SurfaceFromPixbuf(GdkPixbuf* pixbuf) {
  if (!pixbuf || gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB ||
      gdk_pixbuf_get_bits_per_sample(pixbuf) != 8) {
    return {};
  }
  const int width = gdk_pixbuf_get_width(pixbuf);
  const int height = gdk_pixbuf_get_height(pixbuf);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
  if (width <= 0 || height <= 0 || channels != (alpha ? 4 : 3)) {
    return {};
  }
  SurfaceRef surface =
      SurfaceRef::Adopt(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    return {};
  }
  cairo_surface_flush(surface.get());
  const guchar* src = gdk_pixbuf_read_pixels(pixbuf);
  const int srcStride = gdk_pixbuf_get_rowstride(pixbuf);
  unsigned char* dst = cairo_image_surface_get_data(surface.get());
  const int dstStride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < height; ++y) {
    const guchar* s = src + static_cast<ptrdiff_t>(y) * srcStride;
    auto* d = reinterpret_cast<uint32_t*>(dst + static_cast<ptrdiff_t>(y) * dstStride);
    for (int x = 0; x < width; ++x, s += channels) {
      const uint8_t a = alpha ? s[3] : 0xFF;
      d[x] = (uint32_t{a} << 24) | (uint32_t{Premultiply(s[0], a)} << 16) |
             (uint32_t{Premultiply(s[1], a)} << 8) | Premultiply(s[2], a);
    }
  }
  cairo_surface_mark_dirty(surface.get());
  return surface;
}

}  // namespace

SurfaceRef DecodeImage(std::span<const uint8_t> bytes) {
  const char* type = SkinImageType(bytes);
  if (!type) {
    return {};
  }
  LoaderPtr loader(gdk_pixbuf_loader_new_with_type(type, nullptr));
  if (!loader) {
    return {};
  }
  bool tooLarge = false;
  g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(OnSizePrepared), &tooLarge);
  // Fed in pieces so that a refused size stops the decoder early.
  constexpr size_t kChunk = 64 * 1024;
  bool ok = true;
  for (size_t at = 0; at < bytes.size() && ok && !tooLarge; at += kChunk) {
    const size_t n = std::min(kChunk, bytes.size() - at);
    ok = gdk_pixbuf_loader_write(loader.get(), bytes.data() + at, n, nullptr);
  }
  // Close even after a failure: the loader must not be finalised open.
  const bool closed = gdk_pixbuf_loader_close(loader.get(), nullptr);
  if (!ok || !closed || tooLarge) {
    return {};
  }
  return SurfaceFromPixbuf(gdk_pixbuf_loader_get_pixbuf(loader.get()));
}

SurfaceRef DecodeImageFile(const std::string& path) {
  // Regular files only, and none larger than any skin image can be.
  constexpr uintmax_t kMaxFileBytes = uintmax_t{256} << 20;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    return {};
  }
  const uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec || size == 0 || size > kMaxFileBytes) {
    return {};
  }
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
    return {};
  }
  return DecodeImage(bytes);
}

// ---- the cache ----

namespace {

std::mutex& InstanceLock() {
  static std::mutex lock;
  return lock;
}

std::unique_ptr<ImageCache>& InstanceSlot() {
  static std::unique_ptr<ImageCache> slot;
  return slot;
}

}  // namespace

ImageCache& ImageCache::Instance() {
  std::lock_guard guard(InstanceLock());
  auto& slot = InstanceSlot();
  if (!slot) {
    slot = std::make_unique<ImageCache>();
  }
  return *slot;
}

void ImageCache::DestroyInstance() {
  std::lock_guard guard(InstanceLock());
  auto& slot = InstanceSlot();
  if (slot) {
    // Wait for any acquire or release in progress on the cache itself.
    std::lock_guard entriesGuard(slot->lock_);
    slot->entries_.clear();
  }
  slot.reset();
}

SurfaceRef ImageCache::Acquire(const SkinId& id) {
  if (id.empty()) {
    return {};
  }
  std::lock_guard guard(lock_);
  if (auto it = entries_.find(id); it != entries_.end()) {
    ++it->second.count;
    return it->second.image;
  }
  // Decoded under the lock: a second acquire of the same id waits for this
  // one instead of decoding the file again.
  SurfaceRef image = DecodeImageFile(NormalizePath(baseDirectory_ + id.utf8()));
  if (!image) {
    return {};
  }
  entries_.emplace(id, Entry{image, 1});
  return image;
}

bool ImageCache::Release(const SkinId& id) {
  std::lock_guard guard(lock_);
  auto it = entries_.find(id);
  if (it == entries_.end()) {
    return false;
  }
  if (--it->second.count < 0) {
    // Layers that still hold the surface keep their own reference on it.
    entries_.erase(it);
  }
  return true;
}

bool ImageCache::Insert(const SkinId& id, SurfaceRef image) {
  if (!image) {
    return false;
  }
  std::lock_guard guard(lock_);
  return entries_.emplace(id, Entry{std::move(image), 1}).second;
}

bool ImageCache::Contains(const SkinId& id) const {
  std::lock_guard guard(lock_);
  return entries_.count(id) != 0;
}

int32_t ImageCache::CountOf(const SkinId& id) const {
  std::lock_guard guard(lock_);
  auto it = entries_.find(id);
  return it == entries_.end() ? kNotCached : it->second.count;
}

size_t ImageCache::size() const {
  std::lock_guard guard(lock_);
  return entries_.size();
}

bool LoadPackImages(const ResourcePack* pack, ImageCache& cache) {
  if (!pack) {
    return false;
  }
  // The entries worth decoding: the first of each id not cached yet.
  std::vector<ResourcePack::ImageEntry> work;
  std::set<SkinId> seen;
  for (int32_t i = 0; i < pack->ImageCount(); ++i) {
    const auto entry = pack->GetImageEntry(i);
    if (entry && entry->data && entry->length > 0 && !cache.Contains(entry->id) &&
        seen.insert(entry->id).second) {
      work.push_back(*entry);
    }
  }
  // Decoding dominates start-up and each image is independent: spread it
  // over the cores, then insert in pack order.
  std::vector<SurfaceRef> images(work.size());
  std::atomic<size_t> next{0};
  auto decodeSome = [&] {
    for (size_t i = next++; i < work.size(); i = next++) {
      images[i] =
          DecodeImage(std::span<const uint8_t>(work[i].data, static_cast<size_t>(work[i].length)));
    }
  };
  const size_t helpers =
      std::min<size_t>({std::max(1u, std::thread::hardware_concurrency()) - 1, 3, work.size()});
  std::vector<std::thread> threads;
  for (size_t t = 0; t < helpers; ++t) {
    threads.emplace_back(decodeSome);
  }
  decodeSome();
  for (auto& thread : threads) {
    thread.join();
  }
  for (size_t i = 0; i < work.size(); ++i) {
    if (images[i]) {
      cache.Insert(work[i].id, std::move(images[i]));
    }
  }
  return true;
}

SurfaceRef AcquireImage(const SkinId& id) {
  return ImageCache::Instance().Acquire(id);
}

bool ReleaseImage(const SkinId& id) {
  return ImageCache::Instance().Release(id);
}

}  // namespace vantor
