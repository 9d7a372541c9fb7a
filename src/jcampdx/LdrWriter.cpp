// JCAMP-DX text of single values and records.
#include <exception>
#include <sstream>

#include "foundation/BoundedText.h"
#include "foundation/debugx.h"
#include "jcampdx/Ldr.h"

namespace jcampdx {

std::ostream& operator<<(std::ostream& out, const Ldr::Record& value) {
  switch (value.type()) {
    case REC_TEXT:
    case REC_STRING:
      out << value.str();
      break;
    case REC_ANGLE_STRING:
      out << "<" << value.str() << ">";
      break;
    case REC_NUMBER:
      out.precision(9);
      out << value.num();
      break;
    case REC_GROUP:
      out << "(" << value.group() << ")";
      break;
    case REC_UNDEFINED:
      out << "?";
      break;
    default:
      break;
  }
  return out;
}

std::ostream& operator<<(std::ostream& out, const Ldr& record) {
  try {
    if (!record.label().empty()) out << "##" << record.label() << "= ";
    if (record.shapeType() != Ldr::SHAPE_TYPE_NONE) out << "(" << record.size() << ")\n";
    // Numbers always come out at precision 9 in general notation, whatever the
    // caller's stream is set to.
    std::ostringstream buffer;
    for (const Ldr::Record& value : record.values()) {
      buffer << value << " ";
      if (buffer.tellp() > 70) {
        out << buffer.str();
        buffer.str(std::string());
      }
    }
    out << buffer.str();
    if (!record.comment().empty()) out << "$$ " << record.comment();
  } catch (const std::exception& e) {
    QVLOG(ERROR, "error in Ldr ", bounded_text::QuotedName(record.label() + e.what()), "\n");
    throw;
  }
  return out;
}

}  // namespace jcampdx
