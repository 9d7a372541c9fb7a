#pragma once
// Which reader a file belongs to, judged by its content, never by its name alone.
#include <string>

namespace corpus {

enum class FileKind {
  JcampSpectrum,  // JCAMP-DX data that is not a pulse shape
  JcampShape,     // JCAMP-DX pulse shape ($SHAPE_ labels or DATA TYPE Shape Data)
  VarianRf,       // "#" comment lines and rows of phase, amplitude and count
  PulseProgram,   // pulse-program source: recognised once its reader joins the report
  Other,
};

FileKind classify(const std::string& text);
const char* kindName(FileKind kind);

}  // namespace corpus
