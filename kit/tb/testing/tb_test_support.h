// Test support for code built on the toolkit: a manual clock, a timer
// recorder, a renderer that records what would be drawn and a fixed-metric
// font whose faces record every string they draw. Nothing here needs a display.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "tb_core.h"
#include "tb_font.h"
#include "tb_renderer.h"
#include "tb_system.h"
#include "tb_utf8.h"
#include "tb_widget.h"

namespace tbtest {

// A bitmap that only remembers its size.
class RecordedBitmap : public tb::TBBitmap {
 public:
  RecordedBitmap(int w, int h) : w_(w), h_(h) {}
  int Width() const override { return w_; }
  int Height() const override { return h_; }
  void SetData(const uint32_t*) override {}

 private:
  int w_, h_;
};

struct DrawCall {
  std::string what;  // "fill", "bitmap" or "rect"
  tb::TBRect rect;   // in target coordinates (translation applied)
  tb::TBColor color;
  float opacity;
  tb::TBRect clip;  // clip in target coordinates at the time of the draw
  tb::TBRect src;   // source rectangle of bitmap draws
  tb::TBBitmap* bitmap = nullptr;
};

class RecordingRenderer : public tb::TBRenderer {
 public:
  void BeginPaint(int w, int h) override {
    tx_ = ty_ = 0;
    opacity_ = 1;
    clip_ = tb::TBRect(0, 0, w, h);
  }
  void EndPaint() override {}
  void Translate(int dx, int dy) override {
    tx_ += dx;
    ty_ += dy;
  }
  void SetOpacity(float opacity) override { opacity_ = opacity; }
  float GetOpacity() const override { return opacity_; }
  // Clip rectangles are kept in target coordinates, returned in current ones.
  tb::TBRect SetClipRect(const tb::TBRect& rect, bool add_to_current) override {
    const tb::TBRect old = GetClipRect();
    tb::TBRect target = rect.Offset(tx_, ty_);
    clip_ = add_to_current ? clip_.Clip(target) : target;
    return old;
  }
  tb::TBRect GetClipRect() const override { return clip_.Offset(-tx_, -ty_); }
  void DrawBitmap(const tb::TBRect& dst, const tb::TBRect& src, tb::TBBitmap* bitmap) override {
    calls.push_back({"bitmap", dst.Offset(tx_, ty_), tb::TBColor(255, 255, 255), opacity_, clip_, src, bitmap});
  }
  void DrawBitmapColored(const tb::TBRect& dst, const tb::TBRect& src, const tb::TBColor& color,
                         tb::TBBitmap* bitmap) override {
    calls.push_back({"bitmap", dst.Offset(tx_, ty_), color, opacity_, clip_, src, bitmap});
  }
  void DrawRectFill(const tb::TBRect& dst, const tb::TBColor& color) override {
    calls.push_back({"fill", dst.Offset(tx_, ty_), color, opacity_, clip_, {}, nullptr});
  }
  tb::TBBitmap* CreateBitmap(int w, int h, const uint32_t*) override { return new RecordedBitmap(w, h); }

  int TranslationX() const { return tx_; }
  int TranslationY() const { return ty_; }
  std::vector<DrawCall> calls;

 private:
  int tx_ = 0, ty_ = 0;
  float opacity_ = 1;
  tb::TBRect clip_{0, 0, 10000, 10000};
};

// One string drawn by a recording face.
struct TextCall {
  std::string text;
  int x, y;  // in target coordinates (renderer translation applied)
  tb::TBColor color;
  int size;          // pixel size of the face
  uint32_t font_id;  // font id of the face
};

// Every code point is size/2 wide (at least 1), the line `size` high.
class RecordingFontFace : public tb::TBFontFace {
 public:
  RecordingFontFace(int size, std::vector<TextCall>* log) : size_(size < 1 ? 1 : size), log_(log) {}
  bool RenderGlyphs(const char*, int) override { return true; }
  int GetHeight() const override { return size_; }
  int GetAscent() const override { return size_ * 4 / 5; }
  int GetDescent() const override { return size_ - GetAscent(); }
  int GetStringWidth(const char* utf8, int len = -1) override {
    if (!utf8) return 0;
    int code_points = 0;
    for (int i = 0; (len < 0 || i < len) && utf8[i]; ++i)
      if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) ++code_points;
    return code_points * (size_ / 2 > 0 ? size_ / 2 : 1);
  }
  void DrawString(int x, int y, const tb::TBColor& color, const char* utf8, int len = -1) override {
    if (!utf8) return;
    int tx = 0, ty = 0;
    if (auto* rec = dynamic_cast<RecordingRenderer*>(tb::g_renderer)) {
      tx = rec->TranslationX();
      ty = rec->TranslationY();
    }
    const std::string text = len < 0 ? std::string(utf8) : std::string(utf8, size_t(len));
    log_->push_back({text, x + tx, y + ty, color, size_, uint32_t(GetDescription().GetID())});
  }

 private:
  int size_;
  std::vector<TextCall>* log_;
};

// Makes recording faces for any registered font file (the file is never opened).
class RecordingFontRenderer : public tb::TBFontRenderer {
 public:
  explicit RecordingFontRenderer(std::vector<TextCall>* log) : log_(log) {}
  std::unique_ptr<tb::TBFontFace> Create(const char*, const tb::TBFontDescription& desc) override {
    return std::make_unique<RecordingFontFace>(desc.GetSize(), log_);
  }

 private:
  std::vector<TextCall>* log_;
};

// Core services with a recording renderer, recording fonts ("Roboto" as the
// default at 14 px, "RobotoMono" registered too), a manual clock and a
// recorded timer; everything is restored on destruction.
class ToolkitEnvironment {
 public:
  ToolkitEnvironment() {
    tb::TBSystem::SetTimeSource([this] { return now; });
    tb::TBSystem::SetTimerHook([this](double t) { timer_requests.push_back(t); });
    tb::tb_core_init(&renderer);
    tb::g_font_manager->AddRenderer(std::make_unique<RecordingFontRenderer>(&texts));
    tb::g_font_manager->AddFontInfo("x/resources/font/Roboto.ttf", "Roboto");
    tb::g_font_manager->AddFontInfo("x/resources/font/RobotoMono-Regular.ttf", "RobotoMono");
    tb::TBFontDescription desc;
    desc.SetID(tb::TBID("Roboto"));
    desc.SetSize(14);
    tb::g_font_manager->SetDefaultFontDescription(desc);
  }
  ~ToolkitEnvironment() {
    tb::tb_core_shutdown();
    tb::g_renderer = nullptr;
    tb::TBSystem::SetTimeSource(nullptr);
    tb::TBSystem::SetTimerHook(nullptr);
  }
  ToolkitEnvironment(const ToolkitEnvironment&) = delete;
  ToolkitEnvironment& operator=(const ToolkitEnvironment&) = delete;

  // One frame as the application runs it: states, process (the root then
  // validates its layout) and a paint of `width` x `height` into fresh
  // records of draw calls and texts.
  void RunFrame(tb::TBWidget& root, int width, int height) {
    root.InvokeProcessStates(false);
    root.InvokeProcess();
    ClearRecords();
    renderer.BeginPaint(width, height);
    root.InvokePaint(tb::PaintProps());
    renderer.EndPaint();
  }

  // Texts drawn whose text contains `needle`.
  std::vector<TextCall> TextsContaining(const std::string& needle) const {
    std::vector<TextCall> found;
    for (const auto& t : texts)
      if (t.text.find(needle) != std::string::npos) found.push_back(t);
    return found;
  }

  double now = 1000;
  std::vector<double> timer_requests;
  std::vector<TextCall> texts;
  RecordingRenderer renderer;

 private:
  void ClearRecords() {
    renderer.calls.clear();
    texts.clear();
  }
};

// ---- Input as the backend injects it, always through the root ----------------

// The widget's centre in root coordinates.
inline void CenterInRoot(const tb::TBWidget& widget, int& x, int& y) {
  x = widget.GetRect().w / 2;
  y = widget.GetRect().h / 2;
  widget.ConvertToRoot(x, y);
}

// Moves the pointer to the widget's centre, presses and releases there
// (count 2 makes the second click of a double click).
inline void ClickWidget(tb::TBWidget& widget, int count = 1, tb::MODIFIER_KEYS modifiers = tb::TB_MODIFIER_NONE) {
  int x = 0, y = 0;
  CenterInRoot(widget, x, y);
  tb::TBWidget* root = widget.GetParentRoot();
  tb::TBWidgetSafePointer safe_root(root);
  root->InvokePointerMove(x, y, modifiers, false);
  if (safe_root.Get()) root->InvokePointerDown(x, y, count, modifiers, false);
  if (safe_root.Get()) root->InvokePointerUp(x, y, count, modifiers, false);
}

// KEY_DOWN then KEY_UP of one key, to the focused widget (else the root).
inline void PressKey(tb::TBWidget& root, int key, tb::SPECIAL_KEY special = tb::TB_KEY_UNDEFINED,
                     tb::MODIFIER_KEYS modifiers = tb::TB_MODIFIER_NONE) {
  tb::TBWidgetSafePointer safe_root(&root);
  root.InvokeKey(key, special, modifiers, true);
  if (safe_root.Get()) root.InvokeKey(key, special, modifiers, false);
}

// Types UTF-8 text as the backend does: each code point as KEY_DOWN then KEY_UP.
inline void TypeText(tb::TBWidget& root, const std::string& utf8, tb::MODIFIER_KEYS modifiers = tb::TB_MODIFIER_NONE) {
  tb::TBWidgetSafePointer safe_root(&root);
  for (size_t pos = 0; pos < utf8.size(); pos = tb::utf8::Next(utf8, pos)) {
    if (!safe_root.Get()) return;
    PressKey(root, int(tb::utf8::Decode(utf8, pos)), tb::TB_KEY_UNDEFINED, modifiers);
  }
}

}  // namespace tbtest
