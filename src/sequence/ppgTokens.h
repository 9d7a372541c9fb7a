#pragma once
// Token codes that syntax-tree nodes store and compare, and the variable kinds
// the parser gives variable references. The grammar declares its tokens with
// these same numbers ("%token CENTER 630", ...) and checks them with
// static_assert, so the tree never needs the generated parser header.
#include <cstdint>

namespace ppg {
namespace tok {
enum : int {
  // Symbol kinds handed out by the scanner for names the symbol table holds.
  PULSEID = 601,
  DELAYID = 602,
  LABELID = 603,
  PHASEID = 604,
  CHANNELID = 605,
  LOOPREGID = 606,
  SHAPEID = 607,
  FREQID = 608,
  GRADID = 609,
  CNSTID = 610,
  SUBRID = 611,
  PLEVELID = 612,
  // Keyword kinds admitted for subroutine parameters.
  CHANNEL = 620,
  PHASE = 621,
  DELAY = 622,
  ANY = 623,
  // Alignment of parallel members.
  CENTER = 630,
  RALIGN = 631,
  LALIGN = 632,
  REFALIGN = 633,
  // Operators with more than one character.
  PLUS_EQ = 640,
  MINUS_EQ = 641,
  EQUAL = 642,
  NOTEQUAL = 643,
  GREATEREQ = 644,
  LESSEQ = 645,
  LOGAND = 646,
  LOGOR = 647,
  // List operations and properties.
  INC = 650,
  DEC = 651,
  RES = 652,
  LIST_LEN = 655,
  LIST_IDX = 656,
  LIST_MAX = 657,
  // Acquisition-buffer commands.
  WR = 660,
  ZE = 661,
  ZD = 662,
  IFILE = 663,
  SYNC = 664,
  // Frequency references and units.
  SFO = 670,
  BF = 671,
  PPM = 672,
  HZ = 673,
};
}  // namespace tok

// Kind of a variable reference, given by the parser.
enum VarType : int32_t {
  VAR_NONE = 0,
  VAR_PULSE = 1,
  VAR_PHASE = 2,
  VAR_DELAY = 3,
  VAR_CHANNEL = 4,
  VAR_PROPAGATOR = 5,
  VAR_FREQ = 6,
  VAR_POWER = 7,
  VAR_AMPLITUDE = 8,
  VAR_GRADIENT = 9,
  VAR_CONST = 10,  // also ANY
  VAR_LOOPCOUNTER = 11,
  VAR_SHAPE = 12,
  VAR_LISTFILE = 13,
};

}  // namespace ppg
