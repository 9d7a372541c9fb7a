// What one evaluation may cost: memory is measured in a child process whose
// address space is limited, so a text that would need gigabytes shows up as an
// allocation failure there instead of as a slow or killed test run.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <new>
#include <optional>
#include <tuple>

#include "math/EigenLab.h"
#include "math/EigenLabTestSupport.h"
#include "math/Ieval.h"
#include "math/OpGlobals.h"
#include "support/HangGuard.h"

namespace {

using Matrix = Eigen::MatrixXcd;
using Parser = EigenLab::Parser<Matrix>;
using Value = EigenLab::Value<Matrix>;
using eigenlab_test::errorOf;

enum ChildOutcome { REFUSED = 0, EVALUATED = 1, OUT_OF_MEMORY = 2, OTHER_ERROR = 3, WRONG_MESSAGE = 4 };

long currentAddressSpaceBytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  statm >> pages;
  return pages * sysconf(_SC_PAGESIZE);
}

// Evaluates text in a child allowed `headroom` bytes beyond its present size.
ChildOutcome evaluateInLimitedChild(const std::string& text, const std::string& expectedMessage, long headroom) {
  const pid_t child = fork();
  if (child == 0) {
    const rlimit limit{static_cast<rlim_t>(currentAddressSpaceBytes() + headroom),
                       static_cast<rlim_t>(currentAddressSpaceBytes() + headroom)};
    setrlimit(RLIMIT_AS, &limit);
    int outcome = EVALUATED;
    try {
      Parser parser;
      parser.eval(text);
    } catch (const std::bad_alloc&) {
      outcome = OUT_OF_MEMORY;
    } catch (const std::runtime_error& e) {
      outcome = std::string(e.what()).find(expectedMessage) != std::string::npos ? REFUSED : WRONG_MESSAGE;
    } catch (...) {
      outcome = OTHER_ERROR;
    }
    _exit(outcome);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? static_cast<ChildOutcome>(WEXITSTATUS(status)) : OTHER_ERROR;
}

std::string repeated(const std::string& term, const std::string& separator, int count) {
  std::string text = term;
  for (int i = 1; i < count; ++i) text += separator + term;
  return text;
}

struct HostileText {
  const char* name;
  std::string text;
  const char* message;
};

const HostileText kHostileTexts[] = {
    // each block is just under the single-matrix bound: four of them once took a gigabyte
    {"BlocksSummed", repeated("ones(2896)", "+", 4), "Expression needs too much memory"},
    {"BlocksSideBySide", "[" + repeated("ones(2896)", ",", 8) + "]", "Expression needs too much memory"},
    {"OuterProduct", "ones(5000,1)*ones(1,5000)", "Expression needs too much memory"},
    // small in memory, but once fourteen seconds of arithmetic
    {"Exponential", "expm(ones(1000))", "Expression needs too much computation"},
    {"ProductOfThree", "ones(1000)*ones(1000)*ones(1000)", "Expression needs too much computation"},
    // a flat sum of four megabytes once needed more than a gigabyte of chunks
    {"FlatSum", repeated("1", "+", 2 << 20), "Expression too long"},
};

// One test each, so that each stays short.
class EigenLabHostileText : public ::testing::TestWithParam<HostileText> {};

TEST_P(EigenLabHostileText, IsRefusedWithinALimitedAddressSpace) {
  if (testsupport::kUnderSanitizer) GTEST_SKIP() << "the sanitizer reserves more address space than the limit allows";
  constexpr long kHeadroom = 512L << 20;
  EXPECT_EQ(evaluateInLimitedChild(GetParam().text, GetParam().message, kHeadroom), REFUSED)
      << GetParam().text.substr(0, 60);
}

INSTANTIATE_TEST_SUITE_P(EigenLabBudgetTest, EigenLabHostileText, ::testing::ValuesIn(kHostileTexts),
                         [](const ::testing::TestParamInfo<HostileText>& info) { return info.param.name; });

// Each level builds a matrix just under the single-matrix bound and evaluates the
// level below inside an index, while that matrix is still alive.
std::string nestedInIndices(int levels) {
  std::string text = "0";
  for (int i = 0; i < levels; ++i) text = "zeros(2896)(0,0)*[1](" + text + ")";
  return text;
}

// The peak resident size of this process from now on, in kB: the kernel's high-water
// mark is set back to the present size first. Null where it cannot be set back.
std::optional<long> peakResidentFromNow(const std::function<void()>& work) {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5" << std::flush;
  if (!clear) return std::nullopt;
  work();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

TEST(EigenLabBudgetTest, IndexTextsSpendTheBudgetOfTheirEvaluation) {
  Parser parser;
  // Two blocks fit the budget of one evaluation, also when one is built in an index.
  EXPECT_EQ(parser.eval(nestedInIndices(2)).matrix()(0, 0), std::complex<double>(0, 0));
  EXPECT_EQ(parser.eval("zeros(2896)(0,0)+zeros(2896)(0,0)").matrix()(0, 0), std::complex<double>(0, 0));
  const std::string refused = "Expression needs too much memory at 'zeros(2896)'.";
  EXPECT_EQ(errorOf(parser, nestedInIndices(3)), refused);
  EXPECT_EQ(errorOf(parser, "zeros(2896)(0,0)+zeros(2896)(0,0)+zeros(2896)(0,0)"), refused);
  // Index texts of index texts, and both ends of a range, count too.
  EXPECT_EQ(errorOf(parser, "[1,2](zeros(2896)(0,0):[1](zeros(2896)(0,0)+zeros(2896)(0,0)))"), refused);
}

struct NestedIndexPath {
  const char* name;
  std::function<void(const std::string&)> evaluate;
};

const NestedIndexPath kNestedIndexPaths[] = {
    {"ExpressionParser", [](const std::string& text) { Parser().eval(text); }},
    // The way the initial-state editor evaluates what is typed into it.
    {"Ieval", [](const std::string& text) { Ieval("Ix(" + text + ",0)", 1, false, op_globals()); }},
};

class EigenLabNestedIndices : public ::testing::TestWithParam<std::tuple<NestedIndexPath, int>> {};

// Each index once had a budget of its own: 40 levels took 1.3 GB and four seconds.
TEST_P(EigenLabNestedIndices, AreRefusedByTheBudgetBeforeTheirMemoryIsTaken) {
  const auto& [path, levels] = GetParam();
  const std::string text = nestedInIndices(levels);
  std::string message = "<no error>";
  const auto peakKb = peakResidentFromNow([&] {
    try {
      path.evaluate(text);
    } catch (const std::runtime_error& e) {
      message = e.what();
    }
  });
  EXPECT_EQ(message, "Expression needs too much memory at 'zeros(2896)'.");
  if (!peakKb) GTEST_SKIP() << "this system cannot set back the peak resident size";
  if (testsupport::kUnderSanitizer) GTEST_SKIP() << "the sanitizer keeps freed memory resident";
  EXPECT_LT(*peakKb, 300L * 1024) << "kB at the peak";
}

INSTANTIATE_TEST_SUITE_P(EigenLabBudgetTest, EigenLabNestedIndices,
                         ::testing::Combine(::testing::ValuesIn(kNestedIndexPaths), ::testing::Values(40, 190)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::to_string(std::get<1>(info.param));
                         });

TEST(EigenLabBudgetTest, OrdinaryAndLargeSingleValuesStillEvaluate) {
  Parser parser;
  EXPECT_EQ(parser.eval("ones(2896)").matrix().size(), 2896 * 2896);
  EXPECT_EQ(parser.eval("expm(zeros(64))").matrix(), Matrix::Identity(64, 64));
  EXPECT_EQ(parser.eval(repeated("1", "+", 1000)).matrix()(0, 0), std::complex<double>(1000, 0));
  // The budget belongs to one evaluation, not to the parser's life.
  for (int i = 0; i < 5; ++i) EXPECT_NO_THROW(parser.eval("ones(2048)"));
}

TEST(EigenLabBudgetTest, IevalRefusesLongTextsBeforeRewritingThem) {
  const Parser constants;
  try {
    Ieval(repeated("I1x", "+", 100000), 1, false, constants);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("Expression too long"), std::string::npos) << e.what();
  }
}

// Before, a literal whose every entry had no rows silently gave a 1x1 zero.
TEST(EigenLabBudgetTest, AllEmptyLiteralKeepsItsWidth) {
  Parser parser;
  parser.eval("A = ones(3,4)");
  parser.eval("E = A(2:1,:)");
  ASSERT_EQ(parser.eval("E").matrix().rows(), 0);
  const Value literal = parser.eval("[E]");
  EXPECT_EQ(literal.matrix().rows(), 0);
  EXPECT_EQ(literal.matrix().cols(), 4);
  EXPECT_EQ(parser.eval("[E, E]").matrix().cols(), 8);
  EXPECT_EQ(parser.eval("[E; E]").matrix().cols(), 4);
  EXPECT_NE(errorOf(parser, "[E; E, E]").find("do not have the same number of columns"), std::string::npos);
  EXPECT_EQ(parser.eval("[1, 2, 3, 4; E]").matrix().rows(), 1);
}

TEST(EigenLabBudgetTest, MovesTakeTheStorageOver) {
  Value source;
  source.setLocal(Matrix(Matrix::Identity(3, 3)));
  const auto* storage = source.matrix().data();
  const Value moved(std::move(source));
  EXPECT_TRUE(moved.isLocal());
  EXPECT_EQ(moved.matrix().data(), storage);
  EXPECT_EQ(moved.matrix(), Matrix::Identity(3, 3));
  EXPECT_EQ(source.matrix().size(), 0);  // NOLINT(bugprone-use-after-move): the moved-from state is defined

  const Matrix table = Matrix::Identity(2, 2);
  Value view;
  view.setShared(table);
  Value assigned;
  assigned = std::move(view);
  EXPECT_TRUE(assigned.isReadOnly());
  EXPECT_EQ(assigned.matrix().data(), table.data());
}

}  // namespace
