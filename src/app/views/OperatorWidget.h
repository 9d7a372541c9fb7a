// One operator of g_sim at the current tick (density operator, H/2pi,
// propagator or effective H/2pi of a frame or an acquisition), drawn as a
// coloured matrix, values, DROPS droplets or a basis list. Views connected to
// the global value "CView" share one camera. Layout text names it "OperatorWidget".
#pragma once
#include <memory>
#include <utility>
#include <vector>

#include <Eigen/Dense>

#include "foundation/Preferences.h"
#include "render/Field.h"
#include "tb/tb_font.h"
#include "tb/tb_select_item.h"
#include "tb/tb_widget.h"
#include "tb/tb_widget_event.h"
#include "tb/tb_widget_listener.h"
#include "tb/tb_widgets_reader.h"

class DropMapRuRU;
struct MatrixCellText;

class OperatorWidget : public tb::TBWidget, public PrefWatcher {
 public:
  TBOBJECT_SUBCLASS(OperatorWidget, tb::TBWidget);

  enum draw_mode : int { COLORED = 0, COLOR_VALUES = 1, MONOCHROME = 2, VALUES_ONLY = 3, DROPS = 4, LIST = 5 };
  enum which_op : int { DENSITY = 0, HAMILTONIAN = 1, PROPAGATOR = 2, EFF_HAMILTONIAN = 3 };

  // Mouse-drag state in view coordinates; (-1, -1) after release.
  class Pointer {
   public:
    void pointerDown() { down_ = true; }
    void pointerUp() { down_ = false; }
    bool isDown() const { return down_; }
    void setPos(int x, int y) {
      prev_x_ = x_;
      prev_y_ = y_;
      x_ = x;
      y_ = y;
    }
    void updatePrevPos() {
      prev_x_ = x_;
      prev_y_ = y_;
    }
    int getDeltax() {
      if (prev_x_ == -1) updatePrevPos();
      return x_ - prev_x_;
    }
    int getDeltay() {
      if (prev_y_ == -1) updatePrevPos();
      return y_ - prev_y_;
    }

   private:
    int x_ = 0, y_ = 0, prev_x_ = 0, prev_y_ = 0;
    bool down_ = false;
  };

  OperatorWidget();
  ~OperatorWidget() override;

  // Null for values outside the tables.
  static const char* getModeName(int mode);
  static const char* getOpName(int op);

  void SetDrawMode(int mode);
  int GetDrawMode() const { return mode_; }
  void SetWhichOp(int op);
  int GetWhichOp() const { return op_choice_; }
  void SetFrame(int frame);
  int GetFrame() const { return frame_; }

  void update_op();
  Field* field() { return &field_; }

  const Eigen::MatrixXcd& GetOperator() const { return op_; }
  double GetColorScale() const { return color_scale_; }
  const tb::TBFontDescription& GetFont() const { return font_; }
  tb::TBGenericStringItemSource& GetMenuSource() { return menu_source_; }
  tb::TBWidget* GetOpenMenu() const { return menu_.Get(); }
  bool HasDropMap() const { return static_cast<bool>(drop_map_); }
  const DropMapRuRU* GetDropMap() const { return drop_map_.get(); }

  // Fill and text colours of one matrix cell; the scale is applied to the
  // element first, so an infinite or NaN scale must never reach it.
  static tb::TBColor CellColor(const std::complex<double>& element, double scale);
  // The cell's inverse colour, or black or white where that inverse would not stand out.
  static tb::TBColor InverseTextColor(const tb::TBColor& cell);
  static tb::TBColor ValuesOnlyTextColor(const tb::TBColor& background, const tb::TBColor& cell);

  void OnPaint(const tb::PaintProps& paint_props) override;
  // Droplets over an opaque background, drawn from an image rendered opaque.
  bool PaintsOpaque() override;
  void PaintMatrix(bool colored, bool values, const tb::PaintProps& paint_props);
  void OnResized(int old_w, int old_h) override;
  void OnInflate(const tb::INFLATE_INFO& info) override;
  void OnProcess() override;
  bool OnEvent(const tb::TBWidgetEvent& ev) override;
  bool OnGLFieldEvent(const tb::TBWidgetEvent& ev);
  void SetValue(const tb::TBValue& value) override;
  using tb::TBWidget::SetValue;
  void prefChanged(const std::string& name) override;
  void updateMGCenter(float x, float y);

 private:
  void BuildMenu(bool modes, bool list, bool opsel);
  void SetMenuItemSelected(const char* name, bool selected);
  void ResetColorScale();
  void RefitToSize() { OnResized(GetRect().w, GetRect().h); }
  // Opaque droplets cover the whole view: its skin beneath them would be painted
  // for nothing every frame, so it is put aside while they show.
  void ChooseSkinForMode();
  bool NormalizeForDroplets() const { return op_choice_ == HAMILTONIAN || op_choice_ == EFF_HAMILTONIAN; }
  void ShowOnDroplets();
  tb::TBWidget* FindList();
  void NotifyWindowOfList();
  bool OpenMenu(const tb::TBWidgetEvent& ev);

  // The face of the view's font, made smaller until the widest text fits `width`.
  tb::TBFontFace* FaceFittingWidth(tb::TBFontFace* face, const std::vector<MatrixCellText>& texts, int width) const;

  void SetUpCamera();
  void ResetCamera();
  void ZoomAboutPointer(int x, int y, int delta_y);
  glm::vec3 WorldPointUnder(int x, int y);
  bool HandleCameraKey(const tb::TBWidgetEvent& ev);
  bool Publish();

  Eigen::MatrixXcd op_;
  double color_scale_ = 1.0;
  int mode_ = COLOR_VALUES;
  int op_choice_ = DENSITY;
  int frame_ = 0;
  tb::TBWidgetSafePointer menu_;
  tb::TBGenericStringItemSource menu_source_;
  tb::TBFontDescription font_;
  tb::TBID own_skin_;  // the skin the layout gave, for the modes that show it
  Field field_;
  std::shared_ptr<DropMapRuRU> drop_map_;
  Pointer pointer_;
  bool gesture_seen_ = false;
  std::pair<float, float> prev_center_{-1.f, -1.f};
  std::pair<float, float> cur_center_{-1.f, -1.f};
  bool no_font_reported_ = false;
};

TB_DECLARE_WIDGET_FACTORY(OperatorWidget);
