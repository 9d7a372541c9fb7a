#include "sim/SimulationEntities.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using S = SimulationEntities;

struct Tracker : SimulationEntities {
  const ent_set& changed() const { return _changed; }
  const ent_set& dirty() const { return _dirty; }
};

std::string printed(const S::ent_set& set) {
  std::ostringstream out;
  out << set;
  return out.str();
}

TEST(SimulationEntitiesTest, MarkUpdatedSequence) {
  Tracker t;
  t.mark_updated(S::SEQUENCE);
  EXPECT_EQ(printed(t.changed()),
            "{SPINTYPE, HU, HUEXPR, SEQUENCE, CHANHAM, TIMELINE, TIMECACHE, CURTIME, RHOCACHE, ACQCACHE, }");
  EXPECT_EQ(printed(t.dirty()), "{SPINTYPE, HU, HUEXPR, CHANHAM, TIMELINE, TIMECACHE, CURTIME, RHOCACHE, ACQCACHE, }");
  const S::ent_set before = t.dirty();
  t.mark_updated(S::SEQUENCE);
  EXPECT_EQ(t.dirty(), before);
}

TEST(SimulationEntitiesTest, LeafMarksAndTests) {
  Tracker t;
  t.mark_dirty(S::RHOCACHE);
  EXPECT_EQ(t.changed(), S::ent_set{S::RHOCACHE});
  EXPECT_EQ(t.dirty(), S::ent_set{S::RHOCACHE});
  t.mark_updated(S::ACQCACHE);
  EXPECT_TRUE(t.changed().contains(S::ACQCACHE));
  EXPECT_FALSE(t.dirty().contains(S::ACQCACHE));

  Tracker c;
  c.mark_updated(S::CURTIME);
  EXPECT_FALSE(c.needs_update(S::CURTIME));
  EXPECT_TRUE(c.needs_update(S::RHOCACHE));
  EXPECT_FALSE(c.has_changed({}));
  EXPECT_TRUE(c.has_changed({S::NSPIN, S::CURTIME}));
  c.reset_changed();
  EXPECT_FALSE(c.has_changed({S::CURTIME, S::RHOCACHE}));
  EXPECT_TRUE(c.needs_update(S::RHOCACHE));
}

TEST(SimulationEntitiesTest, Closures) {
  Tracker t;
  S::ent_set hu{S::HU};
  t.get_all_dependencies(hu);
  EXPECT_EQ(printed(hu), "{NSPIN, RHO0, RHO0EXPR, SPINTYPE, HU, HUEXPR, SEQUENCE, CHANHAM, TIMELINE, }");
  S::ent_set nspin{S::NSPIN};
  t.get_all_dependencies(nspin);
  EXPECT_EQ(nspin, S::ent_set{S::NSPIN});
  S::ent_set two{S::RHO0EXPR, S::CURTIME};
  t.get_all_dependants(two);
  EXPECT_EQ(printed(two), "{RHO0, RHO0EXPR, HU, TIMECACHE, CURTIME, RHOCACHE, ACQCACHE, }");
  const S::ent_set direct{S::SPINTYPE, S::CHANHAM, S::TIMECACHE};
  EXPECT_EQ(t.get_dependants(S::TIMELINE, true), direct);
  EXPECT_EQ(t.get_dependants(S::TIMELINE, false), direct);
}

TEST(SimulationEntitiesTest, NamesAndBadNumbers) {
  EXPECT_EQ(ent_names(S::SEQUENCE), "SEQUENCE");
  EXPECT_EQ(ent_names(static_cast<S::Ent>(16)), "Ent:16");
  EXPECT_EQ(ent_names(static_cast<S::Ent>(255)), "Ent:255");
  EXPECT_EQ(printed({}), "{}");
  Tracker t;
  EXPECT_THROW(t.mark_dirty(static_cast<S::Ent>(16)), std::out_of_range);
  EXPECT_THROW(t.needs_update(static_cast<S::Ent>(20)), std::out_of_range);
  EXPECT_THROW(t.get_dependants(static_cast<S::Ent>(16), false), std::out_of_range);
  EXPECT_TRUE(t.changed().empty());
}

}  // namespace
