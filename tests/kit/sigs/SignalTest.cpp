#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "sigs/sigs.h"

namespace {

using NameSignal = sigs::Signal<void(const std::string&)>;

struct Watcher {
  virtual ~Watcher() = default;
  virtual void changed(const std::string& name) { seen.push_back("base:" + name); }
  std::vector<std::string> seen;
};
struct DerivedWatcher : Watcher {
  void changed(const std::string& name) override { seen.push_back("derived:" + name); }
};

TEST(SignalTest, CallsReceiversInConnectionOrder) {
  NameSignal signal;
  std::vector<std::string> log;
  auto a = signal.connect([&](const std::string& n) { log.push_back("a" + n); });
  auto b = signal.connect([&](const std::string& n) { log.push_back("b" + n); });
  signal("1");
  EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1"}));
  EXPECT_EQ(signal.size(), 2u);
  signal.disconnect(a);
  EXPECT_FALSE(a.connected());
  EXPECT_TRUE(b.connected());
  signal("2");
  EXPECT_EQ(log.back(), "b2");
  EXPECT_EQ(log.size(), 3u);
}

TEST(SignalTest, MemberFunctionIsCalledVirtually) {
  NameSignal signal;
  DerivedWatcher watcher;
  Watcher& base = watcher;
  sigs::ScopedConnection connection = signal.connect(&base, &Watcher::changed);
  signal("x");
  EXPECT_EQ(watcher.seen, (std::vector<std::string>{"derived:x"}));
}

TEST(SignalTest, ScopedConnectionDisconnectsOnDestructionAndReassignment) {
  NameSignal signal;
  int first = 0, second = 0;
  {
    sigs::ScopedConnection scoped = signal.connect([&](const std::string&) { ++first; });
    signal("a");
    scoped = signal.connect([&](const std::string&) { ++second; });
    signal("b");
    sigs::ScopedConnection moved(std::move(scoped));
    signal("c");
  }
  signal("d");
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
  EXPECT_EQ(signal.size(), 0u);
}

TEST(SignalTest, ConnectionMayOutliveSignal) {
  auto signal = std::make_unique<NameSignal>();
  sigs::ScopedConnection scoped = signal->connect([](const std::string&) {});
  signal.reset();
  EXPECT_FALSE(scoped.connected());
}  // scoped disconnects from a dead signal without harm

// A receiver that emits again: the nested emission reaches every receiver before
// the outer one goes on.
TEST(SignalTest, NestedEmissionOnSameThread) {
  NameSignal signal;
  std::vector<std::string> log;
  auto a = signal.connect([&](const std::string& n) {
    log.push_back("a" + n);
    if (n == "outer") signal("inner");
  });
  auto b = signal.connect([&](const std::string& n) { log.push_back("b" + n); });
  signal("outer");
  EXPECT_EQ(log, (std::vector<std::string>{"aouter", "ainner", "binner", "bouter"}));
}

TEST(SignalTest, ReceiversChangedDuringEmission) {
  NameSignal signal;
  std::vector<std::string> log;
  sigs::Connection self, later, victim;
  std::vector<sigs::ScopedConnection> added;
  self = signal.connect([&](const std::string& n) {
    log.push_back("self" + n);
    self.disconnect();  // removes itself while running
    victim.disconnect();
    added.emplace_back(signal.connect([&](const std::string& m) { log.push_back("new" + m); }));
  });
  victim = signal.connect([&](const std::string& n) { log.push_back("victim" + n); });
  later = signal.connect([&](const std::string& n) { log.push_back("later" + n); });
  signal("1");
  EXPECT_EQ(log, (std::vector<std::string>{"self1", "later1"}));
  log.clear();
  signal("2");
  EXPECT_EQ(log, (std::vector<std::string>{"later2", "new2"}));
  EXPECT_EQ(signal.size(), 2u);
}

TEST(SignalTest, ExceptionFromReceiverLeavesSignalUsable) {
  NameSignal signal;
  int calls = 0;
  auto thrower = signal.connect([&](const std::string&) { throw std::runtime_error("boom"); });
  EXPECT_THROW(signal("x"), std::runtime_error);
  thrower.disconnect();
  auto counter = signal.connect([&](const std::string&) { ++calls; });
  signal("y");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(signal.size(), 1u);
}

TEST(SignalTest, EmissionsFromTwoThreadsAreSerialised) {
  sigs::Signal<void(int)> signal;
  int inside = 0, max_inside = 0, total = 0;
  auto c = signal.connect([&](int v) {
    max_inside = std::max(max_inside, ++inside);
    total += v;
    --inside;
  });
  auto emit_many = [&] {
    for (int i = 0; i < 2000; ++i) signal(1);
  };
  std::thread t1(emit_many), t2(emit_many);
  t1.join();
  t2.join();
  EXPECT_EQ(total, 4000);
  EXPECT_EQ(max_inside, 1);
}

}  // namespace
