// KtListCtrl: the skinned report list. Our own list widget: a row model of
// text cells, single selection by click, a slim scroll bar and the mouse
// wheel; rows show the dialog background and their text in the skin's font,
// the selected row differing only by its text colour. Only the rows in view
// are drawn, so tens of thousands of rows stay smooth.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "controls/KtControl.h"
#include "skin/ImageLayer.h"

namespace vantor {

struct SkinFont;

// Cell texts longer than this many characters are cut.
inline constexpr size_t kListCellTextLimit = 511;

class KtListCtrl : public KtControl {
 public:
  KtListCtrl();
  ~KtListCtrl() override;

  void ApplySkin(const ControlDescription& description) override;
  // Row style from the skin's "columns" element.
  void SetRowStyle(const std::string& face, int32_t pointSize, SkinColor textColor,
                   SkinColor selectedColor, uint32_t format);
  void SetRowHeight(int32_t height);                  // ignored when negative
  void SetColumnWidth(int32_t index, int32_t width);  // ignored when either is negative
  bool SetBackground(const ImageSpec& spec);
  // At binding: the list's columns are inserted from the configured widths
  // (index 0 .. n-1 for n configured entries, 0 wide where an index has
  // none) and the row height is fixed.
  void SetUpAtBinding();

  // The columns the list has (after binding) and its row height.
  const std::vector<int32_t>& columns() const { return columns_; }
  int32_t rowHeight() const { return rowHeight_; }
  SkinColor textColor() const { return textColor_; }
  SkinColor selectedColor() const { return selectedColor_; }

  // Row model.
  int InsertItem(int position, const std::string& text);  // returns the row's index
  void DeleteAllItems();
  int GetItemCount() const { return static_cast<int>(rows_.size()); }
  bool SetItemText(int row, int column, const std::string& text);
  // As the list hands it out: cut to kListCellTextLimit characters.
  std::string GetItemText(int row, int column) const;
  void SetItemSelected(int row, bool selected);  // single selection
  bool IsItemSelected(int row) const;
  void SetItemFocused(int row, bool focused);
  bool IsItemFocused(int row) const;
  int GetFirstSelected() const;  // -1 when none
  void SetHotItem(int row) { hotItem_ = row; }
  int GetHotItem() const { return hotItem_; }
  void EnsureVisible(int row);
  int topIndex() const { return top_; }
  void SetTopIndex(int row);
  int VisibleRowCount() const;
  // Redraw off suspends repaints while rows are added; on repaints.
  void SetRedraw(bool on);
  int RowAt(int y) const;  // -1 below the last row

  // The rectangle row `row`'s cell `column` is drawn in (client
  // coordinates), following the list's cell arithmetic.
  SkinRect CellRect(int row, int column) const;

  void OnDraw(cairo_t* cr, uint32_t action, uint32_t state) override;
  bool WantsMouse() const override { return true; }
  void OnMousePress(int x, int y) override;
  void OnMouseMove(int x, int y) override;
  void OnMouseRelease(int x, int y) override;
  void OnMouseWheel(int steps) override;
  void OnDoubleClick(int x, int y) override;

 private:
  struct Row {
    std::vector<std::string> cells;
    bool selected = false;
    bool focused = false;
  };
  int MaxTop() const;
  bool InScrollBar(int x) const;
  SkinRect ScrollThumb() const;
  void DrawRow(cairo_t* cr, int row, int y);
  void DrawScrollBar(cairo_t* cr);
  void Repaint();

  // Rows are usually added at the top: a deque keeps that cheap.
  std::deque<Row> rows_;
  std::map<int32_t, int32_t> configuredWidths_;
  std::vector<int32_t> columns_;
  std::unique_ptr<ImageLayer> background_layer_;
  int32_t rowHeight_ = 10;
  std::string fontFace_;
  int32_t fontSize_ = -1;
  SkinColor textColor_ = 0xFF000000u;
  SkinColor selectedColor_ = 0xFF000000u;
  uint32_t format_ = 0;
  std::shared_ptr<SkinFont> font_;
  int top_ = 0;
  int hotItem_ = -1;
  bool redraw_ = true;
  bool draggingBar_ = false;
  int barGrabOffset_ = 0;
};

}  // namespace vantor
