#include "tb_select_item.h"

#include <algorithm>

namespace tb {

// ---- TBSelectItemObserver ---------------------------------------------------

TBSelectItemObserver::~TBSelectItemObserver() { DetachSource(); }

void TBSelectItemObserver::DetachSource() {
  if (!source_) return;
  auto& list = source_->observers_;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  source_ = nullptr;
}

void TBSelectItemObserver::SetSource(TBSelectItemSource* source) {
  if (source == source_) return;
  DetachSource();
  source_ = source;
  if (source_) source_->observers_.push_back(this);
  OnSourceChanged();
}

// ---- TBSelectItemSource -------------------------------------------------------

TBSelectItemSource::~TBSelectItemSource() {
  // Detach everyone first: a notice may delete another observer.
  const auto observers = Observers();
  for (TBSelectItemObserver* observer : observers) observer->source_ = nullptr;
  observers_.clear();
  for (TBSelectItemObserver* observer : observers) observer->OnSourceChanged();
}

int TBSelectItemSource::FindItemIndexByID(const TBID& id) const {
  const int count = GetNumItems();
  for (int i = 0; i < count; ++i)
    if (uint32_t(GetItemID(i)) == uint32_t(id)) return i;
  return -1;
}

namespace {
template <class Notice>
void Notify(const std::vector<TBSelectItemObserver*>& snapshot, const TBSelectItemSource* source, Notice notice) {
  for (TBSelectItemObserver* observer : snapshot)
    if (observer->GetSource() == source)  // still observing after earlier notices
      notice(observer);
}
}  // namespace

void TBSelectItemSource::InvokeItemChanged(int index) {
  Notify(Observers(), this, [index](TBSelectItemObserver* o) { o->OnItemChanged(index); });
}

void TBSelectItemSource::InvokeItemAdded(int index) {
  Notify(Observers(), this, [index](TBSelectItemObserver* o) { o->OnItemAdded(index); });
}

void TBSelectItemSource::InvokeItemRemoved(int index) {
  Notify(Observers(), this, [index](TBSelectItemObserver* o) { o->OnItemRemoved(index); });
}

void TBSelectItemSource::InvokeAllItemsRemoved() {
  Notify(Observers(), this, [](TBSelectItemObserver* o) { o->OnAllItemsRemoved(); });
}

// ---- TBGenericStringItem --------------------------------------------------------

TBGenericStringItem::TBGenericStringItem(const char* str) : str(str), id(str), skin_image(DEFAULT_IMAGE) {}

TBGenericStringItem::TBGenericStringItem(const char* str, const TBID& id)
    : str(str), id(id), skin_image(DEFAULT_IMAGE) {}

TBGenericStringItem::TBGenericStringItem(const char* str, const TBID& id, const TBValue& tag, const TBID& image)
    : str(str), id(id), tag(tag), skin_image(image) {}

TBGenericStringItem::TBGenericStringItem(const char* str, TBSelectItemSource* sub_source, const TBID& image)
    : str(str), id(str), sub_source(sub_source), skin_image(image) {}

TBGenericStringItem::~TBGenericStringItem() { delete sub_source; }

TBGenericSeparatorItem::TBGenericSeparatorItem() : TBGenericStringItem("-", TBID("-"), TBValue(), TBID()) {}

// ---- TBGenericStringItemSource ---------------------------------------------------

TBGenericStringItemSource::~TBGenericStringItemSource() {
  // Viewers drop their entries while this is still a whole source; the base
  // destructor then leaves them without one.
  DeleteAllItems();
}

bool TBGenericStringItemSource::AddItem(TBGenericStringItem* item) {
  if (!item) return false;
  items_.emplace_back(item);
  InvokeItemAdded(GetNumItems() - 1);
  return true;
}

TBGenericStringItem* TBGenericStringItemSource::GetItem(int index) const {
  if (index < 0 || index >= GetNumItems()) return nullptr;
  return items_[size_t(index)].get();
}

void TBGenericStringItemSource::DeleteItem(int index) {
  if (index < 0 || index >= GetNumItems()) return;
  // Out of the list before it dies: observers see a consistent source.
  std::unique_ptr<TBGenericStringItem> removed = std::move(items_[size_t(index)]);
  items_.erase(items_.begin() + index);
  InvokeItemRemoved(index);
}

void TBGenericStringItemSource::DeleteAllItems() {
  std::vector<std::unique_ptr<TBGenericStringItem>> removed;
  removed.swap(items_);
  InvokeAllItemsRemoved();
}

const char* TBGenericStringItemSource::GetItemString(int index) const {
  const TBGenericStringItem* item = GetItem(index);
  return item ? item->str.CStr() : "";
}

TBID TBGenericStringItemSource::GetItemID(int index) const {
  const TBGenericStringItem* item = GetItem(index);
  return item ? item->id : TBID();
}

TBSelectItemSource* TBGenericStringItemSource::GetItemSubSource(int index) const {
  const TBGenericStringItem* item = GetItem(index);
  return item ? item->sub_source : nullptr;
}

TBID TBGenericStringItemSource::GetItemImage(int index) const {
  const TBGenericStringItem* item = GetItem(index);
  return item ? item->skin_image : TBID();
}

uint32_t TBGenericStringItemSource::GetItemState(int index) const {
  const TBGenericStringItem* item = GetItem(index);
  return item ? item->state : uint32_t(WIDGET_STATE_NONE);
}

bool TBGenericStringItemSource::IsItemSeparator(int index) const {
  const TBGenericStringItem* item = GetItem(index);
  return item && item->IsSeparator();
}

}  // namespace tb
