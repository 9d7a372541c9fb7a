// TBSection: a header that opens and collapses the container below it.
#pragma once
#include "tb_button.h"
#include "tb_layout.h"

namespace tb {

// Header of a section: a toggle button whose selected look (an arrow in the
// skin) means open.
class TBSectionHeader : public TBButton {
 public:
  TBOBJECT_SUBCLASS(TBSectionHeader, TBButton);
  TBSectionHeader();
};

// Value 1 shows the container, 0 collapses it. Inflated children go into the
// container and stay there while it is collapsed. Changes raise CHANGED.
class TBSection : public TBWidget {
 public:
  TBOBJECT_SUBCLASS(TBSection, TBWidget);

  TBSection();
  ~TBSection() override;

  bool SetText(const char* text) override { return header_.SetText(text); }
  TBStr GetText() const override { return header_.GetText(); }
  void SetValue(int value) override;
  using TBWidget::SetValue;

  TBWidget* GetContentRoot() override { return &container_; }
  TBSectionHeader* GetHeader() { return &header_; }
  TBLayout* GetContainer() { return &container_; }

  bool OnEvent(const TBWidgetEvent& ev) override;
  void OnResized(int old_w, int old_h) override;

 private:
  TBLayout layout_;
  TBSectionHeader header_;
  TBLayout container_;
};

}  // namespace tb
