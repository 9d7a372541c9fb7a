#include "sim/SimulationEntities.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using Entities = SimulationEntities;

struct Tracker : SimulationEntities {
  const ent_set& changed() const { return _changed; }
  const ent_set& dirty() const { return _dirty; }
};

std::string printedEntitySet(const Entities::ent_set& set) {
  std::ostringstream out;
  out << set;
  return out.str();
}

TEST(SimulationEntitiesTest, MarkUpdatedSequence) {
  Tracker t;
  t.mark_updated(Entities::SEQUENCE);
  EXPECT_EQ(printedEntitySet(t.changed()),
            "{SPINTYPE, HU, HUEXPR, SEQUENCE, CHANHAM, TIMELINE, TIMECACHE, CURTIME, RHOCACHE, ACQCACHE, }");
  EXPECT_EQ(printedEntitySet(t.dirty()),
            "{SPINTYPE, HU, HUEXPR, CHANHAM, TIMELINE, TIMECACHE, CURTIME, RHOCACHE, ACQCACHE, }");
  const Entities::ent_set before = t.dirty();
  t.mark_updated(Entities::SEQUENCE);
  EXPECT_EQ(t.dirty(), before);
}

TEST(SimulationEntitiesTest, LeafMarksAndTests) {
  Tracker t;
  t.mark_dirty(Entities::RHOCACHE);
  EXPECT_EQ(t.changed(), Entities::ent_set{Entities::RHOCACHE});
  EXPECT_EQ(t.dirty(), Entities::ent_set{Entities::RHOCACHE});
  t.mark_updated(Entities::ACQCACHE);
  EXPECT_TRUE(t.changed().contains(Entities::ACQCACHE));
  EXPECT_FALSE(t.dirty().contains(Entities::ACQCACHE));

  Tracker c;
  c.mark_updated(Entities::CURTIME);
  EXPECT_FALSE(c.needs_update(Entities::CURTIME));
  EXPECT_TRUE(c.needs_update(Entities::RHOCACHE));
  EXPECT_FALSE(c.has_changed({}));
  EXPECT_TRUE(c.has_changed({Entities::NSPIN, Entities::CURTIME}));
  c.reset_changed();
  EXPECT_FALSE(c.has_changed({Entities::CURTIME, Entities::RHOCACHE}));
  EXPECT_TRUE(c.needs_update(Entities::RHOCACHE));
}

TEST(SimulationEntitiesTest, Closures) {
  Tracker t;
  Entities::ent_set hu{Entities::HU};
  t.get_all_dependencies(hu);
  EXPECT_EQ(printedEntitySet(hu), "{NSPIN, RHO0, RHO0EXPR, SPINTYPE, HU, HUEXPR, SEQUENCE, CHANHAM, TIMELINE, }");
  Entities::ent_set nspin{Entities::NSPIN};
  t.get_all_dependencies(nspin);
  EXPECT_EQ(nspin, Entities::ent_set{Entities::NSPIN});
  Entities::ent_set two{Entities::RHO0EXPR, Entities::CURTIME};
  t.get_all_dependants(two);
  EXPECT_EQ(printedEntitySet(two), "{RHO0, RHO0EXPR, HU, TIMECACHE, CURTIME, RHOCACHE, ACQCACHE, }");
  const Entities::ent_set direct{Entities::SPINTYPE, Entities::CHANHAM, Entities::TIMECACHE};
  EXPECT_EQ(t.get_dependants(Entities::TIMELINE, true), direct);
  EXPECT_EQ(t.get_dependants(Entities::TIMELINE, false), direct);
}

TEST(SimulationEntitiesTest, NamesAndBadNumbers) {
  EXPECT_EQ(ent_names(Entities::SEQUENCE), "SEQUENCE");
  EXPECT_EQ(ent_names(static_cast<Entities::Ent>(16)), "Ent:16");
  EXPECT_EQ(ent_names(static_cast<Entities::Ent>(255)), "Ent:255");
  EXPECT_EQ(printedEntitySet({}), "{}");
  Tracker t;
  EXPECT_THROW(t.mark_dirty(static_cast<Entities::Ent>(16)), std::out_of_range);
  EXPECT_THROW(t.needs_update(static_cast<Entities::Ent>(20)), std::out_of_range);
  EXPECT_THROW(t.get_dependants(static_cast<Entities::Ent>(16), false), std::out_of_range);
  EXPECT_TRUE(t.changed().empty());
}

}  // namespace
