// A skinned dialog for tests: registers the bindings it is given, shows
// every control of its first mode, and records what reaches it.
#pragma once

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "controls/KtDialog.h"

namespace vantor::testing {

struct TestBinding {
  std::string skinId;
  ControlKind kind;
  uint32_t itemId;
};

// The dialog records each command, notify, user message and timer id in public members, and counts
// move drags, so tests can check what arrived and in what order.
class TestDialog : public KtDialog {
 public:
  explicit TestDialog(std::vector<TestBinding> bindings, DialogWindow* parent = nullptr)
      : KtDialog(parent), bindings_(std::move(bindings)) {}

  // -1: leave every control as binding leaves it (hidden).
  int showMode = 0;
  std::vector<uint32_t> commands;
  std::vector<std::tuple<uint32_t, uintptr_t, intptr_t>> messages;
  std::vector<std::tuple<uint32_t, int32_t, intptr_t>> notifies;
  std::vector<uint32_t> ticks;
  int moveDrags = 0;
  std::function<void(TestDialog&, uint32_t)> onTimer;

 protected:
  void RegisterBindings() override {
    for (const TestBinding& b : bindings_) {
      AddBinding(b.skinId, b.kind, b.itemId);
    }
  }
  // The base initialisation runs first. After that, every binding is requested visible in
  // `showMode` and the layout is applied once.
  bool OnInitDialog() override {
    KtDialog::OnInitDialog();
    if (showMode >= 0) {
      SetLayoutMode(showMode);
      for (const TestBinding& b : bindings_) {
        RequestShow(b.skinId, showMode, true, true);
      }
      ApplyLayout(showMode);
    }
    return true;
  }
  // Commands are recorded and then passed on to the base handling.
  void OnCommand(uint32_t itemId) override {
    commands.push_back(itemId);
    KtDialog::OnCommand(itemId);
  }
  // Notifies and user messages are only recorded; they are not forwarded.
  void OnNotify(uint32_t itemId, int32_t code, intptr_t param) override {
    notifies.emplace_back(itemId, code, param);
  }
  void OnUserMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam) override {
    messages.emplace_back(msg, wParam, lParam);
  }
  // The optional hook lets a test act on a tick after it has been recorded.
  void OnTimer(uint32_t id) override {
    ticks.push_back(id);
    if (onTimer) {
      onTimer(*this, id);
    }
  }
  // The call is counted instead of starting a window move.
  void BeginMoveDrag() override { ++moveDrags; }

 private:
  std::vector<TestBinding> bindings_;
};

}  // namespace vantor::testing
