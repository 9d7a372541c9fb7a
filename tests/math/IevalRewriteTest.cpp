// The notation passes of Ieval, checked on the text they hand to the parser.
#include <gtest/gtest.h>

#include <string>

#include "foundation/debugx.h"
#include "math/Ieval.h"

namespace {

struct Rewrite {
  const char* text;
  int spins;
  bool shorten;
  const char* expected;
};

struct NotationError {
  const char* text;
  int spins;
  bool shorten;
  const char* message;
};

std::string messageOf(const NotationError& c) {
  try {
    rewriteOperatorNotation(c.text, c.spins, c.shorten);
  } catch (const std::out_of_range& e) {
    return e.what();
  }
  return "(no error)";
}

}  // namespace

TEST(IevalRewrite, ProductOperatorLetterAndIdentityNotation) {
  const Rewrite cases[] = {
      {"I1z", 2, false, "2*kron(Iz,Ie)"},
      {"I2z", 3, false, "4*kron(kron(Ie,Iz),Ie)"},
      {"2I1xI2z", 2, false, "2*kron(Ix,Iz)"},
      {"2I1xI3z", 3, false, "4*kron(kron(Ix,Ie),Iz)"},
      {"I1pI2m", 2, false, "kron(Ip,Im)"},
      {"Ixyz", 2, true, "kron(Ix,Iy)"},
      {"Ixyz", 1, true, "Ix"},
      {"Ixyz", 3, true, "kron(kron(Ix,Iy),Iz)"},
      {"Ixyzx", 1, true, "kron(Ix,Ix)"},  // the first four characters are shortened
      {"Ixyz", 2, false, "kron(kron(Ix,Iy),Iz)"},
      {"3Ixz", 0, false, "3*kron(Ix,Iz)"},
      {"3Ixz", 3, false, "3*kron(Ix,Iz)"},
      {"1Ixz", 2, false, "kron(Ix,Iz)"},
      {"Ixe", 0, false, "kron(Ix,Ie)"},
      {"Id", 3, false, "E8"},
      {"Id", 1, false, "E2"},
      {"2*Id+I1z", 2, false, "2*E4+2*kron(Iz,Ie)"},
      {"Ida+Id_x+(Id)", 2, false, "Ida+Id_x+(E4)"},
      {"1I1x", 1, false, "Ix"},
      {"3I1p", 1, false, "3*Ip"},
      {"0.5*I1x", 1, false, "0.5*Ix"},
      {"I1xI2e", 2, false, "kron(Ix,Ie)"},
      {"I1x", 2, false, "2*kron(Ix,Ie)"},
      {"I1x*I2z", 2, false, "2*kron(Ix,Ie)*2*kron(Ie,Iz)"},
      {"I1x I2z", 2, false, "2*kron(Ix,Ie) 2*kron(Ie,Iz)"},
      {"2*I1xI2z + I3z", 3, false, "2*2*kron(kron(Ix,Iz),Ie) + 4*kron(kron(Ie,Ie),Iz)"},
      {"4I1xI2zI3y", 3, false, "4*kron(kron(Ix,Iz),Iy)"},
      {"I1aI3b", 3, false, "2*kron(kron(Ia,Ie),Ib)"},
      {"I1z", 0, false, "I1z"},
      {"Id", 0, false, "Id"},
      {"I12x", 2, false, "I12x"},  // two-digit spin numbers are not terms
      {"v1 = 1", 0, false, "v1 = 1"},
      {"2*pi*v1*I1z", 1, false, "2*pi*v1*Iz"},
      {"\\tau4 + \\tau1_33p", 0, false, "τ4 + τ1_33p"},
      {"_{1,2}_20", 0, false, "_{1,2}_20"},
  };
  for (const Rewrite& c : cases)
    EXPECT_EQ(rewriteOperatorNotation(c.text, c.spins, c.shorten), c.expected) << c.text << " n=" << c.spins;
}

TEST(IevalRewrite, BraKetVectors) {
  const Rewrite cases[] = {
      {"|01><10|", 0, false, "transpose([0,1,0,0])*[0,0,1,0]"},
      {"|01><10|", 3, false, "transpose([0,1,0,0])*[0,0,1,0]"},
      {"<0|1>", 1, false, "[1,0]*transpose([0,1])"},
      {"<01|10>", 0, false, "[0,1,0,0]*transpose([0,0,1,0])"},
      {"<01||10>", 0, false, "[0,1,0,0]*transpose([0,0,1,0])"},
      {"|1>", 0, false, "transpose([0,1])"},
      {"<111|", 0, false, "[0,0,0,0,0,0,0,1]"},
      {"|0><1|+|1><0|", 0, false, "transpose([1,0])*[0,1]+transpose([0,1])*[1,0]"},
      {"<2|", 0, false, "<2|"},
      {"a||b", 0, false, "a||b"},
  };
  for (const Rewrite& c : cases) EXPECT_EQ(rewriteOperatorNotation(c.text, c.spins, c.shorten), c.expected) << c.text;
}

TEST(IevalRewrite, NotationErrorsNameTheOffendingTerm) {
  const NotationError cases[] = {
      {"I2xI1z", 2, false, "operator terms must be in descending order: I1z"},
      {"I1xI1y", 2, false, "operator terms must be in descending order: I1y"},
      {"I3x", 2, false, "invalid term I3x in a 2 spin system"},
      {"I0x", 2, false, "invalid term I0x in a 2 spin system"},
      {"I2x", 1, false, "invalid term I2x in a 1 spin system"},
      {"4I1xI2z", 2, false, "multi-spin expression invalid prefix:4I1xI2z, did you mean: 2I1xI2z"},
      {"3I1x", 1, false, "multi-spin expression invalid prefix:3I1x, did you mean: 1I1x"},
      {"0.5I1x", 1, false, "multi-spin expression invalid prefix:5I1x, did you mean: 1I1x"},
      {"2I1xI3z", 2, false, "invalid term I3z in a 2 spin system"},
      {"I1x + 2I1yI2z + I3x", 2, false, "invalid term I3x in a 2 spin system"},
      {"2I1x", 2, false, "multi-spin expression invalid prefix:2I1x, did you mean: 1I1x"},
  };
  for (const NotationError& c : cases) EXPECT_EQ(messageOf(c), c.message) << c.text;
}

TEST(IevalRewrite, OversizedInputIsRefusedNotAllocated) {
  const NotationError cases[] = {
      {"|01010101010>", 0, false, "bra or ket too long (at most 10 digits): |01010101010>"},
      {"<000000000000000000000000000000000000000000000000000000000000000000000|", 0, false,
       "bra or ket too long (at most 10 digits): "
       "<000000000000000000000000000000000000000000000000000000000000000000000|"},
      {"Ixxxxxxxxxxx", 0, false, "letter string too long (at most 10 spins): Ixxxxxxxxxxx"},
      {"I1x", 4, false, "invalid spin count 4"},
      {"I1x", -1, false, "invalid spin count -1"},
  };
  for (const NotationError& c : cases) EXPECT_EQ(messageOf(c), c.message) << c.text;
  // The limits themselves are accepted.
  EXPECT_NO_THROW(rewriteOperatorNotation("|0101010101>", 0, false));
  EXPECT_NO_THROW(rewriteOperatorNotation("Ixxxxxxxxxx", 0, false));
  // Numbers beyond 32 bits fail in the integer conversion, in words of their own.
  const NotationError large[] = {{"99999999999I1x", 1, false, "coefficient too large: 99999999999"},
                                 {"99999999999Ixx", 0, false, "coefficient too large: 99999999999"}};
  for (const NotationError& c : large) EXPECT_EQ(messageOf(c), c.message) << c.text;
}

TEST(IevalRewrite, VeryLongTextIsRewrittenWithoutRecursion) {
  std::string terms, expected;
  for (int k = 0; k < 200000; ++k) {
    terms += "I1x+";
    expected += "Ix+";
  }
  EXPECT_EQ(rewriteOperatorNotation(terms + "0", 1, false), expected + "0");
  std::string longProduct;
  for (int k = 0; k < 100000; ++k) longProduct += "I1xI2y";
  EXPECT_THROW(rewriteOperatorNotation(longProduct, 2, false), std::out_of_range);
  EXPECT_THROW(rewriteOperatorNotation("<" + std::string(100000, '1') + "|", 0, false), std::out_of_range);
}

TEST(IevalRewrite, InvalidPrefixIsLoggedAtInfo) {
  const DebugLevel saved = g_debug_level;
  SetDebugLevel(INFO);
  testing::internal::CaptureStdout();
  EXPECT_THROW(rewriteOperatorNotation("4I1xI2z", 2, false), std::out_of_range);
  const std::string logged = testing::internal::GetCapturedStdout();
  SetDebugLevel(saved);
  EXPECT_NE(logged.find("prefix=4 nspin=2 xha=2"), std::string::npos) << logged;
}
