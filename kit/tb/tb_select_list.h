// TBSelectList: a scrolling column of entries made from an item source, with
// one current entry (the value) moved by pointer and keys. A chosen entry
// (click or ENTER) is reported as a CLICK on the list whose ref_id is the
// item id; a changed value as CHANGED. Lists follow their source's changes.
#pragma once
#include "tb_select_item.h"
#include "tb_widget.h"

namespace tb {

class TBLayout;
class TBScrollContainer;
class TBSelectList;

// One row: the item image, the text and, for entries with a sub-source, an
// arrow; or a separator line. The item state is this widget's state; the
// list's current entry is drawn with the row's selected look.
class TBSelectItemWidget : public TBWidget {
 public:
  TBOBJECT_SUBCLASS(TBSelectItemWidget, TBWidget);

  TBSelectItemWidget(const TBSelectItemSource& source, int index);

  int GetIndex() const { return index_; }
  bool IsSeparator() const { return separator_; }
  bool HasSubSource() const { return has_sub_source_; }
  const TBID& GetItemID() const { return item_id_; }
  const TBID& GetItemImage() const { return image_; }
  TBStr GetText() const override { return text_; }

  // Drawn highlighted as the list's current entry.
  void SetCurrent(bool current);
  bool GetCurrent() const { return current_; }

  PreferredSize OnCalculatePreferredContentSize(const SizeConstraints& constraints) override;
  void OnPaint(const PaintProps& paint_props) override;

 private:
  int ImageSize() const;
  TBRect TextArea() const;

  int index_;
  TBStr text_;
  TBID item_id_;
  TBID image_;
  bool separator_;
  bool has_sub_source_;
  bool current_ = false;
};

class TBSelectList : public TBWidget, public TBSelectItemObserver {
 public:
  TBOBJECT_SUBCLASS(TBSelectList, TBWidget);

  TBSelectList();
  ~TBSelectList() override;

  // The current entry, -1 for none. Out-of-range values become -1.
  void SetValue(int value) override;
  int GetValue() const override { return value_; }
  // Id of the current entry (0 for none).
  TBID GetSelectedItemID() const;

  int GetNumEntries() const { return static_cast<int>(entries_.size()); }
  // The row widget of an entry, or null.
  TBSelectItemWidget* GetItemWidget(int index) const;

  // Scrolls so that the current entry is fully visible.
  void ScrollToSelectedItem();
  TBScrollContainer* GetScrollContainer() const { return scroll_; }

  // Reports the current entry as chosen (a CLICK on this list), unless it is
  // a separator or there is none. True when reported.
  bool ChooseCurrent();

  // The nearest choosable entry from `start` in direction `step` (+1/-1),
  // start included; -1 when there is none.
  int FindChoosable(int start, int step) const;

  bool OnEvent(const TBWidgetEvent& ev) override;
  PreferredSize OnCalculatePreferredContentSize(const SizeConstraints& constraints) override;
  void OnResized(int old_w, int old_h) override;

  void OnSourceChanged() override { Rebuild(); }
  void OnItemChanged(int) override { Rebuild(); }
  void OnItemAdded(int) override { Rebuild(); }
  void OnItemRemoved(int) override { Rebuild(); }
  void OnAllItemsRemoved() override { Rebuild(); }

 private:
  void Rebuild();
  void MarkCurrentEntry();
  int EntriesPerPage() const;
  bool MoveByKey(SPECIAL_KEY key);

  TBScrollContainer* scroll_;
  TBLayout* layout_;
  std::vector<TBSelectItemWidget*> entries_;  // children of layout_
  int value_ = -1;
};

}  // namespace tb
