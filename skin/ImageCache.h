// ImageCache: every skin image decoded once for the whole process and shared
// by the layers that show it, counted per id.
//
// Images are kept as Cairo ARGB32 image surfaces (premultiplied alpha), so a
// layer composes from them without any further conversion.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <span>
#include <string>

#include "skin/SkinId.h"
#include "skin/SurfaceRef.h"

namespace vantor {

class ResourcePack;

// Decodes PNG, JPEG, BMP or GIF bytes into a premultiplied ARGB32 surface;
// empty on any failure (another format, truncated data, absurd size).
SurfaceRef DecodeImage(std::span<const uint8_t> bytes);
SurfaceRef DecodeImageFile(const std::string& path);

// CountOf's answer for an id that is not cached.
inline constexpr int32_t kNotCached = -2;

class ImageCache {
 public:
  ImageCache() = default;
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;

  // The process-wide cache, created on first use.
  static ImageCache& Instance();
  // Destroys the process-wide cache and every image it holds (at exit); a
  // later Instance() starts an empty one.
  static void DestroyInstance();

  // Counts one reference. An id that is not cached is decoded from the file
  // at NormalizePath(base directory + id) and cached with count 1. Empty for
  // an empty id or a file that does not decode.
  SurfaceRef Acquire(const SkinId& id);
  // Drops one reference; the entry goes when its count falls below 0. False
  // when the id is not cached.
  bool Release(const SkinId& id);
  // Caches an already decoded image with count 1 unless the id is present
  // (the first image stays). False when nothing was inserted.
  bool Insert(const SkinId& id, SurfaceRef image);

  bool Contains(const SkinId& id) const;
  // The entry's count, or kNotCached.
  int32_t CountOf(const SkinId& id) const;
  size_t size() const;

 private:
  struct Entry {
    SurfaceRef image;
    int32_t count = 1;
  };
  mutable std::mutex lock_;
  std::map<SkinId, Entry> entries_;
  // Prefix for images loaded by path; never set, so an id is a path itself.
  std::string baseDirectory_;
};

// Decodes every image entry of the pack into the cache, in pack order. An
// entry that does not decode is skipped; an id already present keeps its
// first image. False only without a pack.
bool LoadPackImages(const ResourcePack* pack, ImageCache& cache);
// The process-wide cache's Acquire and Release.
SurfaceRef AcquireImage(const SkinId& id);
bool ReleaseImage(const SkinId& id);

}  // namespace vantor
