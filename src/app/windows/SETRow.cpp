#include "app/windows/SETRow.h"

#include <string>

#include "tb/tb_button.h"
#include "tb/tb_skin.h"
#include "tb/tb_select_dropdown.h"
#include "tb/tb_text_field.h"

namespace {

// Column widths in dp; the header uses the same, so titles sit over their cells.
constexpr int kIndexWidth = 48;  // three digits beside the button's padding
constexpr int kKindWidth = 70;
constexpr int kDurationWidth = 70;
constexpr int kUnitWidth = 86;
constexpr int kAngleWidth = 84;
constexpr int kPhaseWidth = 84;
constexpr int kSpacing = 2;  // px

const tb::TBID kSelectId("SETSelect");
const tb::TBID kDurationId("SETDuration");
const tb::TBID kUnitId("SETUnit");

tb::TBID AngleId(int channel) { return tb::TBID(("SETAngle" + std::to_string(channel + 1)).c_str()); }
tb::TBID PhaseId(int channel) { return tb::TBID(("SETPhase" + std::to_string(channel + 1)).c_str()); }

int Px(int dp) { return tb::TBGetDimensionConverter().DpToPx(dp); }

// One cell standing for two columns ends where the second column does, at any density.
int MergedPx(int first_dp, int second_dp) { return Px(first_dp) + kSpacing + Px(second_dp); }

template <class W>
W* Sized(W* widget, int width_px) {
  tb::LayoutParams lp;
  lp.SetWidth(width_px);
  widget->SetLayoutParams(lp);
  return widget;
}

tb::TBWidget* Blank(int width_px) { return Sized(new tb::TBWidget, width_px); }

tb::TBTextField* Label(const std::string& text, int width_px, tb::TB_TEXT_ALIGN align) {
  auto* label = Sized(new tb::TBTextField, width_px);
  label->SetText(text.c_str());
  label->SetTextAlign(align);
  return label;
}

SETNumberCell* NumberCell(const tb::TBID& id, double value, int width_px) {
  auto* field = Sized(new SETNumberCell(value), width_px);
  field->SetID(id);
  field->SetTextAlign(tb::TB_TEXT_ALIGN_RIGHT);
  field->SetText(CellText(value).c_str());
  return field;
}

tb::TBSelectDropdown* UnitCell(SETDelayUnit unit) {
  auto* dropdown = Sized(new tb::TBSelectDropdown, Px(kUnitWidth));
  dropdown->SetID(kUnitId);
  for (const std::string& name : DelayUnitNames())
    dropdown->GetDefaultSource()->AddItem(new tb::TBGenericStringItem(name.c_str()));
  dropdown->SetValue(int(unit));
  return dropdown;
}

const SETDelay* AsTimed(const SETElem& elem) {
  if (const auto* other = elem.safe_cast<SETOther>()) return other;
  return elem.safe_cast<SETDelay>();
}

}  // namespace

SETNumberCell::SETNumberCell(double held) : held_(held) {}

void SETNumberCell::OnFocusChanged(bool focused) {
  tb::TBEditField::OnFocusChanged(focused);
  const std::string shown = CellText(held_);
  if (focused || shown == GetText().CStr()) return;  // a value printed short is left as it is, not read back rounded
  const std::optional<double> typed = ParseCellNumber(GetText().CStr());
  if (!typed || *typed != held_) SetText(shown.c_str());
}

SETRow::SETRow(const SETElem& elem, int index, int channels) : tb::TBLayout(tb::AXIS_X), index_(index) {
  SetSpacing(kSpacing);
  SetLayoutPosition(tb::LAYOUT_POSITION_CENTER);
  auto* select = Sized(new tb::TBButton, Px(kIndexWidth));
  select->SetID(kSelectId);
  select->SetText(std::to_string(index + 1).c_str());
  AddChild(select);
  AddChild(Label(SlotKindName(elem), Px(kKindWidth), tb::TB_TEXT_ALIGN_LEFT));

  if (const SETDelay* timed = AsTimed(elem)) {
    AddChild(NumberCell(kDurationId, timed->_duration, Px(kDurationWidth)));
    AddChild(UnitCell(timed->_unit));
  } else if (elem.is_instance<SETQFilter>()) {
    AddChild(Label(FilterOrdersText(elem), MergedPx(kDurationWidth, kUnitWidth), tb::TB_TEXT_ALIGN_LEFT));
  } else {
    AddChild(Blank(MergedPx(kDurationWidth, kUnitWidth)));
  }

  const auto* pulses = elem.safe_cast<SETPulseSel>();
  for (int ch = 0; ch < channels; ++ch) {
    if (!pulses) {
      AddChild(Blank(MergedPx(kAngleWidth, kPhaseWidth)));
      continue;
    }
    AddChild(NumberCell(AngleId(ch), pulses->_angle[size_t(ch)], Px(kAngleWidth)));
    if (pulses->_zaxis[size_t(ch)])
      AddChild(Label("z", Px(kPhaseWidth), tb::TB_TEXT_ALIGN_CENTER));
    else
      AddChild(NumberCell(PhaseId(ch), pulses->_phase[size_t(ch)], Px(kPhaseWidth)));
  }
}

void SETRow::SetSelected(bool selected) {
  if (tb::TBWidget* select = GetWidgetByID(kSelectId)) select->SetState(tb::WIDGET_STATE_SELECTED, selected);
}

bool SETRow::IsSelected() const {
  const tb::TBWidget* select = GetFirstChild();  // the number button comes first
  return select && select->GetState(tb::WIDGET_STATE_SELECTED);
}

std::optional<SETCellRef> SETRow::CellOf(const tb::TBWidget& widget) {
  const tb::TBID& id = widget.GetID();
  if (id == kDurationId) return SETCellRef{SETCell::Duration};
  if (id == kUnitId) return SETCellRef{SETCell::Unit};
  for (int ch = 0; ch < kSETMaxChannels; ++ch) {
    if (id == AngleId(ch)) return SETCellRef{SETCell::Angle, ch};
    if (id == PhaseId(ch)) return SETCellRef{SETCell::Phase, ch};
  }
  return std::nullopt;
}

SETRow* SETRow::RowOf(tb::TBWidget* widget) {
  for (; widget; widget = widget->GetParent())
    if (auto* row = widget->SafeCastTo<SETRow>()) return row;
  return nullptr;
}

tb::TBLayout* SETRow::MakeHeader(int channels, bool homonuclear) {
  auto* header = new tb::TBLayout(tb::AXIS_X);
  header->SetSpacing(kSpacing);
  header->AddChild(Label("#", Px(kIndexWidth), tb::TB_TEXT_ALIGN_CENTER));
  header->AddChild(Label("Slot", Px(kKindWidth), tb::TB_TEXT_ALIGN_LEFT));
  header->AddChild(Label("Duration", Px(kDurationWidth), tb::TB_TEXT_ALIGN_RIGHT));
  header->AddChild(Label("Unit", Px(kUnitWidth), tb::TB_TEXT_ALIGN_CENTER));
  for (int ch = 0; ch < channels; ++ch) {
    const std::string suffix = homonuclear ? "" : " f" + std::to_string(ch + 1);
    header->AddChild(Label("Flip" + suffix + " (°)", Px(kAngleWidth), tb::TB_TEXT_ALIGN_RIGHT));
    header->AddChild(Label("Phase" + suffix + " (°)", Px(kPhaseWidth), tb::TB_TEXT_ALIGN_RIGHT));
  }
  return header;
}
