// Message numbers, notification codes, state bits and item kinds of the
// window layer. The numbers are the ones the player's windows exchange, so
// code reading them elsewhere can compare with the values it knows.
#pragma once

#include <cstdint>
#include <string>

#include "skin/SkinTypes.h"

namespace vantor {

// Private messages (posted or sent between the player's windows).
inline constexpr uint32_t kWmUser = 0x0400;
inline constexpr uint32_t kMsgSliderMoved = kWmUser + 1;      // wParam: slider, lParam: value
inline constexpr uint32_t kMsgDriveChange = kWmUser + 100;    // drive notifications
inline constexpr uint32_t kMsgReleaseCard = kWmUser + 101;    // settings dialog asks to stop
inline constexpr uint32_t kMsgGSensorClosed = kWmUser + 102;  // G-sensor window closed itself

// Dialog results.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

// Notification codes delivered through DialogWindow::OnNotify.
inline constexpr int32_t kNmDblClk = -3;
inline constexpr int32_t kCbnSelChange = 1;
inline constexpr int32_t kCbnDropDown = 7;

// Owner-draw actions and item state bits.
inline constexpr uint32_t kOdaDrawEntire = 0x1;
inline constexpr uint32_t kOdaSelect = 0x2;
inline constexpr uint32_t kOdaFocus = 0x4;
inline constexpr uint32_t kOdsSelected = 0x1;
inline constexpr uint32_t kOdsDisabled = 0x4;
inline constexpr uint32_t kOdsFocus = 0x10;

// Button state as a button item reports it.
inline constexpr uint32_t kBstPushed = 0x4;
inline constexpr uint32_t kBstFocus = 0x8;

// The kinds of child item a dialog template declares.
enum class ItemKind {
  kButton,        // owner-drawn push button: press, capture, click
  kStatic,        // owner-drawn static: draws, mouse only when its handler wants it
  kList,          // owner-drawn list surface (the list control draws and scrolls itself)
  kComboBox,      // drop-down list
  kComboBoxEdit,  // drop-down with an edit field
  kTimePicker,    // hour, minute and second fields
  kWebView,       // hosts the web control's view
  kVideoSurface,  // hosts a video view; a handler may paint beneath it
};

struct ItemTemplate {
  uint32_t id = 0;
  ItemKind kind = ItemKind::kStatic;
  SkinRect rect;
  std::string text;
};

}  // namespace vantor
