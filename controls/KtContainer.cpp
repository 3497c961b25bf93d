/*
 * Keeps a table of control creators indexed by ControlKind and builds controls from it. The table
 * is filled with the built-in kinds on first use; SetControlCreator can replace a slot later.
 * CreateControl asks DecideControlType for an outcome and a kind, runs that kind's creator and
 * wraps the new control in a KtContainer, returning null whenever any step yields nothing.
 */
#include "controls/KtContainer.h"

#include <array>

#include "controls/KtButton.h"
#include "controls/KtHostedView.h"
#include "controls/KtImage.h"
#include "controls/KtListCtrl.h"
#include "controls/KtSlider.h"
#include "controls/KtText.h"
#include "skin/SkinScriptParser.h"

namespace vantor {

namespace {

std::array<ControlCreator, 11>& Creators() {
  // A function-local static, so the table is built once on the first call; slots not set here stay
  // empty functions until a creator is registered.
  static std::array<ControlCreator, 11> creators = [] {
    std::array<ControlCreator, 11> table;
    table[static_cast<int>(ControlKind::kImage)] = [] { return std::make_unique<KtImage>(); };
    table[static_cast<int>(ControlKind::kText)] = [] { return std::make_unique<KtText>(); };
    table[static_cast<int>(ControlKind::kButton)] = [] { return std::make_unique<KtButton>(); };
    table[static_cast<int>(ControlKind::kSlider)] = [] { return std::make_unique<KtSlider>(); };
    table[static_cast<int>(ControlKind::kList)] = [] { return std::make_unique<KtListCtrl>(); };
    // The views are made by their own subsystems and handed over with
    // KtHostedView::SetView.
    table[static_cast<int>(ControlKind::kVideo)] = [] { return std::make_unique<KtHostedView>(); };
    table[static_cast<int>(ControlKind::kWeb)] = [] { return std::make_unique<KtHostedView>(); };
    return table;
  }();
  return creators;
}

}  // namespace

KtContainer::~KtContainer() = default;

void SetControlCreator(ControlKind kind, ControlCreator creator) {
  const int index = static_cast<int>(kind);
  // Kinds outside the 11 slots are ignored, and the kind with value 5 is refused, so its slot
  // keeps what it has.
  if (index >= 0 && index < static_cast<int>(Creators().size()) && kind != ControlKind{5}) {
    Creators()[index] = std::move(creator);
  }
}

std::unique_ptr<KtContainer> CreateControl(std::string_view typeName) {
  const FactoryDecision decision = DecideControlType(typeName);
  if (decision.outcome != FactoryOutcome::kControl) {
    return nullptr;
  }
  const ControlCreator& creator = Creators()[static_cast<int>(decision.kind)];
  // An unregistered kind, for example a gauge whose subsystem has not registered yet, makes no
  // container.
  if (!creator) {
    return nullptr;
  }
  auto container = std::make_unique<KtContainer>();
  container->control = creator();
  // A creator that returns null also yields no container, so callers never see a container without
  // a control.
  if (!container->control) {
    return nullptr;
  }
  container->kind = decision.kind;
  return container;
}

}  // namespace vantor
