/*
 * Keeps rows of text cells in a deque and draws only those from top_ down to the client bottom,
 * over the dialog background copy, then a scroll bar when rows overflow. Layout rests on
 * rowHeight_ and the column widths fixed by SetUpAtBinding; SetTopIndex keeps top_ within
 * 0..MaxTop. Model changes repaint through Repaint, which does nothing while redraw is off.
 * Presses select and focus a row or drag the thumb, the wheel scrolls three rows a step, and a
 * double click notifies the dialog.
 */
#include "controls/KtListCtrl.h"

#include <pango/pangocairo.h>

#include <algorithm>

#include "controls/KtMemDC.h"
#include "platform/DialogWindow.h"
#include "skin/SkinText.h"
#include "skin/Utf.h"

namespace vantor {

namespace {

constexpr int kScrollBarWidth = 6;
constexpr int kWheelRows = 3;

std::string CutCellText(const std::string& text) {
  // UTF-8 bytes are never fewer than UTF-16 units, so short texts skip the conversion; the limit
  // counts UTF-16 units.
  if (text.size() <= kListCellTextLimit) {
    return text;  // never more characters than bytes
  }
  std::u16string wide = Utf8ToUtf16(text);
  if (wide.size() <= kListCellTextLimit) {
    return text;
  }
  size_t keep = kListCellTextLimit;
  // Example: if the 511th unit is a high surrogate, 510 units are kept so the pair is dropped
  // whole.
  if (wide[keep - 1] >= 0xD800 && wide[keep - 1] <= 0xDBFF) {
    --keep;  // do not split a surrogate pair
  }
  wide.resize(keep);
  return Utf16ToUtf8(wide);
}

}  // namespace

KtListCtrl::KtListCtrl() = default;
KtListCtrl::~KtListCtrl() = default;

void KtListCtrl::ApplySkin(const ControlDescription& description) {
  const auto* list = std::get_if<ListDescription>(&description.details);
  if (list == nullptr) {
    return;
  }
  if (list->background) {
    SetBackground(*list->background);
  }
  if (!list->columnsGiven) {
    return;  // no columns: the list shows its background only
  }
  SetRowStyle(list->fontFace, list->fontSize, list->textColor, list->selectedColor, list->format);
  if (list->rowHeightTaken) {
    SetRowHeight(list->rowHeight);
  }
  for (const auto& [index, width] : list->columnWidths) {
    SetColumnWidth(index, width);
  }
}

void KtListCtrl::SetRowStyle(const std::string& face, int32_t pointSize, SkinColor textColor,
                             SkinColor selectedColor, uint32_t format) {
  fontFace_ = face;
  fontSize_ = pointSize;
  textColor_ = textColor;
  selectedColor_ = selectedColor;
  format_ = format;
  // The cached font is dropped so the next DrawRow builds one from the new style.
  font_.reset();
}

void KtListCtrl::SetRowHeight(int32_t height) {
  if (height >= 0) {
    rowHeight_ = height;
  }
}

void KtListCtrl::SetColumnWidth(int32_t index, int32_t width) {
  if (index >= 0 && width >= 0) {
    configuredWidths_[index] = width;
  }
}

bool KtListCtrl::SetBackground(const ImageSpec& spec) {
  auto layer = std::make_unique<ImageLayer>();
  if (!BindImageLayer(*layer, spec)) {
    background_layer_.reset();
    return false;
  }
  background_layer_ = std::move(layer);  // kept, not drawn
  return true;
}

void KtListCtrl::SetUpAtBinding() {
  columns_.clear();
  // Example: configured widths {0: 100, 2: 50} give n = 2 and columns {100, 0}; the entry for
  // index 2 is not used.
  const int32_t n = static_cast<int32_t>(configuredWidths_.size());
  for (int32_t i = 0; i < n; ++i) {
    auto it = configuredWidths_.find(i);
    columns_.push_back(it == configuredWidths_.end() ? 0 : it->second);
  }
}

int KtListCtrl::InsertItem(int position, const std::string& text) {
  // Out-of-range positions are clamped, so -5 inserts at the top and a large one appends.
  const int index = std::clamp(position, 0, GetItemCount());
  Row row;
  row.cells.push_back(text);
  rows_.insert(rows_.begin() + index, std::move(row));
  // The hot row index moves down with its row when an insert lands at or above it.
  if (hotItem_ >= index) {
    ++hotItem_;
  }
  Repaint();
  return index;
}

void KtListCtrl::DeleteAllItems() {
  rows_.clear();
  top_ = 0;
  hotItem_ = -1;
  Repaint();
}

bool KtListCtrl::SetItemText(int row, int column, const std::string& text) {
  if (row < 0 || row >= GetItemCount() || column < 0) {
    return false;
  }
  auto& cells = rows_[row].cells;
  // Writing past the last cell grows the row with empty cells.
  if (cells.size() <= static_cast<size_t>(column)) {
    cells.resize(column + 1);
  }
  cells[column] = text;
  Repaint();
  return true;
}

std::string KtListCtrl::GetItemText(int row, int column) const {
  if (row < 0 || row >= GetItemCount() || column < 0 ||
      static_cast<size_t>(column) >= rows_[row].cells.size()) {
    return {};
  }
  return CutCellText(rows_[row].cells[column]);
}

void KtListCtrl::SetItemSelected(int row, bool selected) {
  if (row < 0 || row >= GetItemCount()) {
    return;
  }
  // Selecting clears every other row first; deselecting touches only this row.
  if (selected) {
    for (Row& r : rows_) {
      r.selected = false;
    }
  }
  rows_[row].selected = selected;
  Repaint();
}

bool KtListCtrl::IsItemSelected(int row) const {
  return row >= 0 && row < GetItemCount() && rows_[row].selected;
}

void KtListCtrl::SetItemFocused(int row, bool focused) {
  if (row < 0 || row >= GetItemCount()) {
    return;
  }
  if (focused) {
    for (Row& r : rows_) {
      r.focused = false;
    }
  }
  rows_[row].focused = focused;
}

bool KtListCtrl::IsItemFocused(int row) const {
  return row >= 0 && row < GetItemCount() && rows_[row].focused;
}

int KtListCtrl::GetFirstSelected() const {
  for (int i = 0; i < GetItemCount(); ++i) {
    if (rows_[i].selected) {
      return i;
    }
  }
  return -1;
}

int KtListCtrl::VisibleRowCount() const {
  // Example: client height 100 and row height 10 give 10 rows; with row height 0 every row counts
  // as visible, so nothing scrolls.
  return rowHeight_ > 0 ? std::max(0, ClientRect().h / rowHeight_) : GetItemCount();
}

int KtListCtrl::MaxTop() const {
  // Example: 25 rows with 10 visible allow tops 0 to 15.
  return std::max(0, GetItemCount() - VisibleRowCount());
}

void KtListCtrl::SetTopIndex(int row) {
  const int top = std::clamp(row, 0, MaxTop());
  if (top != top_) {
    top_ = top;
    Repaint();
  }
}

void KtListCtrl::EnsureVisible(int row) {
  if (row < 0 || row >= GetItemCount()) {
    return;
  }
  if (row < top_) {
    SetTopIndex(row);
  } else if (const int visible = std::max(1, VisibleRowCount()); row >= top_ + visible) {
    SetTopIndex(row - visible + 1);
  }
}

void KtListCtrl::SetRedraw(bool on) {
  redraw_ = on;
  if (on) {
    // The row count may have changed while redraw was off, so top_ is pulled back into range
    // before repainting.
    top_ = std::min(top_, MaxTop());
    Invalidate();
  }
}

void KtListCtrl::Repaint() {
  if (redraw_) {
    Invalidate();
  }
}

int KtListCtrl::RowAt(int y) const {
  if (rowHeight_ <= 0 || y < 0) {
    return -1;
  }
  // Example: top 5, row height 10 and y 37 give row 8.
  const int row = top_ + y / rowHeight_;
  return row < GetItemCount() ? row : -1;
}

SkinRect KtListCtrl::CellRect(int row, int column) const {
  const int itemLeft = 0;
  // Example: columns_ {100, 80} with configured {0: 100, 1: 80} give column 0 from x 2, 98 wide,
  // and column 1 from x 104, 78 wide; a column without a configured width gets right = left - 2, a
  // negative width that DrawRow skips.
  const int itemTop = (row - top_) * rowHeight_;
  int left = 0;
  int right = 0;
  for (int i = 0; i <= column && i < static_cast<int>(columns_.size()); ++i) {
    if (i == 0) {
      left = itemLeft + 2;
      right = itemLeft + columns_[0];
    } else {
      // Each cell starts 2 pixels right of the previous column's own edge.
      left = left + columns_[i - 1] + 2;
      auto it = configuredWidths_.find(i);
      right = it == configuredWidths_.end() ? left - 2 : left + it->second - 2;
    }
  }
  return {left, itemTop, right - left, rowHeight_};
}

void KtListCtrl::DrawRow(cairo_t* cr, int row, int y) {
  (void)y;
  // The font is built from a cairo context, so it is made on first draw and kept until the style
  // changes.
  if (!font_) {
    font_ = CreateSkinFont((format_ & textformat::kBold) != 0, fontFace_, cr, fontSize_,
                           (format_ & textformat::kItalic) != 0,
                           (format_ & textformat::kUnderline) != 0,
                           (format_ & textformat::kStrikeout) != 0);
  }
  if (!font_ || font_->description == nullptr) {
    return;
  }
  const SkinColor color = rows_[row].selected ? selectedColor_ : textColor_;
  const bool wordBreak = (format_ & textformat::kWordBreak) != 0;
  for (int i = 0; i < static_cast<int>(columns_.size()); ++i) {
    const SkinRect cell = CellRect(row, i);
    // The text drawn is the cut text, not the stored one.
    const std::string text = GetItemText(row, i);
    if (cell.w <= 0 || cell.h <= 0 || text.empty()) {
      continue;
    }
    PangoLayout* layout = pango_cairo_create_layout(cr);
    pango_layout_set_font_description(layout, font_->description);
    if (font_->attributes != nullptr) {
      pango_layout_set_attributes(layout, font_->attributes);
    }
    pango_layout_set_text(layout, text.c_str(), -1);
    pango_layout_set_width(layout, cell.w * PANGO_SCALE);
    if (wordBreak) {
      pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    } else {
      pango_layout_set_single_paragraph_mode(layout, TRUE);
      if ((format_ & textformat::kWordEllipsis) != 0) {
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
      }
    }
    if ((format_ & textformat::kCenter) != 0) {
      pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    } else if ((format_ & textformat::kRight) != 0) {
      pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT);
    }
    int textW = 0;
    int textH = 0;
    pango_layout_get_pixel_size(layout, &textW, &textH);
    int top = cell.y;
    // Vertical centring and bottom alignment apply only to single-paragraph text; wrapped text
    // starts at the cell top.
    if (!wordBreak && (format_ & textformat::kVCenter) != 0) {
      top = cell.y + (cell.h - textH) / 2;
    } else if (!wordBreak && (format_ & textformat::kBottom) != 0) {
      top = cell.y + cell.h - textH;
    }
    // The clip keeps text inside its cell; save and restore undo it before the next cell.
    cairo_save(cr);
    cairo_rectangle(cr, cell.x, cell.y, cell.w, cell.h);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, ColorR(color) / 255.0, ColorG(color) / 255.0, ColorB(color) / 255.0);
    cairo_move_to(cr, cell.x, top);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
    g_object_unref(layout);
  }
}

bool KtListCtrl::InScrollBar(int x) const {
  // The bar exists, and takes presses, only when rows overflow the view; it is the rightmost 6
  // pixels.
  return GetItemCount() > VisibleRowCount() && x >= ClientRect().w - kScrollBarWidth;
}

SkinRect KtListCtrl::ScrollThumb() const {
  const SkinRect client = ClientRect();
  const int count = std::max(1, GetItemCount());
  const int visible = VisibleRowCount();
  // Thumb height follows the visible share, at least 16 pixels, with 64-bit products. Example:
  // height 100, 10 of 40 rows visible and top 15 of max 30 give h 25 and y 75 * 15 / 30 = 37.
  const int h = std::max(16, static_cast<int>(static_cast<int64_t>(client.h) * visible / count));
  const int range = MaxTop();
  const int y = range > 0 ? static_cast<int>(static_cast<int64_t>(client.h - h) * top_ / range) : 0;
  return {client.w - kScrollBarWidth, y, kScrollBarWidth, std::min(h, client.h)};
}

void KtListCtrl::DrawScrollBar(cairo_t* cr) {
  if (GetItemCount() <= VisibleRowCount()) {
    return;
  }
  const SkinRect client = ClientRect();
  const SkinRect thumb = ScrollThumb();
  auto set = [&](SkinColor c, double alpha) {
    cairo_set_source_rgba(cr, ColorR(c) / 255.0, ColorG(c) / 255.0, ColorB(c) / 255.0, alpha);
  };
  set(textColor_, 0.15);
  cairo_rectangle(cr, client.w - kScrollBarWidth, 0, kScrollBarWidth, client.h);
  cairo_fill(cr);
  set(textColor_, 0.6);
  cairo_rectangle(cr, thumb.x + 1, thumb.y, thumb.w - 2, thumb.h);
  cairo_fill(cr);
}

void KtListCtrl::OnDraw(cairo_t* cr, uint32_t, uint32_t) {
  const SkinRect client = ClientRect();
  if (cr == nullptr || client.w <= 0 || client.h <= 0) {
    return;
  }
  KtMemDC mem(cr, &client, false);
  CopySurface(mem, background_.get());
  if (rowHeight_ > 0) {
    // Stops after the last row or once a row would start at or below the client bottom.
    for (int row = top_, y = 0; row < GetItemCount() && y < client.h; ++row, y += rowHeight_) {
      DrawRow(mem, row, y);
    }
  }
  DrawScrollBar(mem);
}

void KtListCtrl::OnMousePress(int x, int y) {
  if (InScrollBar(x)) {
    const SkinRect thumb = ScrollThumb();
    draggingBar_ = true;
    // A press on the thumb keeps the grab point; elsewhere the thumb centre jumps to the pointer
    // at once.
    if (y >= thumb.y && y < thumb.y + thumb.h) {
      barGrabOffset_ = y - thumb.y;
    } else {
      barGrabOffset_ = thumb.h / 2;
      OnMouseMove(x, y);
    }
    return;
  }
  const int row = RowAt(y);
  if (row >= 0) {
    SetItemSelected(row, true);
    SetItemFocused(row, true);
  }
}

void KtListCtrl::OnMouseMove(int, int y) {
  if (!draggingBar_) {
    return;
  }
  const SkinRect client = ClientRect();
  const SkinRect thumb = ScrollThumb();
  const int span = client.h - thumb.h;
  if (span > 0) {
    // Maps the thumb top across the free track to 0..MaxTop. Example: span 75, max 30, pointer 50
    // with grab 12 give (50 - 12) * 30 / 75 = 15.
    SetTopIndex(static_cast<int>(static_cast<int64_t>(y - barGrabOffset_) * MaxTop() / span));
  }
}

void KtListCtrl::OnMouseRelease(int, int) {
  draggingBar_ = false;
}

void KtListCtrl::OnMouseWheel(int steps) {
  // Each wheel step scrolls three rows; SetTopIndex clamps the result.
  SetTopIndex(top_ + steps * kWheelRows);
}

void KtListCtrl::OnDoubleClick(int x, int y) {
  if (InScrollBar(x)) {
    return;
  }
  const int row = RowAt(y);
  if (row >= 0) {
    SetItemSelected(row, true);
    SetItemFocused(row, true);
  }
  if (item() != nullptr) {
    // The dialog is notified even when the click hit no row, with row -1.
    item()->dialog().SendNotify(item()->id(), kNmDblClk, row);
  }
}

}  // namespace vantor
