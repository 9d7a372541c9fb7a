#include "app/windows/ExplorerWindow.h"

#include <algorithm>

#include "app/windows/ToolWindows.h"
#include "foundation/debugx.h"
#include "library/ObjectLibrary.h"
#include "tb/tb_editfield.h"
#include "tb/tb_layout.h"
#include "tb/tb_message_window.h"
#include "tb/tb_select_dropdown.h"
#include "tb/tb_select_list.h"
#include "tb/tb_skin.h"

namespace {

constexpr const char* kExplorerLayoutFile = "x/resources/ui/explorer.tb.txt";
constexpr const char* kConfirmCloseId = "confirm_close";
constexpr int kListMinWidth = 120, kListWidth = 250;
// A narrow window keeps names up to kListMaxFitWidth whole; a longer one is cut
// rather than squeezing the text beside the list away. kListChrome is the
// list's padding and scroll bar beside the names.
constexpr int kListMaxFitWidth = 320, kListChrome = 24;
constexpr int kListMinHeight = 120, kListHeight = 320;

int IndexOf(const std::vector<std::string>& names, const std::string& name) {
  const auto found = std::find(names.begin(), names.end(), name);
  return found == names.end() ? -1 : static_cast<int>(found - names.begin());
}

// Descriptions are stored as lines of source text; the field wraps them itself.
std::string AsParagraph(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

// The name without its owner, as the list shows it under the owner dropdown.
std::string ObjectName(const std::string& fullname) {
  std::string name;
  ObjectLibrary::SplitOwnerName(fullname, name);
  return name;
}

}  // namespace

ExplorerWindow::ExplorerWindow(tb::TBWidget* target, const char* id) : Window(target, kToolWindowSettings) {
  SetID(tb::TBID(id));
  SetText(ToolWindowTitle(GetID()));
  if (!LoadResourceFile(kExplorerLayoutFile, layout_)) QVLOG(ERROR, "unable to load ", kExplorerLayoutFile, "\n");
  AddEntryList();
  if (tb::TBSelectDropdown* owners = OwnerDropdown()) owners->SetSource(&owner_items_);
  if (tb::TBSelectList* list = EntryList()) list->SetSource(&entry_items_);
}

ExplorerWindow::~ExplorerWindow() {
  // The item sources are members and die before the widgets that observe them.
  if (tb::TBSelectDropdown* owners = OwnerDropdown()) owners->SetSource(nullptr);
  if (tb::TBSelectList* list = EntryList()) list->SetSource(nullptr);
}

void ExplorerWindow::AddEntryList() {
  // Layout text cannot name a select list, so the list is made here.
  auto* box = GetWidgetByIDAndType<tb::TBLayout>(tb::TBIDC("objects_box"));
  if (!box) return;
  auto* list = new tb::TBSelectList;
  list->SetID(tb::TBIDC("objects"));
  list->SetGravity(tb::WIDGET_GRAVITY_ALL);
  const tb::TBDimensionConverter& dims = tb::TBGetDimensionConverter();
  tb::LayoutParams size;
  size.min_w = dims.DpToPx(kListMinWidth);
  size.pref_w = dims.DpToPx(kListWidth);
  size.min_h = dims.DpToPx(kListMinHeight);
  size.pref_h = dims.DpToPx(kListHeight);
  list->SetLayoutParams(size);
  box->AddChild(list);
}

tb::TBSelectDropdown* ExplorerWindow::OwnerDropdown() {
  return GetWidgetByIDAndType<tb::TBSelectDropdown>(tb::TBIDC("owner"));
}

tb::TBSelectList* ExplorerWindow::EntryList() { return GetWidgetByIDAndType<tb::TBSelectList>(tb::TBIDC("objects")); }

tb::TBLayout* ExplorerWindow::Preview() { return GetWidgetByIDAndType<tb::TBLayout>(tb::TBIDC("preview")); }

std::vector<std::string> ExplorerWindow::Listed(const std::string& owner) const {
  std::vector<std::string> names = ListOwner(owner);
  // Backups of edited objects end in "~": they are not offered.
  std::erase_if(names, [](const std::string& name) { return name.empty() || is_unlisted_name(name); });
  // The list shows the names in byte order (capitals first), whatever order the owner keeps.
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> ExplorerWindow::OwnersWithEntries() const {
  std::vector<std::string> owners;
  for (const std::string& owner : g_library.GetOwners())
    if (!Listed(owner).empty()) owners.push_back(owner);
  return owners;
}

void ExplorerWindow::Open(const std::string& preferred) {
  owners_ = OwnersWithEntries();
  listed_owner_.clear();
  owner_items_.DeleteAllItems();
  for (const std::string& owner : owners_) owner_items_.AddItem(new tb::TBGenericStringItem(owner.c_str()));
  if (!SelectEntry(preferred)) {
    ListEntries(owners_.empty() ? -1 : 0);
    Show(entries_.empty() ? -1 : 0);
  }
  FinalizeSetup(layout_);
}

void ExplorerWindow::OnProcess() {
  Window::OnProcess();
  const bool active = IsActive();
  if (active && !was_active_) FollowLibrary();
  was_active_ = active;
}

void ExplorerWindow::FollowLibrary() {
  std::vector<std::string> owners = OwnersWithEntries();
  const std::string owner = listed_owner_;
  const bool owners_changed = owners != owners_;
  if (!owners_changed && (owner.empty() || Listed(owner) == entries_)) return;
  if (owners_changed) {
    owners_ = std::move(owners);
    owner_items_.DeleteAllItems();
    for (const std::string& name : owners_) owner_items_.AddItem(new tb::TBGenericStringItem(name.c_str()));
  }
  const std::string shown = shown_;
  listed_owner_.clear();  // lists again even when the owner stays
  const int owner_index = IndexOf(owners_, owner);
  ListEntries(owner_index >= 0 ? owner_index : (owners_.empty() ? -1 : 0));
  const int entry_index = IndexOf(entries_, shown);
  Show(entry_index >= 0 ? entry_index : (entries_.empty() ? -1 : 0));
}

std::string ExplorerWindow::CurrentOwner() {
  tb::TBSelectDropdown* owners = OwnerDropdown();
  const int index = owners ? owners->GetValue() : -1;
  return index >= 0 && index < static_cast<int>(owners_.size()) ? owners_[index] : std::string();
}

bool ExplorerWindow::SelectOwner(const std::string& owner) {
  const int index = IndexOf(owners_, owner);
  if (index < 0) return false;
  ListEntries(index);
  return true;
}

bool ExplorerWindow::SelectEntry(const std::string& fullname) {
  std::string name;
  if (!SelectOwner(ObjectLibrary::SplitOwnerName(fullname, name))) return false;
  const int index = IndexOf(entries_, fullname);
  if (index < 0) return false;
  Show(index);
  return true;
}

bool ExplorerWindow::ChooseEntry(const std::string& fullname) {
  if (!SelectEntry(fullname)) return false;
  Act(fullname);
  return true;
}

void ExplorerWindow::ListEntries(int owner_index) {
  const bool known = owner_index >= 0 && owner_index < static_cast<int>(owners_.size());
  const std::string owner = known ? owners_[owner_index] : std::string();
  if (known && owner == listed_owner_) return;
  listed_owner_ = owner;
  entries_.clear();
  entry_items_.DeleteAllItems();
  if (known) {
    entries_ = Listed(owner);
    for (const std::string& fullname : entries_)
      entry_items_.AddItem(new tb::TBGenericStringItem(ObjectName(fullname).c_str(), tb::TBID(fullname.c_str())));
  }
  FitListToEntries();
  if (tb::TBSelectDropdown* owners = OwnerDropdown()) owners->SetValue(owner_index);
}

void ExplorerWindow::FitListToEntries() {
  tb::TBSelectList* list = EntryList();
  if (!list) return;
  int widest = 0;
  for (int i = 0; i < list->GetNumEntries(); ++i)
    if (tb::TBSelectItemWidget* item = list->GetItemWidget(i))
      widest = std::max(widest, item->GetPreferredSize().pref_w);
  // Names that differ only at their end must not look alike, so the list
  // does not shrink below its longest name.
  const tb::TBDimensionConverter& dims = tb::TBGetDimensionConverter();
  const int needed = widest + dims.DpToPx(kListChrome);
  tb::LayoutParams size = list->GetLayoutParams() ? *list->GetLayoutParams() : tb::LayoutParams();
  size.min_w = std::clamp(needed, dims.DpToPx(kListMinWidth), dims.DpToPx(kListMaxFitWidth));
  size.pref_w = std::max(size.min_w, dims.DpToPx(kListWidth));
  list->SetLayoutParams(size);
}

void ExplorerWindow::Show(int entry_index) {
  const bool listed = entry_index >= 0 && entry_index < static_cast<int>(entries_.size());
  const std::string fullname = listed ? entries_[entry_index] : std::string();
  if (tb::TBSelectList* list = EntryList(); list && list->GetValue() != (listed ? entry_index : -1)) {
    list->SetValue(listed ? entry_index : -1);
    list->ScrollToSelectedItem();
  }
  if (fullname == shown_ && !fullname.empty()) return;
  shown_ = fullname;
  std::string description;
  if (listed && !g_library.GetObjectDescription(fullname, description))
    description.clear();  // a record without a description shows none
  if (tb::TBWidget* title = GetWidgetByID(tb::TBIDC("title"))) title->SetText(fullname.c_str());
  if (tb::TBWidget* field = GetWidgetByID(tb::TBIDC("description"))) field->SetText(AsParagraph(description).c_str());
  SetSourceText("");
  if (listed) ShowDetails(fullname);
}

void ExplorerWindow::SetSourceText(const std::string& text) {
  if (auto* field = GetWidgetByIDAndType<tb::TBEditField>(tb::TBIDC("source"))) field->SetText(text.c_str());
}

bool ExplorerWindow::HasUnsavedEdits() {
  const tb::TBWidget* save = GetWidgetByID(tb::TBIDC("but_save"));
  return save && !save->GetDisabled();
}

void ExplorerWindow::RequestClose() {
  if (!HasUnsavedEdits()) {
    Die();
    return;
  }
  auto* ask = new tb::TBMessageWindow(this, tb::TBIDC(kConfirmCloseId));
  tb::TBMessageWindowSettings settings(tb::TB_MSG_YES_NO);
  // Modal like the program's other questions: no key reaches the windows behind it.
  settings.dimmer = true;
  ask->Show(GetText().CStr(), "Close and drop the unsaved changes?", &settings);
}

bool ExplorerWindow::OnEvent(const tb::TBWidgetEvent& ev) {
  const tb::TBWidget* target = ev.target;
  if (ev.type == tb::EVENT_TYPE_CHANGED && target) {
    if (target == OwnerDropdown()) {
      const std::string before = listed_owner_;
      ListEntries(OwnerDropdown()->GetValue());
      // Another owner's list shows its own first entry, not the last owner's details.
      if (listed_owner_ != before) Show(entries_.empty() ? -1 : 0);
      return true;
    }
    if (target == EntryList()) {
      Show(EntryList()->GetValue());
      return true;
    }
  }
  if (ev.type == tb::EVENT_TYPE_CLICK && target) {
    if (target == EntryList()) {
      const int index = EntryList()->GetValue();
      if (index >= 0 && index < static_cast<int>(entries_.size())) ChooseEntry(entries_[index]);
      return true;
    }
    if (target->GetID() == tb::TBIDC("but_load")) {
      if (!shown_.empty()) Act(shown_);
      return true;
    }
    if (target->GetID() == tb::TBIDC("but_close")) {
      RequestClose();
      return true;
    }
    if (target->GetID() == tb::TBIDC(kConfirmCloseId)) {
      if (ev.ref_id == tb::TBIDC("TBMessageWindow.yes")) Die();
      return true;
    }
  }
  return Window::OnEvent(ev);
}
