// Item sources: the entries that lists, dropdowns and menus show. Viewers
// observe a source and are told of every change; a source tells its
// observers when it dies, so neither side outlives the other's pointer.
#pragma once
#include <memory>
#include <vector>

#include "tb_id.h"
#include "tb_object.h"
#include "tb_str.h"
#include "tb_value.h"
#include "tb_widget_types.h"

namespace tb {

class TBSelectItemSource;

// Watches one source at a time. A viewer that owns the source it shows
// calls DetachSource() in its destructor, before the source dies.
class TBSelectItemObserver {
 public:
  TBSelectItemObserver() = default;
  virtual ~TBSelectItemObserver();  // stops observing, without notices
  TBSelectItemObserver(const TBSelectItemObserver&) = delete;
  TBSelectItemObserver& operator=(const TBSelectItemObserver&) = delete;

  // Observes `source` (null: none) and calls OnSourceChanged.
  void SetSource(TBSelectItemSource* source);
  TBSelectItemSource* GetSource() const { return source_; }
  // Stops observing without calling OnSourceChanged.
  void DetachSource();

  // Called after the source was replaced (or died).
  virtual void OnSourceChanged() = 0;
  virtual void OnItemChanged(int index) = 0;
  virtual void OnItemAdded(int index) = 0;
  virtual void OnItemRemoved(int index) = 0;
  virtual void OnAllItemsRemoved() = 0;

 private:
  friend class TBSelectItemSource;
  TBSelectItemSource* source_ = nullptr;
};

// What a viewer asks of a list of entries.
class TBSelectItemSource : public TBTypedObject {
 public:
  TBOBJECT_SUBCLASS(TBSelectItemSource, TBTypedObject);

  TBSelectItemSource() = default;
  ~TBSelectItemSource() override;  // observers are left without a source
  TBSelectItemSource(const TBSelectItemSource&) = delete;
  TBSelectItemSource& operator=(const TBSelectItemSource&) = delete;

  virtual int GetNumItems() const = 0;
  // Out-of-range indices give "", 0, null, no image, state 0, not a separator.
  virtual const char* GetItemString(int index) const = 0;
  virtual TBID GetItemID(int index) const = 0;
  virtual TBSelectItemSource* GetItemSubSource(int /*index*/) const { return nullptr; }
  // Skin element shown beside the text (0: none).
  virtual TBID GetItemImage(int /*index*/) const { return TBID(); }
  // Widget state bits applied to the entry (0 or WIDGET_STATE_SELECTED).
  virtual uint32_t GetItemState(int /*index*/) const { return WIDGET_STATE_NONE; }
  virtual bool IsItemSeparator(int /*index*/) const { return false; }

  // Index of the first item with that id, or -1.
  int FindItemIndexByID(const TBID& id) const;

  // Tell the observers (sources call these; callers that edit an item in
  // place call InvokeItemChanged).
  void InvokeItemChanged(int index);
  void InvokeItemAdded(int index);
  void InvokeItemRemoved(int index);
  void InvokeAllItemsRemoved();

 private:
  friend class TBSelectItemObserver;
  // Copies of the list: observers may come and go inside a notice.
  std::vector<TBSelectItemObserver*> Observers() const { return observers_; }
  std::vector<TBSelectItemObserver*> observers_;
};

// One entry: text, id, free tag, optional owned sub-source (its sub-menu),
// item image and item state.
class TBGenericStringItem {
 public:
  static constexpr const char* DEFAULT_IMAGE = "NormalItem";

  // id = TBID(str)
  explicit TBGenericStringItem(const char* str);
  TBGenericStringItem(const char* str, const TBID& id);
  TBGenericStringItem(const char* str, const TBID& id, const TBValue& tag, const TBID& image = TBID(DEFAULT_IMAGE));
  // id = TBID(str); takes ownership of sub_source.
  TBGenericStringItem(const char* str, TBSelectItemSource* sub_source, const TBID& image = TBID(DEFAULT_IMAGE));
  virtual ~TBGenericStringItem();  // deletes the sub-source
  TBGenericStringItem(const TBGenericStringItem&) = delete;
  TBGenericStringItem& operator=(const TBGenericStringItem&) = delete;

  void SetSkinImage(const TBID& image) { skin_image = image; }
  const TBID& GetSkinImage() const { return skin_image; }
  void SetState(uint32_t item_state) { state = item_state; }
  uint32_t GetState() const { return state; }
  virtual bool IsSeparator() const { return false; }

  TBStr str;
  TBID id;
  TBValue tag;
  // Owned. Set to null to take it away before the item dies.
  TBSelectItemSource* sub_source = nullptr;
  TBID skin_image;
  uint32_t state = WIDGET_STATE_NONE;
};

// A separator line: label "-", no image, never chosen.
class TBGenericSeparatorItem : public TBGenericStringItem {
 public:
  TBGenericSeparatorItem();
  bool IsSeparator() const override { return true; }
};

// An ordered list of owned string items.
class TBGenericStringItemSource : public TBSelectItemSource {
 public:
  TBOBJECT_SUBCLASS(TBGenericStringItemSource, TBSelectItemSource);

  TBGenericStringItemSource() = default;
  ~TBGenericStringItemSource() override;

  // Appends and takes ownership; false (and the item deleted) for null.
  bool AddItem(TBGenericStringItem* item);
  // Null when out of range.
  TBGenericStringItem* GetItem(int index) const;
  void DeleteItem(int index);
  void DeleteAllItems();

  int GetNumItems() const override { return static_cast<int>(items_.size()); }
  const char* GetItemString(int index) const override;
  TBID GetItemID(int index) const override;
  TBSelectItemSource* GetItemSubSource(int index) const override;
  TBID GetItemImage(int index) const override;
  uint32_t GetItemState(int index) const override;
  bool IsItemSeparator(int index) const override;

 private:
  std::vector<std::unique_ptr<TBGenericStringItem>> items_;
};

}  // namespace tb
