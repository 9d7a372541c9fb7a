// The pulse-sequence diagram: one frame of the simulation's timeline drawn as
// stacked rows of bars (height = amplitude, colour = phase). The same class is
// the diagram's top widget (holding the rows under "toplayout" and drawing the
// marker channel as a band behind them) and each row.
#pragma once
#include <set>
#include <vector>

#include "sim/Channel.h"
#include "tb/tb_text_field.h"
#include "tb/tb_widget.h"
#include "tb/tb_widgets_reader.h"

class Simulation;
class Timeline;

class SeqWidget : public tb::TBWidget {
 public:
  TBOBJECT_SUBCLASS(SeqWidget, tb::TBWidget);

  // One bar; start and length are fractions of the longest frame, so every
  // frame panel shares one time scale.
  struct ChannelVal {
    double start;
    double length;
    double height;  // relative to the row's largest amplitude after a parse
    tb::TBColor color;
  };

  // Pixels between a row label's end and the row's left edge.
  static constexpr int kLabelGap = 6;

  // Frame index of a filler panel: nothing to show.
  static constexpr int kNoFrame = static_cast<int>(0xdeadbeefu);

  SeqWidget();
  ~SeqWidget() override;

  // rebuild true: new rows for `frame` (negative: acquisition -1-frame), then
  // their bars; false: only this widget's bars from its channel set.
  void parseTimeline(const Simulation& sim, int frame, bool rebuild);

  // The RF group of index n: its x, y and z codes and, below 32, the
  // acquisition channels of the same number.
  void addRfChannel(int n);
  void addChannel(Channel ch);

  // The row label; shows it.
  bool SetText(const char* text) override;
  tb::TBStr GetText() const override { return label_.GetText(); }

  // The rectangle whose lower edge lies y pixels above this widget's lower edge.
  tb::TBRect TBRectBottom(int x, int y, int w, int h) const;

  void OnResized(int old_w, int old_h) override;
  // The top widget is as tall as its rows together; the skin's height is one row's.
  tb::PreferredSize OnCalculatePreferredSize(const tb::SizeConstraints& constraints) override;
  void OnPaint(const tb::PaintProps& paint_props) override;

  const std::vector<ChannelVal>& bars() const { return bars_; }
  const std::set<Channel>& channels() const { return channels_; }
  int frameIndex() const { return frame_; }
  bool isValid() const { return valid_; }
  const tb::TBTextField& label() const { return label_; }
  // Width the label text needs; 0 without a label.
  int labelWidth() { return label_.GetText().IsEmpty() ? 0 : label_.GetPreferredSize().pref_w; }

 private:
  void rebuildRows(const Simulation& sim);
  void addRow(const Simulation& sim, tb::TBWidget& toplayout, Channel code);
  void computeBars(const Simulation& sim);
  // This widget's bars of its channels over the frame.
  void collectBars(const Timeline& timeline);
  // Gives the bars' memory back and shows the diagram as not complete.
  void dropBars();
  void loadInto(tb::TBWidget& target, const char* layout_text);

  std::vector<ChannelVal> bars_;
  std::set<Channel> channels_;
  int frame_ = kNoFrame;
  tb::TBTextField label_;
  // A widget that never finished a value pass is not shown dimmed.
  bool valid_ = true;
};

TB_DECLARE_WIDGET_FACTORY(SeqWidget);
