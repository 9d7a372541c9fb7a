// Conversion of layout dimensions to pixels.
//   bare number or "dp": density-independent points, px = round(dp * dst_dpi / 96)
//   "mm": millimetres, px = round(mm * dst_dpi / 25.4)
//   any other suffix ("px" included): pixels
//   text that does not start with a number: the given default
#pragma once
#include "tb_value.h"

namespace tb {

class TBDimensionConverter {
 public:
  // dst_dpi below 1 means "not set" and counts as 96.
  void SetDstDPI(int dst_dpi) { dst_dpi_ = dst_dpi < 1 ? 96 : dst_dpi; }
  int GetDstDPI() const { return dst_dpi_; }
  int GetSrcDPI() const { return 96; }

  int DpToPx(int dp) const;
  float DpToPxF(float dp) const;
  int MmToPx(float mm) const;
  int GetPxFromString(const char* str, int def_value) const;
  // INT/FLOAT count as dp; STRING as text; anything else (and null) gives def_value.
  int GetPxFromValue(const TBValue* value, int def_value) const;
  // Converts each element of an ARRAY value (dimensions as text or numbers)
  // in place to pixels; a single value becomes a one-element result.
  void ConvertArrayToPx(TBValue& value) const;

 private:
  int dst_dpi_ = 96;
};

}  // namespace tb
