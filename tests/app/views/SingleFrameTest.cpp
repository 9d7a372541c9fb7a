// Frame panels over the recording toolkit: which panels keep their view, the
// receiver-phase indicator, the separator of acquisition panels, the skin
// paddings they set and the strip built from the timeline.
#include <gtest/gtest.h>

#include "app/views/ColorImageWidget.h"
#include "app/views/OperatorWidgetTestSupport.h"
#include "app/views/SeqWidget.h"
#include "app/views/SingleFrame.h"
#include "tb/tb_layout.h"
#include "foundation/Preferences.h"
#include "render/PhaseColor.h"
#include "tb/tb_skin.h"
#include "tb/tb_value_group.h"

using nlohmann::json;
using opview_test::ViewTest;

namespace {

const int RF1x = CH_RFnx(1);

// Two frames with receiver phases 1 and -i, both summed into acquisition 0.
json TwoFrames() {
  return json::array({json::array({RF1x, 1000, 25000}), json::array({"frame", 1, 0, 0}), json::array({RF1x, 2000, 0}),
                      json::array({"frame", 0, -1, 0})});
}

class SingleFrameTest : public ViewTest {
 protected:
  SingleFrame* Panel(int frame, int w = 300, int h = 300) {
    auto* panel = new SingleFrame(holder, frame);
    panel->SetRect(tb::TBRect(0, 0, w, h));
    return panel;
  }
  static std::string Label(SingleFrame* panel) {
    tb::TBWidget* label = panel->GetWidgetByID(tb::TBID("frameid"));
    return label ? std::string(label->GetText().CStr()) : std::string("<none>");
  }
  static bool IndicatorShown(SingleFrame* panel) {
    tb::TBWidget* group = panel->GetWidgetByID(tb::TBID("rxphasegroup"));
    return group && group->GetVisibility() == tb::WIDGET_VISIBILITY_VISIBLE;
  }
  static bool HasView(SingleFrame* panel) { return panel->GetWidgetByID(tb::TBID("operatorwidget")) != nullptr; }
};

}  // namespace

TEST_F(SingleFrameTest, AFillerPanelHasNoViewStripIndicatorOrLine) {
  UseSystem(1, "I1x", TwoFrames());
  SingleFrame* filler = Panel(SingleFrame::kFillerFrame);
  EXPECT_FALSE(HasView(filler));
  EXPECT_EQ(filler->GetWidgetByID(tb::TBID("sequenceWidget")), nullptr);
  EXPECT_FALSE(IndicatorShown(filler));
  env.renderer.calls.clear();
  env.renderer.BeginPaint(kWidth, kHeight);
  filler->OnPaint(tb::PaintProps());
  EXPECT_TRUE(env.renderer.calls.empty());
  EXPECT_EQ(filler->field(), Panel(7)->field());  // both share the default scene
}

// The last column of a grid ends in fillers; its panels must stand as tall as their neighbours'.
TEST_F(SingleFrameTest, AFillerTakesTheHeightOfThePanelAboveIt) {
  UseSystem(1, "I1x", TwoFrames());
  auto* column = new tb::TBLayout(tb::AXIS_Y);
  column->SetLayoutDistribution(tb::LAYOUT_DISTRIBUTION_AVAILABLE);
  column->SetGravity(tb::WIDGET_GRAVITY_ALL);
  holder->AddChild(column);
  auto* above = new SingleFrame(column, 1);
  auto* filler = new SingleFrame(column, SingleFrame::kFillerFrame);
  column->SetRect(tb::TBRect(0, 0, 300, 600));
  EXPECT_EQ(filler->GetPreferredSize().pref_h, above->GetPreferredSize().pref_h);
  EXPECT_NEAR(filler->GetRect().h, above->GetRect().h, 1);  // an odd pixel goes to one of them
}

TEST_F(SingleFrameTest, PanelZeroKeepsItsViewWithoutFrames) {
  UseSystem(1, "I1x");
  g_sim.setSequence(std::shared_ptr<Sequence>(), false);
  SingleFrame* panel = Panel(0);
  ASSERT_TRUE(HasView(panel));
  auto* view = panel->GetWidgetByIDAndType<OperatorWidget>(tb::TBID("operatorwidget"));
  EXPECT_EQ(view->GetDrawMode(), OperatorWidget::DROPS);
  EXPECT_EQ(panel->field(), view->field());
  EXPECT_EQ(view->GetMenuSource().GetNumItems(), 0);
  EXPECT_FALSE(IndicatorShown(panel));
}

TEST_F(SingleFrameTest, IdentifiersAddTheFrameToTheHashOfSingleFrame) {
  UseSystem(1, "I1x", TwoFrames());
  EXPECT_EQ(uint32_t(Panel(2)->GetID()), uint32_t(tb::TBID("SingleFrame")) + 2u);
}

TEST_F(SingleFrameTest, ThePhaseIndicatorShowsTheReceiverPhaseOnlyWhenApplied) {
  struct Case {
    bool apply;
    int frame;
    const char* text;
    double angle;
  };
  const Case cases[] = {{false, 1, "0°", 0.0}, {true, 0, "0°", 0.0}, {true, 1, "270°", 1.5 * M_PI}};
  for (const Case& c : cases) {
    g_prefs.SetValue("Apply RX Phase", c.apply, false);
    UseSystem(1, "I1x", TwoFrames());
    SingleFrame* panel = Panel(c.frame);
    EXPECT_TRUE(IndicatorShown(panel));
    const tb::TBRect group = panel->GetWidgetByID(tb::TBID("rxphasegroup"))->GetRect();
    EXPECT_GT(group.w, 0);
    EXPECT_EQ(group.x + group.w, 300);  // against the right edge
    EXPECT_EQ(Label(panel), c.text);
    auto* image = panel->GetWidgetByIDAndType<ColorImageWidget>(tb::TBID("rxphase"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetColor(), tb::TBColor::FromPacked(getPhaseColor(c.angle, 1.0))) << c.text;
    panel->Die();
  }
}

TEST_F(SingleFrameTest, ASingleFrameHidesTheIndicator) {
  UseSystem(1, "I1x", json::array({json::array({RF1x, 1000, 0})}));
  EXPECT_FALSE(IndicatorShown(Panel(0)));
}

TEST_F(SingleFrameTest, AnAcquisitionPanelShowsSigmaOnWhiteAndALineAtItsLeftEdge) {
  UseSystem(1, "I1x", TwoFrames());
  SingleFrame* panel = Panel(-1);
  ASSERT_TRUE(HasView(panel));
  EXPECT_EQ(Label(panel), "Σ");
  EXPECT_EQ(panel->GetWidgetByIDAndType<ColorImageWidget>(tb::TBID("rxphase"))->GetColor(),
            tb::TBColor(255, 255, 255, 255));
  env.renderer.calls.clear();
  env.renderer.BeginPaint(kWidth, kHeight);
  tb::PaintProps props;
  props.text_color = tb::TBColor(10, 20, 30, 255);
  panel->OnPaint(props);
  ASSERT_EQ(env.renderer.calls.size(), 1u);
  EXPECT_EQ(env.renderer.calls[0].rect, tb::TBRect(0, 0, 1, 300));
  EXPECT_EQ(env.renderer.calls[0].color, tb::TBColor(10, 20, 30, 128));
}

TEST_F(SingleFrameTest, InvalidFramesLoseTheirViewAndStrip) {
  UseSystem(1, "I1x", TwoFrames());
  SingleFrame* panel = Panel(5);
  EXPECT_FALSE(HasView(panel));
  EXPECT_EQ(panel->GetWidgetByID(tb::TBID("sequenceWidget")), nullptr);
  EXPECT_FALSE(IndicatorShown(panel));
}

TEST_F(SingleFrameTest, TheStripIsBuiltWithItsSliderAndTheSequenceBoxPaddingFollowsTheWidth) {
  UseSystem(1, "I1x", TwoFrames());
  SingleFrame* panel = Panel(0, 500, 400);
  EXPECT_NE(panel->GetWidgetByID(tb::TBID("sequenceWidget")), nullptr);
  tb::TBWidget* slider = panel->GetWidgetByID(tb::TBID("time_slider"));
  ASSERT_NE(slider, nullptr);
  ASSERT_NE(tb::g_value_group.GetValue(tb::TBID("CTimeFrac")), nullptr);
  if (tb::TBSkinElement* box = tb::g_tb_skin->GetSkinElement(tb::TBID("SequenceBox"))) {
    EXPECT_EQ(box->padding_left, 40);
    EXPECT_EQ(box->padding_right, 40);
  }
}

// Two rows (RF channels 1 and 2) over two frames.
json TwoRows() {
  return json::array(
      {json::array({"par", 1000, {{std::to_string(RF1x), 25000.0}, {std::to_string(CH_RFnx(2)), 9000.0}}}),
       json::array({"frame", 1, 0, 0}), json::array({RF1x, 2000, 0}), json::array({"frame", 0, 1, 0})});
}

tb::TBRect RootRect(tb::TBWidget& widget) {
  int x = 0, y = 0;
  widget.ConvertToRoot(x, y);
  return tb::TBRect(x, y, widget.GetRect().w, widget.GetRect().h);
}

TEST_F(SingleFrameTest, TheStripGivesEveryRowItsHeightAndKeepsTheSliderBelowTheBars) {
  UseSystem(2, "I1x", TwoRows());
  SingleFrame* panel = Panel(0, 500, 400);
  Paint();
  auto* diagram = panel->GetWidgetByIDAndType<SeqWidget>(tb::TBID("sequenceWidget"));
  tb::TBWidget* slider = panel->GetWidgetByID(tb::TBID("time_slider"));
  ASSERT_TRUE(diagram && slider);
  int rows = 0;
  for (tb::TBWidget* w = diagram->GetFirstChild(); w; w = w->GetNextDeep(diagram))
    if (auto* row = w->SafeCastTo<SeqWidget>()) {
      ++rows;
      EXPECT_GT(row->GetRect().h, 0);
      EXPECT_GE(row->GetRect().h, row->GetPreferredSize().pref_h);
    }
  EXPECT_EQ(rows, 2);
  const tb::TBRect bars = RootRect(*diagram), track = RootRect(*slider);
  const int track_half = tb::TBGetDimensionConverter().DpToPx(3);
  EXPECT_LE(bars.y + bars.h, track.y + track.h / 2 - track_half);
  EXPECT_LE(track.y + track.h, 400);  // the slider stays inside the panel
  // The cursor line on the handle reaches up to the top of the diagram.
  tb::TBWidget* line = slider->GetFirstChild()->GetFirstChild();
  ASSERT_NE(line, nullptr);
  const tb::TBRect cursor = RootRect(*line);
  EXPECT_NEAR(cursor.y, bars.y, 1);
}

namespace {

// Two 1H spins with long labels and a 13C, driven by a two-row sequence.
void LoadLongLabelledSystem() {
  g_sim.from_json({{"Channels", {"1H", "13C"}},
                   {"Nuclei", {"1H", "1H", "13C"}},
                   {"Labels", {"Hlong1", "Hlong2", "C"}},
                   {"Offsets (Hz)", {0, 0, 0}}});
  g_sim.setSequence(sim_test::scripted(TwoRows()), false);
  g_sim.timeline();
}

}  // namespace

TEST_F(SingleFrameTest, ANarrowPanelWidensTheLabelColumnToItsRowLabels) {
  json saved;
  g_sim.to_json(saved);
  LoadLongLabelledSystem();
  SingleFrame* panel = Panel(0, 300, 400);
  Paint();
  std::vector<std::string> labels;
  for (tb::TBWidget* w = panel->GetFirstChild(); w; w = w->GetNextDeep(panel))
    if (auto* row = w->SafeCastTo<SeqWidget>(); row && row->GetID() != tb::TBID("sequenceWidget")) {
      labels.push_back(row->GetText().CStr());
      EXPECT_GE(row->label().GetRect().w, row->labelWidth()) << labels.back();
      EXPECT_LE(row->label().GetRect().x, -row->labelWidth()) << labels.back();
    }
  EXPECT_EQ(labels, (std::vector<std::string>{"Hlong1,Hlong2", "C"}));
  panel->Die();
  g_sim.from_json(saved);
}

// A colour change reloads the skin, which resets the paddings that the panels set.
TEST_F(SingleFrameTest, AReloadedSkinKeepsTheLabelColumnAndTheSliderClearOfTheBars) {
  json saved;
  g_sim.to_json(saved);
  LoadLongLabelledSystem();
  SingleFrame* panel = Panel(0, 300, 400);
  Paint();
  auto* diagram = panel->GetWidgetByIDAndType<SeqWidget>(tb::TBID("sequenceWidget"));
  tb::TBWidget* slider = panel->GetWidgetByID(tb::TBID("time_slider"));
  ASSERT_TRUE(diagram && slider);
  const tb::TBRect bars_before = RootRect(*diagram), track_before = RootRect(*slider);

  app.ReloadSkin();
  g_sim.reset_changed();  // as the main window does every frame
  Paint();
  EXPECT_EQ(RootRect(*diagram), bars_before);
  EXPECT_EQ(RootRect(*slider), track_before);
  for (tb::TBWidget* w = diagram->GetFirstChild(); w; w = w->GetNextDeep(diagram)) {
    if (auto* row = w->SafeCastTo<SeqWidget>()) {
      EXPECT_LE(row->label().GetRect().x, -row->labelWidth()) << row->GetText().CStr();
    }
  }
  panel->Die();
  g_sim.from_json(saved);
}

TEST_F(SingleFrameTest, TheIndicatorIsDrawnOverTheViewInAColourThatStandsOutOnItsDisc) {
  g_prefs.SetValue("Apply RX Phase", false, false);
  UseSystem(1, "I1x", TwoFrames());
  SingleFrame* panel = Panel(0);
  tb::TBWidget* group = panel->GetWidgetByID(tb::TBID("rxphasegroup"));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(panel->GetLastChild(), group);  // painted after the droplets
  Paint();
  const auto labels = env.TextsContaining("0°");
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0].color, IndicatorInk(tb::TBColor::FromPacked(getPhaseColor(0, 1))));

  struct Case {
    tb::TBColor disc, ink;
  };
  const tb::TBColor dark(16, 20, 24, 255), white(255, 255, 255, 255);
  const Case cases[] = {{{255, 255, 255, 255}, dark}, {{255, 255, 0, 255}, dark}, {{0, 255, 0, 255}, dark},
                        {{255, 0, 0, 255}, white},    {{0, 0, 255, 255}, white},  {{0, 0, 0, 255}, white}};
  for (const Case& c : cases) EXPECT_EQ(IndicatorInk(c.disc), c.ink) << int(c.disc.r) << "," << int(c.disc.g);
}

TEST_F(SingleFrameTest, ChannelLabelsNeverBecomeLayout) {
  UseSystem(1, "I1x", TwoFrames());
  // A label that would add a widget if it were spliced into layout text.
  g_sim.mutable_timeline().setChannelLabel(static_cast<Channel>(RF1x), "x\nTBButton: id: injected\n");
  SingleFrame* panel = Panel(0);
  panel->updateTimeline();
  EXPECT_EQ(panel->GetWidgetByID(tb::TBID("injected")), nullptr);
}
