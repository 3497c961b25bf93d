// Owning handles for the GLib, GObject and Cairo objects the window layer
// and the controls keep.
#pragma once

#include <cairo.h>
#include <glib-object.h>
#include <glib.h>

#include <memory>

namespace vantor {

struct CairoSurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct CairoDeleter {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
struct GObjectDeleter {
  void operator()(gpointer p) const { g_object_unref(p); }
};

using CairoSurfacePtr = std::unique_ptr<cairo_surface_t, CairoSurfaceDeleter>;
using CairoPtr = std::unique_ptr<cairo_t, CairoDeleter>;
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectDeleter>;

// A GLib main-loop source removed when the owner goes away or replaces it.
class SourceHandle {
 public:
  SourceHandle() = default;
  explicit SourceHandle(guint id) : id_(id) {}
  SourceHandle(SourceHandle&& other) noexcept : id_(other.release()) {}
  SourceHandle& operator=(SourceHandle&& other) noexcept {
    if (this != &other) {
      reset(other.release());
    }
    return *this;
  }
  ~SourceHandle() { reset(); }
  void reset(guint id = 0) {
    if (id_ != 0) {
      g_source_remove(id_);
    }
    id_ = id;
  }
  // Forgets the source without removing it (it already ended itself).
  guint release() {
    guint id = id_;
    id_ = 0;
    return id;
  }
  explicit operator bool() const { return id_ != 0; }

 private:
  guint id_ = 0;
};

}  // namespace vantor
