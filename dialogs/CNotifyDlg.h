// CNotifyDlg: the one message box of the player, built from the skin
// "NOTIFY": a notice with one confirm button (layout mode 0) or a question
// with confirm and cancel (layout mode 1). It closes only through them.
#pragma once

#include <string>

#include "controls/KtDialog.h"

namespace vantor {

class AppConfig;

class CNotifyDlg : public KtDialog {
 public:
  static constexpr uint32_t kTemplateId = 133;
  static constexpr uint32_t kItemOk = 1;
  static constexpr uint32_t kItemTitle = 1100;
  static constexpr uint32_t kItemComment = 1101;
  static constexpr uint32_t kItemSelOk = 1102;
  static constexpr uint32_t kItemSelCancel = 1103;

  explicit CNotifyDlg(DialogWindow* parent = nullptr);
  ~CNotifyDlg() override;

  void SetNotifyTitle(const std::string& title) { title_ = title; }
  void SetNotifyComment(const std::string& comment) { comment_ = comment; }
  void SetQuestion(bool question) { question_ = question; }
  bool question() const { return question_; }

 protected:
  void RegisterBindings() override;
  bool OnInitDialog() override;
  void OnCommand(uint32_t itemId) override;

 private:
  std::string title_;
  std::string comment_;
  bool question_ = false;
};

// What ShowMessage returns when nothing could be shown.
inline constexpr int kMessageNotShown = 0;

// Shows a catalogue message modally over `owner`: kIdOk or kIdCancel, or
// kMessageNotShown when the id has no entry, its title or comment is empty,
// or the "NOTIFY" script is missing or cannot be built.
int ShowMessage(DialogWindow* owner, const AppConfig& config, const SkinId& messageId,
                bool question);
inline int ShowMessage(DialogWindow* owner, const AppConfig& config, std::string_view messageId,
                       bool question) {
  return ShowMessage(owner, config, SkinId::FromUtf8(messageId), question);
}

}  // namespace vantor
