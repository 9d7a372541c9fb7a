#include "app/windows/SequenceEditTable.h"

#include <algorithm>
#include <vector>

#include "app/windows/SETRow.h"
#include "app/main/MainFrame.h"
#include "app/windows/ToolWindows.h"
#include "sequence/SequenceTable.h"
#include "sim/Simulation.h"
#include "tb/tb_editfield.h"
#include "tb/tb_layout.h"
#include "tb/tb_node.h"
#include "tb/tb_scroll_container.h"
#include "tb/tb_text_field.h"

namespace {

constexpr const char* kSequenceEditLayoutFile = "x/resources/ui/sequenceedittable.tb.txt";
constexpr const char* kNewTableName = "User/New Table";
constexpr double kNewDelayMs = 10;
constexpr double kNewPulseAngle = 90;

const tb::TBID kRowsId("SETRows");
const tb::TBID kHeaderId("SETHeader");
const tb::TBID kMessageId("SETMessage");
const tb::TBID kTableId("SETTable");

using Ent = SimulationEntities::Ent;
const SimulationEntities::ent_set kChannelChanges{Ent::NSPIN, Ent::SPINTYPE};

nlohmann::json SlotsOf(const SequenceTable& table) {
  nlohmann::json slots = nlohmann::json::array();
  for (const auto& elem : table.table()) slots.push_back(elem ? elem->to_json() : nlohmann::json());
  return slots;
}

std::vector<unsigned> SpinChannels(const Simulation& sim) {
  std::vector<unsigned> channels;
  for (unsigned spin = 0; spin < sim.getNumSpins(); ++spin) channels.push_back(sim.getSpinType(spin));
  return channels;
}

}  // namespace

SequenceEditTable::SequenceEditTable(tb::TBWidget* target, std::shared_ptr<Sequence> sequence)
    : Window(target, kToolWindowSettings) {
  SetID(tb::TBIDC("SequenceEditTable"));
  SetText(ToolWindowTitle(GetID()));
  // Its first button is "New Table": a stray Enter must not replace the sequence.
  SetHoldsKeyboardFirst(true);
  tb::TBNode node;
  LoadResourceFile(kSequenceEditLayoutFile, node);
  if (sequence)
    loadSequence(std::move(sequence));
  else
    NewTable();
  FinalizeSetup(node);
  placed_ = true;
  GrowToShowRows();
}

SequenceEditTable::~SequenceEditTable() = default;

int SequenceEditTable::RowCount() const { return table_ ? int(table_->table().size()) : 0; }

void SequenceEditTable::loadSequence(std::shared_ptr<Sequence> sequence) {
  if (sequence && sequence == sequence_ && table_ && SlotsOf(*table_) == shown_) return;
  sequence_ = std::move(sequence);
  table_ = std::dynamic_pointer_cast<SequenceTable>(sequence_);
  selected_ = -1;
  Rebuild();
}

void SequenceEditTable::NewTable() {
  nlohmann::json record = {{"name", kNewTableName}, {"table", nlohmann::json::array()}};
  if (g_sim.isStrictlyHomoNuc()) record["Spin System"] = "Homonuclear";
  auto table = std::make_shared<SequenceTable>(record);
  // The main window asks about unsaved changes of the sequence it replaces; the
  // editor shows the table only once it plays, or edits would go where nothing plays.
  if (auto* frame = tb::TBSafeCast<MainFrame>(FindMainFrame(GetParentRoot())))
    frame->TryLoadSequence(table, false);
  else
    g_sim.setSequence(table, false);
  if (g_sim.getSequence() == table) loadSequence(table);
}

void SequenceEditTable::InsertSlot(std::shared_ptr<SETElem> slot) {
  if (!table_ || !slot) return;
  const int row = selected_ >= 0 ? selected_ + 1 : RowCount();
  table_->insert_row(unsigned(row), std::move(slot));
  Rebuild();
  SelectRow(row);
}

void SequenceEditTable::DeleteSelectedSlot() {
  if (!table_ || selected_ < 0 || selected_ >= RowCount()) return;
  const int row = selected_;
  table_->delete_row(unsigned(row));
  Rebuild();
  SelectRow(std::min(row, RowCount() - 1));
}

void SequenceEditTable::SelectRow(int row) {
  selected_ = row >= 0 && row < RowCount() ? row : -1;
  tb::TBWidget* rows = GetWidgetByID(kRowsId);
  for (tb::TBWidget* child = rows ? rows->GetFirstChild() : nullptr; child; child = child->GetNext())
    if (auto* set_row = child->SafeCastTo<SETRow>()) set_row->SetSelected(set_row->Index() == selected_);
}

void SequenceEditTable::ShowNote(const std::vector<std::string>& lines) {
  tb::TBWidget* message = GetWidgetByID(kMessageId);
  if (!message) return;
  message->DeleteAllChildren();
  for (const std::string& line : lines) {
    auto* field = new tb::TBTextField;
    field->SetText(line.c_str());
    field->SetTextAlign(tb::TB_TEXT_ALIGN_LEFT);
    field->SetGravity(tb::WIDGET_GRAVITY_LEFT_RIGHT);
    message->AddChild(field);
  }
  message->SetVisibility(lines.empty() ? tb::WIDGET_VISIBILITY_GONE : tb::WIDGET_VISIBILITY_VISIBLE);
}

std::string SequenceEditTable::Note() {
  std::string text;
  tb::TBWidget* message = GetWidgetByID(kMessageId);
  for (tb::TBWidget* line = message ? message->GetFirstChild() : nullptr; line; line = line->GetNext())
    text += std::string(line->GetText().CStr()) + "\n";
  return text;
}

void SequenceEditTable::Rebuild() {
  tb::TBWidget* rows = GetWidgetByID(kRowsId);
  tb::TBWidget* header = GetWidgetByID(kHeaderId);
  if (!rows || !header) return;  // a layout without the table has nothing to fill
  rows->DeleteAllChildren();
  header->DeleteAllChildren();
  const std::string name = sequence_ ? sequence_->fullname() : "";
  Retitle();
  for (const char* id : {"SETAddPulse", "SETAddDelay", "SETDelete", "SETSaveAs"})
    if (tb::TBWidget* button = GetWidgetByID(tb::TBID(id))) button->SetState(tb::WIDGET_STATE_DISABLED, !table_);
  if (!table_) {
    shown_ = nullptr;
    if (sequence_)
      ShowNote({"\"" + name + "\" is a pulse program:", "this editor shows only table sequences.",
                "The Sequence Explorer shows its text, read only;", "a changed program comes in by File > Import..."});
    else
      ShowNote({"No sequence is loaded.", "Press \"New Table\" to start one."});
    return;
  }
  ShowNote({});
  channels_ = PulseChannelCount(*table_, SpinChannels(g_sim));
  header->AddChild(SETRow::MakeHeader(channels_, table_->isHomonuclear()));
  const auto& slots = table_->table();
  for (size_t row = 0; row < slots.size(); ++row)
    if (slots[row]) rows->AddChild(new SETRow(*slots[row], int(row), channels_));
  shown_ = SlotsOf(*table_);
  SelectRow(selected_);
  if (placed_) GrowToShowRows();
}

void SequenceEditTable::Retitle() {
  const std::string name = sequence_ ? sequence_->fullname() : "";
  if (!titled_ || name != titled_name_) {
    const std::string title = ToolWindowTitle(GetID());
    SetText((name.empty() ? title : title + " - " + name).c_str());
    titled_name_ = name;
    titled_ = true;
  }
}

void SequenceEditTable::GrowToShowRows() {
  GrowToFitContent();
  // The table's preferred size leaves out its scroll bars, which then cover
  // the last row or column; grow by what the bars take, as room allows.
  auto* table = GetWidgetByIDAndType<tb::TBScrollContainer>(kTableId);
  const tb::TBWidget* parent = GetParent();
  if (!table || !parent) return;
  const tb::PreferredSize wanted = table->GetPreferredSize();
  const tb::TBRect view = table->GetViewportRect();
  const int missing_w = std::max(0, wanted.pref_w - view.w);
  const int missing_h = std::max(0, wanted.pref_h - view.h);
  if (missing_w == 0 && missing_h == 0) return;
  const tb::TBRect bounds = parent->GetRect();
  tb::TBRect rect = GetRect();
  rect.w = std::min(rect.w + missing_w, bounds.w);
  rect.h = std::min(rect.h + missing_h, bounds.h);
  rect.x = std::max(0, std::min(rect.x, bounds.w - rect.w));
  rect.y = std::max(0, std::min(rect.y, bounds.h - rect.h));
  SetRect(rect);
}

bool SequenceEditTable::ApplyCell(tb::TBWidget& cell) {
  SETRow* row = SETRow::RowOf(&cell);
  const std::optional<SETCellRef> ref = SETRow::CellOf(cell);
  if (!row || !ref || !table_ || row->Index() >= RowCount()) return false;
  std::optional<double> value;
  if (ref->cell == SETCell::Unit)
    value = double(cell.GetValue());
  else
    value = ParseCellNumber(cell.GetText().CStr());
  if (!value) return true;  // half-typed text: the slot keeps its value until the text reads as a number
  const auto index = unsigned(row->Index());
  if (std::shared_ptr<SETElem> edited = EditedElement(*table_->row(index), *ref, *value)) {
    table_->replace_row(index, std::move(edited));
    shown_ = SlotsOf(*table_);
  }
  if (auto* number = cell.SafeCastTo<SETNumberCell>())
    if (const std::optional<double> held = CellValue(*table_->row(index), *ref)) number->SetHeld(*held);
  return true;
}

bool SequenceEditTable::OnClick(const tb::TBWidgetEvent& ev) {
  const tb::TBID& id = ev.target->GetID();
  if (id == tb::TBIDC("SETSaveAs")) {
    // Not handled here: the shortcut travels on to the main window.
    tb::TBWidgetEvent save_as(tb::EVENT_TYPE_SHORTCUT);
    save_as.ref_id = tb::TBIDC("save-as");
    InvokeEvent(save_as);
    return true;
  }
  if (id == tb::TBIDC("SETNew")) {
    NewTable();
    return true;
  }
  if (id == tb::TBIDC("SETAddPulse")) {
    InsertSlot(std::make_shared<SETPulseSel>(kNewPulseAngle, 0, 0, 0, 0, 0));
    return true;
  }
  if (id == tb::TBIDC("SETAddDelay")) {
    InsertSlot(std::make_shared<SETDelay>(kNewDelayMs, SETDELAY_MSEC));
    return true;
  }
  if (id == tb::TBIDC("SETDelete")) {
    DeleteSelectedSlot();
    return true;
  }
  if (id == tb::TBIDC("SETSelect")) {
    if (SETRow* row = SETRow::RowOf(ev.target)) SelectRow(row->Index());
    return true;
  }
  return false;
}

void SequenceEditTable::OnProcess() {
  Window::OnProcess();
  // Saving under a new name renames the sequence in place, without any edit.
  Retitle();
  // A new timeline also flags the spin types, so only a changed column count rebuilds.
  if (table_ && g_sim.has_changed(kChannelChanges) && PulseChannelCount(*table_, SpinChannels(g_sim)) != channels_)
    Rebuild();
}

bool SequenceEditTable::OnEvent(const tb::TBWidgetEvent& ev) {
  if (ev.target && ev.type == tb::EVENT_TYPE_CLICK && OnClick(ev)) return true;
  if (ev.target && ev.type == tb::EVENT_TYPE_CHANGED && ApplyCell(*ev.target)) return true;
  return Window::OnEvent(ev);
}

void SequenceEditTable::OnDie() {
  Window::OnDie();
  WriteUserLibraryOnClose(*this);
}
