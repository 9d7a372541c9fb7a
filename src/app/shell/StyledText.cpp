#include "app/shell/StyledText.h"

namespace styled_text {
namespace {

// A tag opened and closed at once: hidden, and no text between to colour.
constexpr std::string_view kEmptyTagPair = "<color #000></color>";

}  // namespace

std::string AsWritten(std::string_view text) {
  std::string styled;
  styled.reserve(text.size());
  for (const char c : text) {
    styled += c;
    if (c == '<') styled += kEmptyTagPair;
  }
  return styled;
}

}  // namespace styled_text
