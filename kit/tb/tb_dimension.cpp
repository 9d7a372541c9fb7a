#include "tb_dimension.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace tb {

namespace {
int RoundToInt(double value) { return TBDoubleToInt(std::round(value)); }
}  // namespace

int TBDimensionConverter::DpToPx(int dp) const { return RoundToInt(double(dp) * dst_dpi_ / 96.0); }

float TBDimensionConverter::DpToPxF(float dp) const { return dp * float(dst_dpi_) / 96.0f; }

int TBDimensionConverter::MmToPx(float mm) const { return RoundToInt(double(mm) * dst_dpi_ / 25.4); }

int TBDimensionConverter::GetPxFromString(const char* str, int def_value) const {
  if (!str) return def_value;
  while (*str == ' ' || *str == '\t') ++str;
  const bool numeric_start = (*str >= '0' && *str <= '9') ||
                             ((*str == '-' || *str == '+' || *str == '.') && str[1] >= '0' && str[1] <= '9') ||
                             ((*str == '-' || *str == '+') && str[1] == '.' && str[2] >= '0' && str[2] <= '9');
  if (!numeric_start) return def_value;
  char* end = nullptr;
  const double number = std::strtod(str, &end);
  while (*end == ' ') ++end;
  if (*end == '\0' || std::strncmp(end, "dp", 2) == 0) return RoundToInt(number * dst_dpi_ / 96.0);
  if (std::strncmp(end, "mm", 2) == 0) return RoundToInt(number * dst_dpi_ / 25.4);
  return TBDoubleToInt(number);  // "px" or any other suffix
}

int TBDimensionConverter::GetPxFromValue(const TBValue* value, int def_value) const {
  if (!value) return def_value;
  switch (value->GetType()) {
    case TBValue::TYPE_INT:
      return DpToPx(value->GetInt());
    case TBValue::TYPE_FLOAT:
      return RoundToInt(value->GetFloat() * dst_dpi_ / 96.0);
    case TBValue::TYPE_STRING:
      return GetPxFromString(value->GetString(), def_value);
    default:
      return def_value;
  }
}

void TBDimensionConverter::ConvertArrayToPx(TBValue& value) const {
  if (TBValueArray* array = value.GetArray()) {
    for (int i = 0; i < array->GetLength(); ++i) {
      TBValue* item = array->GetValue(i);
      item->SetInt(GetPxFromValue(item, 0));
    }
  } else if (!value.IsNull()) {
    const int px = GetPxFromValue(&value, 0);
    auto* single = new TBValueArray();
    single->AddInteger(px);
    value.SetArray(single, TBValue::SET_TAKE_OWNERSHIP);
  }
}

}  // namespace tb
