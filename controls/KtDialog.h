// KtDialog: the base of every skinned dialog. It builds its skin from a
// script, binds each skin id the concrete dialog registers to a template
// item, places and shows controls per layout mode, paints the skinned
// background from a cache and hands every control the piece behind it.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "controls/KtContainer.h"
#include "platform/DialogWindow.h"
#include "skin/ImageLayer.h"
#include "skin/SkinScriptParser.h"

namespace vantor {

// The dialog's registry entry for one skin id.
struct ControlBinding {
  SkinId skinId;
  ControlKind kind = ControlKind::kImage;
  uint32_t itemId = 0;
  KtContainer* container = nullptr;  // owned by the skin description
};

// One layout mode's background as the dialog paints it.
struct KtModeBackground {
  uint32_t windowsColor = 0;  // 0x00BBGGRR; black when the mode set none
  std::vector<std::unique_ptr<ImageLayer>> layers;
};

struct KtSkinDescription {
  std::string title = kDefaultDialogTitle;
  SkinRect rect;
  std::map<int32_t, KtModeBackground> backgrounds;
  // Destroyed before the bindings that point at them.
  std::map<SkinId, ControlBinding> bindings;
  std::vector<std::unique_ptr<KtContainer>> containers;
  // Script controls that were made but not bound (no binding, or a binding
  // of another kind).
  std::vector<SkinId> unbound;
};

class KtDialog : public DialogWindow {
 public:
  explicit KtDialog(DialogWindow* parent = nullptr);
  ~KtDialog() override;

  // Builds the skin from a script; the defaults are the configuration's
  // font. False without text or when the script lacks "property" or
  // "controls" (the description stays attached either way).
  bool BuildSkin(const char* scriptText, const ScriptDefaults& defaults = {});
  // False when the id is empty, already registered, or there is no skin
  // description yet (registration happens inside BuildSkin). A non-zero
  // item id that the template does not declare yet is declared with the
  // item kind the control kind needs.
  bool AddBinding(const SkinId& skinId, ControlKind kind, uint32_t itemId);
  bool AddBinding(std::string_view skinId, ControlKind kind, uint32_t itemId) {
    return AddBinding(SkinId::FromUtf8(skinId), kind, itemId);
  }
  ControlBinding* FindBinding(const SkinId& skinId) const;
  KtControl* FindControl(const SkinId& skinId) const;
  KtControl* FindControl(std::string_view skinId) const {
    return FindControl(SkinId::FromUtf8(skinId));
  }
  template <typename T>
  T* FindControlAs(std::string_view skinId) const {
    return dynamic_cast<T*>(FindControl(skinId));
  }
  bool RequestShow(const SkinId& skinId, int32_t mode, bool visible, bool enabled);
  bool RequestShow(std::string_view skinId, int32_t mode, bool visible, bool enabled) {
    return RequestShow(SkinId::FromUtf8(skinId), mode, visible, enabled);
  }
  void ApplyLayout(int32_t mode);
  // First half of a mode switch: the mode, a stale background and a full
  // repaint; the caller then requests and applies the mode's controls.
  void SwitchLayoutMode(int32_t mode);

  int32_t layoutMode() const { return layoutMode_; }
  void SetLayoutMode(int32_t mode) { layoutMode_ = mode; }
  bool draggable() const { return draggable_; }
  void SetDraggable(bool draggable) { draggable_ = draggable; }
  bool backgroundStale() const { return backgroundStale_; }
  void SetBackgroundStale() { backgroundStale_ = true; }
  cairo_surface_t* backgroundCache() const { return backgroundCache_.get(); }
  const KtSkinDescription* skinDescription() const { return skin_.get(); }

 protected:
  virtual void RegisterBindings() {}
  bool OnInitDialog() override;
  void OnEraseBackground(cairo_t* cr) override;
  void OnBackgroundPress(int x, int y) override;
  bool PreTranslateKey(guint keyval, GdkModifierType state) override;

 private:
  void AddControl(const ControlDescription& description);
  void BindContainer(KtContainer& container);
  void ApplyPlacement(KtContainer& container, int32_t mode);

  std::unique_ptr<KtSkinDescription> skin_;
  SurfaceRef backgroundCache_;
  bool backgroundStale_ = true;
  int32_t layoutMode_ = 0;
  bool draggable_ = true;
};

}  // namespace vantor
