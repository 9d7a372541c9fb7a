#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "app/windows/SETCells.h"
#include "sequence/SequenceTable.h"

namespace {

TEST(SETCells, CellTextReadsAsANumberOnlyWhenItIsOne) {
  const struct {
    const char* text;
    std::optional<double> value;
  } cases[] = {
      {"90", 90.0},          {" -45.5 ", -45.5},    {"1e-3", 0.001},         {"0", 0.0},
      {"", std::nullopt},    {"-", std::nullopt},   {"9x", std::nullopt},    {"abc", std::nullopt},
      {"nan", std::nullopt}, {"inf", std::nullopt}, {"1e999", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseCellNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(SETCells, NumbersPrintShortAndWithoutNegativeZero) {
  EXPECT_EQ(CellText(90), "90");
  EXPECT_EQ(CellText(0.25), "0.25");
  EXPECT_EQ(CellText(-0.0), "0");
  EXPECT_EQ(CellText(1e-6), "1e-06");
  EXPECT_EQ(CellText(123.456789), "123.457");
}

TEST(SETCells, SlotsNameTheirKind) {
  SETQFilter filter;
  filter._orders = {2, -2};
  EXPECT_EQ(SlotKindName(SETDelay(1, SETDELAY_SEC)), "Delay");
  EXPECT_EQ(SlotKindName(SETPulseSel(90, 0, 0, 0, 0, 0)), "Pulse");
  EXPECT_EQ(SlotKindName(filter), "Q-filter");
  EXPECT_EQ(SlotKindName(SETOther("Cw", "I1x", 1, SETDELAY_MSEC)), "Cw");
  EXPECT_EQ(FilterOrdersText(filter), "orders -2, 2");
  EXPECT_EQ(FilterOrdersText(SETDelay(1, SETDELAY_SEC)), "");
  ASSERT_EQ(DelayUnitNames().size(), 6u);
  EXPECT_EQ(DelayUnitNames()[SETDELAY_MSEC], "ms");
  EXPECT_EQ(DelayUnitNames()[SETDELAY_J23], "1/J23");
}

TEST(SETCells, AnEditedCellMakesANewSlotOnlyWhereItFits) {
  SETPulseSel zpulse(0, 0, 45, 0, 0, 0);
  zpulse._zaxis[1] = true;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const SETDelay delay(5, SETDELAY_MSEC);
  const SETPulseSel pulse(90, 0, 0, 0, 0, 0);
  const SETOther other("Cw", "I1x", 2, SETDELAY_SEC);
  const struct {
    const char* name;
    const SETElem& elem;
    SETCellRef ref;
    double value;
    bool changes;
  } cases[] = {
      {"delay duration", delay, {SETCell::Duration}, 7.5, true},
      {"delay zero duration", delay, {SETCell::Duration}, 0, true},
      {"delay same duration", delay, {SETCell::Duration}, 5, false},
      {"delay negative duration", delay, {SETCell::Duration}, -1, false},
      {"delay NaN duration", delay, {SETCell::Duration}, nan, false},
      {"delay unit", delay, {SETCell::Unit}, SETDELAY_J12, true},
      {"delay unknown unit", delay, {SETCell::Unit}, 6, false},
      {"delay fractional unit", delay, {SETCell::Unit}, 1.5, false},
      {"delay has no angle", delay, {SETCell::Angle, 0}, 90, false},
      {"other duration", other, {SETCell::Duration}, 3, true},
      {"pulse angle", pulse, {SETCell::Angle, 0}, 180, true},
      {"pulse on a second channel", pulse, {SETCell::Angle, 2}, 90, true},
      {"pulse phase", pulse, {SETCell::Phase, 0}, 270, true},
      {"pulse phase a full turn", pulse, {SETCell::Phase, 0}, 360, false},
      {"pulse channel out of range", pulse, {SETCell::Angle, 3}, 90, false},
      {"pulse has no duration", pulse, {SETCell::Duration}, 1, false},
      {"z pulse phase", zpulse, {SETCell::Phase, 1}, 90, false},
      {"z pulse angle", zpulse, {SETCell::Angle, 1}, 30, true},
  };
  for (const auto& c : cases) {
    const std::shared_ptr<SETElem> edited = EditedElement(c.elem, c.ref, c.value);
    EXPECT_EQ(edited != nullptr, c.changes) << c.name;
    if (edited) {
      EXPECT_EQ(edited->GetType(), c.elem.GetType()) << c.name;
    }
  }
}

TEST(SETCells, EditsLandInTheRightFieldAndLeaveTheOriginal) {
  const SETPulseSel pulse(90, 0, 30, 0, 0, 0);
  const auto edited = EditedElement(pulse, {SETCell::Phase, 1}, 450);
  ASSERT_TRUE(edited);
  const auto* result = edited->safe_cast<SETPulseSel>();
  ASSERT_TRUE(result);
  EXPECT_EQ(result->_phase[1], 90);  // wrapped to one turn
  EXPECT_EQ(result->_angle[1], 30);
  EXPECT_EQ(pulse._phase[1], 0);

  const SETOther other("Cw", "I1x", 2, SETDELAY_SEC);
  const auto unit = EditedElement(other, {SETCell::Unit}, SETDELAY_USEC);
  ASSERT_TRUE(unit);
  const auto* timed = unit->safe_cast<SETOther>();
  ASSERT_TRUE(timed);
  EXPECT_EQ(timed->_unit, SETDELAY_USEC);
  EXPECT_EQ(timed->_name, "Cw");
}

TEST(SETCells, APulseWithAShapeIsNamedShaped) {
  SETPulseSel shaped(0, 0, 90, 0, 0, 0);
  shaped._shape[1] = "Standard/Gauss90";
  EXPECT_EQ(SlotKindName(shaped), "Shaped");
  SequenceTable table(
      json{{"name", "t"}, {"table", json::array({{{"f1", {{"angle", 90}, {"shape", "Standard/Gauss90"}}}}})}});
  EXPECT_EQ(SlotKindName(*table.row(0)), "Shaped");
}

TEST(SETCells, CellsReadWhatTheSlotHolds) {
  SETPulseSel pulses(90, 45, 30, 0, 0, 0);
  pulses._zaxis[1] = true;
  const SETDelay delay(2.5, SETDELAY_USEC);
  const SETOther other("Cw", "I1x", 7, SETDELAY_SEC);
  SETQFilter filter;
  const struct {
    const char* name;
    const SETElem& elem;
    SETCellRef ref;
    std::optional<double> value;
  } cases[] = {
      {"flip", pulses, {SETCell::Angle, 0}, 90},
      {"phase", pulses, {SETCell::Phase, 0}, 45},
      {"flip about z", pulses, {SETCell::Angle, 1}, 30},
      {"phase about z", pulses, {SETCell::Phase, 1}, std::nullopt},
      {"channel out of range", pulses, {SETCell::Angle, 3}, std::nullopt},
      {"duration", delay, {SETCell::Duration}, 2.5},
      {"unit", delay, {SETCell::Unit}, double(SETDELAY_USEC)},
      {"user channel", other, {SETCell::Duration}, 7},
      {"no duration on a pulse", pulses, {SETCell::Duration}, std::nullopt},
      {"no flip on a delay", delay, {SETCell::Angle, 0}, std::nullopt},
      {"filter", filter, {SETCell::Duration}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(CellValue(c.elem, c.ref), c.value) << c.name;
}

TEST(SETCells, PulseColumnsCoverTheTableAndTheSpinChannels) {
  const json pulse3 = {{"f3", {{"angle", 90}}}};
  const json pulse1 = {{"f1", {{"angle", 90}}}};
  const struct {
    const char* name;
    json slots;
    json spin_system;
    std::vector<unsigned> spin_channels;
    int columns;
  } cases[] = {
      {"homonuclear", json::array({pulse3}), "Homonuclear", {1, 2}, 1},
      {"pulse on f3", json::array({pulse1, pulse3}), nullptr, {1}, 3},
      {"spins on two channels", json::array({pulse1}), nullptr, {1, 2}, 2},
      {"channel beyond three", json::array({pulse1}), nullptr, {1, 7}, 3},
      {"no pulses", json::array(), nullptr, {}, 1},
  };
  for (const auto& c : cases) {
    json record = {{"name", "t"}, {"table", c.slots}};
    if (!c.spin_system.is_null()) record["Spin System"] = c.spin_system;
    EXPECT_EQ(PulseChannelCount(SequenceTable(record), c.spin_channels), c.columns) << c.name;
  }
}

}  // namespace
