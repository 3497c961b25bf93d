/*
 * Builds the player's skinned message box and shows it modally. RegisterBindings ties skin names
 * to item ids. OnInitDialog fills in the title and comment, then picks one of two layouts: mode 1,
 * with the select-OK and select-cancel buttons, for a question, or mode 0, with the single OK, for
 * a notice. ShowMessage finds the catalogue entry and the "NOTIFY" script, builds the skin, sets
 * the texts and the question flag, and then runs DoModal. The setters have to come before DoModal
 * because OnInitDialog reads them.
 */
#include "dialogs/CNotifyDlg.h"

#include "controls/KtText.h"
#include "skin/AppConfig.h"

namespace vantor {

namespace {

constexpr std::string_view kOk = "notify.button.ok";
constexpr std::string_view kSelOk = "notify.button.selok";
constexpr std::string_view kSelCancel = "notify.button.selcancel";
constexpr std::string_view kTitle = "notify.text.title";
constexpr std::string_view kComment = "notify.text.comment";

}  // namespace

CNotifyDlg::CNotifyDlg(DialogWindow* parent) : KtDialog(parent) {}

CNotifyDlg::~CNotifyDlg() = default;

void CNotifyDlg::RegisterBindings() {
  AddBinding(kOk, ControlKind::kButton, kItemOk);
  AddBinding(kSelOk, ControlKind::kButton, kItemSelOk);
  AddBinding(kSelCancel, ControlKind::kButton, kItemSelCancel);
  AddBinding(kTitle, ControlKind::kText, kItemTitle);
  AddBinding(kComment, ControlKind::kText, kItemComment);
}

bool CNotifyDlg::OnInitDialog() {
  KtDialog::OnInitDialog();
  if (auto* title = FindControlAs<KtText>(kTitle); title != nullptr) {
    title->SetText(title_);
  }
  if (auto* comment = FindControlAs<KtText>(kComment); comment != nullptr) {
    comment->SetText(comment_);
  }
  if (question_) {
    SetLayoutMode(1);
    // Each mode requests only its own controls: the question layout leaves out kOk, and the notice
    // leaves out the two select buttons.
    for (std::string_view id : {kTitle, kComment, kSelOk, kSelCancel}) {
      RequestShow(id, 1, true, true);
    }
  } else {
    SetLayoutMode(0);
    for (std::string_view id : {kOk, kTitle, kComment}) {
      RequestShow(id, 0, true, true);
    }
  }
  ApplyLayout(layoutMode());
  return true;
}

void CNotifyDlg::OnCommand(uint32_t itemId) {
  // The select buttons end the dialog themselves, with kIdOk or kIdCancel.
  if (itemId == kItemSelOk) {
    EndDialog(kIdOk);
  } else if (itemId == kItemSelCancel) {
    EndDialog(kIdCancel);
  } else {
    KtDialog::OnCommand(itemId);  // item 1: the ordinary OK
  }
}

int ShowMessage(DialogWindow* owner, const AppConfig& config, const SkinId& messageId,
                bool question) {
  const MessageEntry* entry = config.FindMessage(messageId);
  // An entry with an empty title or comment counts as missing.
  if (entry == nullptr || entry->title.empty() || entry->comment.empty()) {
    return kMessageNotShown;
  }
  CNotifyDlg dialog(owner);
  const char* script = config.FindScript(SkinId::FromUtf8("NOTIFY"));
  if (script == nullptr) {
    return kMessageNotShown;
  }
  ScriptDefaults defaults;
  defaults.fontFace = config.fontFace();
  defaults.fontSize = config.fontSize();
  if (!dialog.BuildSkin(script, defaults)) {
    return kMessageNotShown;
  }
  dialog.SetNotifyTitle(entry->title);
  dialog.SetNotifyComment(entry->comment);
  if (question) {
    dialog.SetQuestion(true);
  }
  return dialog.DoModal();
}

}  // namespace vantor
