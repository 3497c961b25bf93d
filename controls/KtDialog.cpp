/*
 * Turns a parsed dialog script into a skin description, binds its controls to template items and
 * lays them out per layout mode. BuildSkin creates the description, lets the concrete dialog
 * register ids through RegisterBindings, then makes one container per script control and keeps
 * only those whose kind matches a binding. OnInitDialog positions the window and attaches each
 * bound container to its item. RequestShow followed by ApplyLayout decides what each mode shows
 * and consumes the requests. OnEraseBackground composes the mode's colour and image layers, caches
 * the picture while the background is stale and hands it to every control's background interface.
 */
#include "controls/KtDialog.h"

#include "controls/KtListCtrl.h"
#include "controls/KtText.h"
#include "skin/AttributeGrammar.h"

namespace vantor {

namespace {

// Maps a control kind to the template item kind declared for it; text, image and every other
// unlisted kind fall back to a static item.
ItemKind ItemKindFor(ControlKind kind) {
  switch (kind) {
    case ControlKind::kButton:
      return ItemKind::kButton;
    case ControlKind::kList:
      return ItemKind::kList;
    case ControlKind::kVideo:
      return ItemKind::kVideoSurface;
    case ControlKind::kWeb:
      return ItemKind::kWebView;
    default:
      return ItemKind::kStatic;
  }
}

// What the control's current client rectangle is compared with: its
// origin is always 0, 0.
SkinRect ClientRectOf(const ItemWindow& item) {
  return item.ClientRect();
}

}  // namespace

KtDialog::KtDialog(DialogWindow* parent) : DialogWindow(parent) {}

KtDialog::~KtDialog() {
  // The controls go before the window's items they are attached to.
  DestroyWindow();
  skin_.reset();
}

bool KtDialog::BuildSkin(const char* scriptText, const ScriptDefaults& defaults) {
  if (scriptText == nullptr) {
    return false;
  }
  // A fresh description replaces any earlier one, so a second call drops the previous containers
  // and bindings.
  skin_ = std::make_unique<KtSkinDescription>();
  // Runs before the controls are added: AddBinding fails without skin_, and AddControl keeps only
  // controls whose id was registered here.
  RegisterBindings();
  DialogDescription parsed;
  // The parse result is applied even when parsing fails; only the return value reports the
  // failure.
  const bool ok = ParseDialogScript(scriptText, defaults, parsed);
  skin_->title = parsed.title;
  skin_->rect = parsed.rect;
  for (const auto& [mode, background] : parsed.backgrounds) {
    KtModeBackground& target = skin_->backgrounds[mode];
    // A mode whose script set no colour gets 0, which the erase pass paints as black.
    target.windowsColor = background.colorSet ? background.windowsColor : 0;
    for (const ImageSpec& spec : background.images) {
      auto layer = std::make_unique<ImageLayer>();
      BindImageLayer(*layer, spec);  // a missing image leaves a tint fill
      target.layers.push_back(std::move(layer));
    }
  }
  for (const ControlDescription& control : parsed.controls) {
    AddControl(control);
  }
  return ok;
}

void KtDialog::AddControl(const ControlDescription& description) {
  // An unknown type name yields no container, and the control is skipped without entering the
  // unbound list.
  std::unique_ptr<KtContainer> container = CreateControl(description.typeName);
  if (!container) {
    return;
  }
  container->skinId = description.id;
  for (const auto& [mode, placement] : description.placements) {
    container->placements[mode] = KtPlacement{placement.anchor, placement.rect, false, false};
  }
  // Skin content is read before the binding check, so an unbound control still parses its
  // description before it is dropped.
  container->control->ApplySkin(description);
  auto it = skin_->bindings.find(description.id);
  // The registered kind must agree with the script's type: a button
  // registration never gets a slider, whose set-up would not fit it.
  if (it == skin_->bindings.end() || it->second.kind != description.kind) {
    // The container goes out of scope here and is destroyed; only its id is remembered.
    skin_->unbound.push_back(description.id);
    return;
  }
  ControlBinding& binding = it->second;
  container->kind = binding.kind;
  // A registration with item id 0 leaves the container's item id as it was created.
  if (binding.itemId != 0) {
    container->itemId = binding.itemId;
  }
  // The description owns the container; the binding only points at it, and FindControl and the
  // layout code reach controls through this pointer.
  binding.container = container.get();
  skin_->containers.push_back(std::move(container));
}

bool KtDialog::AddBinding(const SkinId& skinId, ControlKind kind, uint32_t itemId) {
  // Duplicates are refused, so the first registration of an id wins.
  if (!skin_ || skinId.empty() || skin_->bindings.count(skinId) != 0) {
    return false;
  }
  skin_->bindings.emplace(skinId, ControlBinding{skinId, kind, itemId, nullptr});
  if (itemId != 0 && GetItem(itemId) == nullptr) {
    DeclareItem(itemId, ItemKindFor(kind));
  }
  return true;
}

ControlBinding* KtDialog::FindBinding(const SkinId& skinId) const {
  if (!skin_) {
    return nullptr;
  }
  auto it = skin_->bindings.find(skinId);
  return it == skin_->bindings.end() ? nullptr : &it->second;
}

KtControl* KtDialog::FindControl(const SkinId& skinId) const {
  ControlBinding* binding = FindBinding(skinId);
  if (binding == nullptr || binding->container == nullptr) {
    return nullptr;
  }
  return binding->container->control.get();
}

bool KtDialog::RequestShow(const SkinId& skinId, int32_t mode, bool visible, bool enabled) {
  ControlBinding* binding = FindBinding(skinId);
  if (binding == nullptr || binding->container == nullptr) {
    return false;
  }
  // Fails when the script gave the control no placement for this mode.
  auto it = binding->container->placements.find(mode);
  if (it == binding->container->placements.end()) {
    return false;
  }
  // Overwrites any earlier request for this mode; nothing changes on screen until ApplyLayout or
  // binding applies the placement.
  it->second.showRequest = visible;
  it->second.enableRequest = enabled;
  return true;
}

bool KtDialog::OnInitDialog() {
  if (!skin_) {
    return true;
  }
  // A negative x or y centres the dialog on that axis. Example: a parent 800 wide at x 100 and a
  // dialog 300 wide give x = (800 - 300) / 2 + 100 = 350.
  SkinRect r = skin_->rect;
  if (parent() != nullptr) {
    const SkinRect& p = parent()->windowRect();
    if (r.x < 0) {
      r.x = (p.w - r.w) / 2;
    }
    if (r.y < 0) {
      r.y = (p.h - r.h) / 2;
    }
    r.x += p.x;
    r.y += p.y;
  } else {
    // Without a parent the rectangle is centred on the monitor geometry and no origin offset is
    // added.
    const SkinRect screen = MonitorGeometry();
    if (r.x < 0) {
      r.x = (screen.w - r.w) / 2;
    }
    if (r.y < 0) {
      r.y = (screen.h - r.h) / 2;
    }
  }
  MoveWindow(r);
  SetTitle(skin_->title);
  // Bound ids attach their control; a registration that no script control matched hides its
  // template item instead.
  for (auto& [id, binding] : skin_->bindings) {
    if (binding.container != nullptr) {
      BindContainer(*binding.container);
    } else if (ItemWindow* item = GetItem(binding.itemId); item != nullptr) {
      item->Show(false);
    }
  }
  return true;
}

void KtDialog::BindContainer(KtContainer& container) {
  // A container whose item id the template lacks stays unattached, and ApplyPlacement later skips
  // it because item() is null.
  ItemWindow* item = GetItem(container.itemId);
  if (item == nullptr) {
    return;
  }
  container.control->Attach(item);
  // Stored so OnEraseBackground can hand this control its background; a null interface means the
  // control receives none.
  container.background = container.control->backgroundInterface();
  if (container.kind == ControlKind::kText) {
    if (auto* text = dynamic_cast<KtText*>(container.control.get());
        text != nullptr && text->textSpec() != nullptr) {
      item->SetText(text->textSpec()->text);
    }
  } else if (container.kind == ControlKind::kList) {
    if (auto* list = dynamic_cast<KtListCtrl*>(container.control.get()); list != nullptr) {
      // The list's columns are built from the configured widths only now, once the item exists.
      list->SetUpAtBinding();
    }
  }
  // Newly bound controls take mode 0's placement, whatever layoutMode_ holds.
  ApplyPlacement(container, 0);
}

void KtDialog::ApplyPlacement(KtContainer& container, int32_t mode) {
  ItemWindow* item = container.control->item();
  if (item == nullptr) {
    return;
  }
  const bool web = container.kind == ControlKind::kWeb;
  auto it = container.placements.find(mode);
  // With no placement for this mode the control leaves view; the web view is moved to an empty
  // rectangle rather than hidden.
  if (it == container.placements.end()) {
    if (web) {
      item->Move({0, 0, 0, 0}, true);
    } else {
      item->Show(false);
    }
    return;
  }
  KtPlacement& placement = it->second;
  SkinRect r = placement.rect;
  // Turns the script rectangle and anchor into a rectangle for the current client size.
  ResolvePlacement(clientWidth(), clientHeight(), r, placement.anchor);
  bool changed = false;
  if (r != ClientRectOf(*item)) {
    item->Move(r, false);
    changed = true;
  }
  if (placement.showRequest) {
    if (placement.enableRequest != item->enabled()) {
      item->Enable(placement.enableRequest);
      // Enabling counts as a change that needs a repaint; disabling alone does not.
      changed = changed || placement.enableRequest;
    }
    // A newly shown item is always invalidated; an already visible one only when it moved or was
    // enabled.
    if (!item->visible()) {
      item->Show(true);
      item->Invalidate();
    } else if (changed) {
      item->Invalidate();
    }
  } else if (web) {
    // Without a show request the control leaves view even if it was visible: the web view is
    // shrunk, others are hidden and disabled.
    item->Move({0, 0, 0, 0}, true);
  } else {
    item->Show(false);
    item->Enable(false);
  }
  // Requests are cleared after every pass, so a later ApplyLayout without fresh RequestShow calls
  // takes the control out of view.
  placement.showRequest = false;
  placement.enableRequest = false;
}

void KtDialog::ApplyLayout(int32_t mode) {
  // Negative modes and a dialog with no skin are ignored.
  if (mode < 0 || !skin_) {
    return;
  }
  for (auto& [id, binding] : skin_->bindings) {
    if (binding.container != nullptr) {
      ApplyPlacement(*binding.container, mode);
    }
  }
}

void KtDialog::SwitchLayoutMode(int32_t mode) {
  layoutMode_ = mode;
  backgroundStale_ = true;
  Invalidate();
}

void KtDialog::OnEraseBackground(cairo_t* cr) {
  const int w = clientWidth();
  const int h = clientHeight();
  if (w <= 0 || h <= 0) {
    return;
  }
  // The cached picture is reused while the background is not stale.
  if (!backgroundStale_ && backgroundCache_) {
    CopySurface(cr, backgroundCache_.get());
    return;
  }
  // Composed off screen, then copied in one block.
  SurfaceRef picture = SurfaceRef::Adopt(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
  cairo_t* pc = cairo_create(picture.get());
  // The fill stays black unless the current mode has a background entry.
  uint32_t color = 0;
  KtModeBackground* background = nullptr;
  if (skin_) {
    auto it = skin_->backgrounds.find(layoutMode_);
    if (it != skin_->backgrounds.end()) {
      background = &it->second;
      color = background->windowsColor;
    }
  }
  const SkinColor argb = FromWindowsColor(color);
  cairo_set_source_rgb(pc, ColorR(argb) / 255.0, ColorG(argb) / 255.0, ColorB(argb) / 255.0);
  cairo_paint(pc);
  if (background != nullptr) {
    for (auto& layer : background->layers) {
      // Each layer is rendered at the full client size, then blitted over the colour fill and the
      // earlier layers, in script order.
      RenderImageLayer(*layer, w, h, pc, nullptr, false);
      BlitImageLayer(*layer, w, h, pc);
    }
  }
  cairo_destroy(pc);
  cairo_surface_flush(picture.get());
  // Only a stale pass stores the picture and refreshes the controls; when the cache was merely
  // missing, the picture is painted but not kept.
  if (backgroundStale_) {
    backgroundCache_ = picture;
    if (skin_) {
      for (auto& [id, binding] : skin_->bindings) {
        if (binding.container != nullptr && binding.container->background != nullptr) {
          // Every control receives the same whole-dialog picture and takes the part under its own
          // item.
          binding.container->background->TransferBackground(backgroundCache_.get());
        }
      }
    }
    backgroundStale_ = false;
  }
  CopySurface(cr, picture.get());
}

void KtDialog::OnBackgroundPress(int /*x*/, int /*y*/) {
  if (draggable_) {
    BeginMoveDrag();
  }
}

// Returns true for the Enter and space keys, Escape, Cancel, and F4 with the Mod1 modifier (Alt on
// usual keymaps); every other key gives false.
bool KtDialog::PreTranslateKey(guint keyval, GdkModifierType state) {
  switch (keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
    case GDK_KEY_Escape:
    case GDK_KEY_Cancel:
    case GDK_KEY_space:
    case GDK_KEY_KP_Space:
      return true;
    case GDK_KEY_F4:
      return (state & GDK_MOD1_MASK) != 0;
    default:
      return false;
  }
}

}  // namespace vantor
