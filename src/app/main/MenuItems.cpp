#include "app/main/MenuItems.h"

#include "foundation/BoundedText.h"
#include "foundation/debugx.h"
#include "tb/tb_widget_types.h"

tb::TBGenericStringItem* FindItemByName(const tb::TBGenericStringItemSource* source, const std::string& name) {
  if (!source) return nullptr;
  for (int i = 0; i < source->GetNumItems(); ++i)
    if (name == source->GetItemString(i)) return source->GetItem(i);
  return nullptr;
}

std::vector<int> FindItemPath(const tb::TBSelectItemSource* source, const tb::TBID& id) {
  if (!source) return {};
  const int count = source->GetNumItems();
  // A folder is never the choice: a workspace folder may share its label with a menu entry.
  for (int i = 0; i < count; ++i)
    if (source->GetItemID(i) == id && !source->GetItemSubSource(i)) return {i};
  for (int i = 0; i < count; ++i) {
    auto* sub = tb::TBSafeCast<tb::TBGenericStringItemSource>(source->GetItemSubSource(i));
    if (!sub) continue;
    std::vector<int> below = FindItemPath(sub, id);
    if (!below.empty()) {
      below.insert(below.begin(), i);
      return below;
    }
  }
  return {};
}

void AddMenuItemAt(tb::TBGenericStringItemSource* source, const std::vector<std::string>& path, const tb::TBID& id,
                   size_t level, bool selected) {
  if (!source || level >= path.size()) return;
  const std::string& element = path[level];
  if (level + 1 < path.size()) {
    if (element == "Orphaned") return;
    tb::TBGenericStringItemSource* sub = nullptr;
    if (tb::TBGenericStringItem* existing = FindItemByName(source, element)) {
      sub = tb::TBSafeCast<tb::TBGenericStringItemSource>(existing->sub_source);
      if (!sub) {
        QVLOG(ERROR, "add_menuitem_at failed adding ", bounded_text::ShownName(path.back()), "\n");
        return;
      }
    } else {
      sub = new tb::TBGenericStringItemSource;
      source->AddItem(new tb::TBGenericStringItem(element.c_str(), sub));
    }
    AddMenuItemAt(sub, path, id, level + 1, selected);
    return;
  }
  auto* item = new tb::TBGenericStringItem(element.c_str(), id, tb::TBValue());
  if (selected) item->SetState(tb::WIDGET_STATE_SELECTED);
  source->AddItem(item);
}
