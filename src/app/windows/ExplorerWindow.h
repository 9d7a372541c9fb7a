// The frame both library explorers share: an owner dropdown, the owner's
// entries, and the shown entry's name, description, preview and text. Picking
// an entry shows it; choosing it (click, ENTER or "Load") also acts on it.
#pragma once
#include <string>
#include <vector>

#include "app/windows/Window.h"
#include "tb/tb_node.h"
#include "tb/tb_select_item.h"

namespace tb {
class TBLayout;
class TBSelectDropdown;
class TBSelectList;
}  // namespace tb

class ExplorerWindow : public Window {
 public:
  TBOBJECT_SUBCLASS(ExplorerWindow, Window);

  ~ExplorerWindow() override;

  // Owners that hold at least one entry, in the library's order.
  const std::vector<std::string>& Owners() const { return owners_; }
  // The owner whose entries are listed; empty when there is none.
  std::string CurrentOwner();
  bool SelectOwner(const std::string& owner);
  // Full names of the listed entries, in list order.
  const std::vector<std::string>& Entries() const { return entries_; }
  // Lists the entry's owner and shows the entry; false when it is not listed.
  bool SelectEntry(const std::string& fullname);
  // Shows and acts on the entry, as a click on it does.
  bool ChooseEntry(const std::string& fullname);
  // The full name of the shown entry; empty before one is picked.
  const std::string& Shown() const { return shown_; }

  bool OnEvent(const tb::TBWidgetEvent& ev) override;
  // On becoming the active window, lists again what the library holds now
  // (a sequence saved meanwhile, through a name prompt, appears).
  void OnProcess() override;

 protected:
  ExplorerWindow(tb::TBWidget* target, const char* id);

  // Lists the owners, shows `preferred` when it is listed (else the first
  // owner's first entry) and places the window. Derived constructors call it
  // last, once they can list and their preview is in place.
  void Open(const std::string& preferred);
  // The owner's entries of this explorer's kind, backups included.
  virtual std::vector<std::string> ListOwner(const std::string& owner) const = 0;
  // Fills the preview and the text field for a newly shown entry.
  virtual void ShowDetails(const std::string& fullname) = 0;
  // What choosing an entry does beyond showing it.
  virtual void Act(const std::string& fullname) = 0;

  // Edits are pending while the save button "but_save" exists and is enabled.
  bool HasUnsavedEdits();
  // The close button's action: with pending edits it asks first.
  void RequestClose();
  void SetSourceText(const std::string& text);
  tb::TBLayout* Preview();

 private:
  void AddEntryList();
  // The owner's entries that the list offers: ListOwner without backups.
  std::vector<std::string> Listed(const std::string& owner) const;
  std::vector<std::string> OwnersWithEntries() const;
  // Lists the owners and the listed owner's entries again, keeping the shown entry.
  void FollowLibrary();
  tb::TBSelectDropdown* OwnerDropdown();
  tb::TBSelectList* EntryList();
  void ListEntries(int owner_index);
  // Keeps the longest listed name whole.
  void FitListToEntries();
  void Show(int entry_index);

  tb::TBNode layout_;
  std::vector<std::string> owners_;
  std::vector<std::string> entries_;
  std::string listed_owner_;  // whose entries the list holds
  std::string shown_;
  bool was_active_ = false;
  tb::TBGenericStringItemSource owner_items_;
  tb::TBGenericStringItemSource entry_items_;
};
