// Test seams for the toolkit: a manual clock, a timer recorder and a renderer
// that records what would be drawn.
#pragma once
#include <string>
#include <vector>

#include "tb_core.h"
#include "tb_renderer.h"
#include "tb_system.h"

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
    std::string what;   // "fill" or "bitmap"
    tb::TBRect rect;    // in target coordinates (translation applied)
    tb::TBColor color;
    float opacity;
};

class RecordingRenderer : public tb::TBRenderer {
public:
    void BeginPaint(int, int) override { tx_ = ty_ = 0; opacity_ = 1; }
    void EndPaint() override {}
    void Translate(int dx, int dy) override { tx_ += dx; ty_ += dy; }
    void SetOpacity(float opacity) override { opacity_ = opacity; }
    float GetOpacity() const override { return opacity_; }
    tb::TBRect SetClipRect(const tb::TBRect& rect, bool) override {
        tb::TBRect old = clip_;
        clip_ = rect;
        return old;
    }
    tb::TBRect GetClipRect() const override { return clip_; }
    void DrawBitmap(const tb::TBRect& dst, const tb::TBRect&, tb::TBBitmap*) override {
        calls.push_back({"bitmap", dst.Offset(tx_, ty_), tb::TBColor(), opacity_});
    }
    void DrawBitmapColored(const tb::TBRect& dst, const tb::TBRect&, const tb::TBColor& color,
                           tb::TBBitmap*) override {
        calls.push_back({"bitmap", dst.Offset(tx_, ty_), color, opacity_});
    }
    void DrawRectFill(const tb::TBRect& dst, const tb::TBColor& color) override {
        calls.push_back({"fill", dst.Offset(tx_, ty_), color, opacity_});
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

// Core services with a recording renderer, a manual clock and a recorded
// timer; everything is restored on destruction.
class ToolkitEnvironment {
public:
    ToolkitEnvironment() {
        tb::TBSystem::SetTimeSource([this] { return now; });
        tb::TBSystem::SetTimerHook([this](double t) { timer_requests.push_back(t); });
        tb::tb_core_init(&renderer);
    }
    ~ToolkitEnvironment() {
        tb::tb_core_shutdown();
        tb::g_renderer = nullptr;
        tb::TBSystem::SetTimeSource(nullptr);
        tb::TBSystem::SetTimerHook(nullptr);
    }
    double now = 1000;
    std::vector<double> timer_requests;
    RecordingRenderer renderer;
};

}  // namespace tbtest
