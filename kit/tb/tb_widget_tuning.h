// Durations, thresholds and sizes of the standard widgets, kept in one place.
#pragma once

namespace tb::tuning {

// Where toggle buttons with the same group id clear each other: within their
// window (buttons outside any window: within their root), or the whole root.
enum class RadioGroupScope { WINDOW_ELSE_ROOT, ROOT };
constexpr RadioGroupScope kRadioGroupScope = RadioGroupScope::WINDOW_ELSE_ROOT;

// Windows and dimmers fade in when shown and out when they die.
constexpr double kFadeDurationMS = 200;
// How long the pointer must stay down before a long click.
constexpr int kLongClickDelayMS = 500;
// Pointer travel (px) that turns a press into a drag and cancels a long click.
constexpr int kPanThreshold = 5;
// Scroll distance of one wheel step, in dp.
constexpr int kPixelsPerWheelStepDp = 40;

// Layout spacing when a layout sets none, in dp.
constexpr int kDefaultLayoutSpacingDp = 5;
// Thickness of scroll bars, in dp.
constexpr int kScrollBarThicknessDp = 12;
// Shortest scroll-bar thumb, in dp.
constexpr int kScrollBarMinThumbDp = 16;
// Size of the window resize grip, in dp.
constexpr int kResizerSizeDp = 14;
// Title bar height when the skin gives none, in dp.
constexpr int kTitleBarMinHeightDp = 22;
// Slider handle size when its skin gives none, in dp.
constexpr int kSliderHandleSizeDp = 14;
// Space between a message window's frame and its text and buttons, in dp.
constexpr int kMessageMarginDp = 10;
// The widest a message window grows before its text wraps, in dp (a line longer
// than this is hard to follow); never wider than the screen less this space, in dp.
constexpr int kMessageMaxWidthDp = 720;
constexpr int kMessageScreenSpaceDp = 16;
// Check box size when its skin gives none, in dp.
constexpr int kCheckBoxSizeDp = 16;

}  // namespace tb::tuning
