#pragma once
// Which kind of file a text is, judged by its content before any reader runs,
// so that the import hands it to one reader only: one that reads it as
// something else would store a pulse program or a spectrum as a pulse shape.
#include <string>
#include <string_view>

enum class ImportKind {
  Empty,         // nothing but blanks
  Binary,        // holds a zero byte
  Record,        // JSON: a library record or a workspace
  JcampShape,    // JCAMP-DX with shape records or a shape DATA TYPE
  JcampData,     // JCAMP-DX without either, whose DATA TYPE names a spectrum, an FID or other data
  JcampUnknown,  // JCAMP-DX that shows none of these
  VarianRf,      // most lines that are no "#" comment are rows of numbers
  PulseProgram,  // anything else; the program's reader decides whether it is one
};

struct ImportClassification {
  ImportKind kind = ImportKind::Empty;
  // What gave the kind away, for messages: "DATA TYPE= INFRARED SPECTRUM",
  // "12 of its 13 lines are rows of numbers".
  std::string evidence;
  // Where that evidence stands (from 1), 0 when no one line holds it.
  int line = 0;
};

ImportClassification classifyImportText(std::string_view text);

// "a Varian RF shape", "a JCAMP-DX spectrum", ... as the messages name the kind.
std::string importKindName(const ImportClassification& classification);

// The lines that show a text to be a pulse program: the first that reads as a
// statement ("ze", "go=2", "lo to 3 times 2", "define delay"...) and the first
// preprocessor line ("#include", "#define"...); 0 where there is none.
struct ProgramLines {
  int statement = 0;
  int directive = 0;
  bool any() const { return statement != 0 || directive != 0; }
};
ProgramLines findProgramLines(std::string_view text);
