#pragma once
// The simulation of one spin system of one to three coupled spins 1/2: spin
// parameters, initial state, Hamiltonians, the attached sequence compiled into a
// Timeline, the current tick, and the propagation cache. Everything is computed
// lazily over the entity graph of SimulationEntities: setters mark, const readers
// bring what they need up to date (so reading has side effects on mutable state).
#include <Eigen/Dense>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "foundation/Preferences.h"
#include "math/EigenLab.h"
#include "sigs/sigs.h"
#include "sim/Propagation.h"
#include "sim/SimulationEntities.h"
#include "sim/Timeline.h"

class Sequence;
namespace jcampdx {
class Ldrset;
}

// Member keys of the spin-system description and of the project record (its
// "Prefs" key, PREFS_KEY, is in library/WorkspacePrefs.h).
inline constexpr char CHANNELS_KEY[] = "Channels";
inline constexpr char NUCLEI_KEY[] = "Nuclei";
inline constexpr char LABELS_KEY[] = "Labels";
inline constexpr char OFFSETS_KEY[] = "Offsets (Hz)";
inline constexpr char COUPLING_KEY[] = "Couplings (Hz)";
inline constexpr char INITIALRHO_KEY[] = "Initial State";
inline constexpr char SEQUENCE_KEY[] = "Sequence";
inline constexpr char SEQUENCEOBJ_KEY[] = "Sequence Obj";
inline constexpr char TICK_KEY[] = "Tick";

class Simulation final : public PrefWatcher, public SimulationEntities {
 public:
  using MatrixXcd = Eigen::MatrixXcd;
  using json = nlohmann::json;
  using RhoHam = ::RhoHam;

  explicit Simulation(unsigned nspins);
  Simulation(const Simulation& other);
  Simulation& operator=(const Simulation&) = delete;
  ~Simulation();

  // ---- Spin count, types, labels, initial-state text ----
  unsigned getNumSpins() const { return _nspins; }
  void setNumSpins(unsigned n);
  unsigned getSpinType(unsigned slot) const { return _spintypes.at(slot); }
  // A type is the RF channel that drives the spin: 0..63; others are refused.
  void setSpinType(unsigned spin, int type);
  void setHomonuc();
  void setHeteronuc();
  bool isStrictlyHomoNuc() const;
  bool isStrictlyHetNuc() const;
  std::string getSpinLabel(unsigned spin) const;
  void setRhoInitialExpr(const std::string& text);
  const std::string& getRhoInitialExpr() const { return _rho0_expr; }
  void prefChanged(const std::string& name) override;

  // ---- Offsets and couplings (Hz) ----
  double getSpinOffset(unsigned spin) const;
  void setSpinOffset(unsigned spin, double offset);
  double getJCoupling(unsigned a, unsigned b) const;
  void setJCoupling(unsigned a, unsigned b, double J);
  bool getJCouplingStrength(unsigned a, unsigned b) const;
  void setJCouplingStrength(unsigned a, unsigned b, bool strong);

  // ---- Initial state ----
  const MatrixXcd& getRhoInitial() const;
  void update_rho0() const;

  // ---- Hamiltonians ----
  void update_HfreeExpr() const;
  void update_Hfree() const;
  void update_HuExpr() const;
  void update_chanham() const;
  void update_Hu() const;
  bool addControlHam(Channel ch, double value, MatrixXcd& H) const;
  const MatrixXcd& getHu(Channel ch) const;
  std::string getHuExpr(Channel ch) const;
  std::string getHamExprAt(uint64_t tick) const;

  // ---- Sequence, timeline, current tick ----
  std::shared_ptr<Sequence> setSequence(const std::string& fullname, bool applySpinSystem);
  void setSequence(std::shared_ptr<Sequence> sequence, bool applySpinSystem);
  std::shared_ptr<Sequence> getSequence() const { return _seq; }
  void sequence_changed();
  void update_timeline() const;
  const Timeline& timeline() const;
  // For the compile only: no update, so a compile may write while TIMELINE is dirty.
  Timeline& mutable_timeline() { return _timeline; }
  uint64_t maxTick() const;
  uint64_t totalTicks() const;
  uint64_t setTick(uint64_t tick);
  uint64_t getTick() const;
  uint64_t getEvoTicks(uint64_t tick) const;

  // ---- Propagation cache and state queries ----
  void update_timecache() const;
  TimeCache::const_iterator lookup_cache(uint64_t tick) const;
  const MatrixXcd& getHamAt(uint64_t tick) const;
  MatrixXcd getRhoAt(uint64_t tick) const;
  MatrixXcd getUAt(uint64_t tick) const;
  // Frame f >= 0, or -1-a for acquisition a.
  MatrixXcd getCurHam(int frame) const;
  MatrixXcd getCurU(int frame) const;
  void update_rho_cache() const;
  const MatrixXcd& rho_cached(unsigned frame) const;
  const MatrixXcd& acq_cached(unsigned acq) const;
  uint64_t getNextPeriodTick(uint64_t tick) const;
  uint64_t getPrevPeriodTick(uint64_t tick) const;
  const TimeCache& timecache() const { return _timecache; }
  // The most periods the propagation cache may hold: what the memory set aside for
  // it takes of entries of this spin system's size. A longer sequence is stopped
  // with a message, and a compile stops once a channel would hold more.
  size_t maxTimeCachePeriods() const;
  // The memory set aside for the cache (kTimeCacheBytes unless a test lowers it).
  void setTimeCacheBytes(size_t bytes);
  // For a step that builds something per period or frame of the sequence (the
  // propagation, the per-frame states, a diagram, a dump) and found no memory for
  // it: reports why, gives the caches back and shows the initial state. Until
  // something the propagation depends on changes, no such step is tried again.
  void stopForLackOfMemory(const std::string& why) const;
  bool isStoppedForLackOfMemory() const;

  // ---- System variables for the sequence compilers ----
  void exportSystemVars(jcampdx::Ldrset& vars) const;

  // ---- Spin-system description ("Spin System") ----
  void to_json(json& j) const;
  void from_json(const json& j);

  // ---- Projects ----
  bool loadProject(const std::string& name);
  bool saveProjectAs(const std::string& name);
  bool saveProject();
  // Writes the present state into a workspace's "project" object, as saving does
  // (for a workspace that cannot be saved in place, such as a shipped one).
  void writeProject(json& project) const;
  const std::string& getProjectName() const { return _project_name; }
  // No workspace is open any more: nothing is compared against one, nothing saved to it.
  void forgetProject();
  // True when the spin system, the initial state or the sequence differ from the
  // workspace as last loaded or saved; the time shown and the view do not count.
  bool isProjectModified() const;

  friend std::ostream& operator<<(std::ostream& os, const Simulation& sim);

 private:
  MatrixXcd zeroMatrix() const;
  // What the propagation is built from: the initial state, the Hamiltonians, the timeline.
  void update_propagation_inputs() const;
  // The per-frame states and the acquisition sums at the current tick.
  void fill_rho_cache() const;
  MatrixXcd frameQuery(int frame, bool propagator) const;
  // Reports why the sequence is not propagated and leaves the cache empty, so
  // every state query answers the initial state until something changes.
  void stopPropagation(const std::string& why) const;
  std::string lostPropagatorMessage(uint64_t tick) const;
  std::string stateNotComputedMessage(uint64_t tick, const std::string& why) const;
  // Why the period of `ticks` ticks that starts at `tick` has a Hamiltonian that is not Hermitian.
  std::string nonHermitianCause(uint64_t tick, uint64_t ticks) const;
  static std::string couplingName(unsigned a, unsigned b);
  static bool isCouplingPair(unsigned a, unsigned b);
  bool controlExprMentions(const std::string& name) const;
  void applySpinSystem(const json& j);
  // `sequence` is the one readWorkspace built from "Sequence Obj", if any.
  void applyProject(const std::string& name, const json& project, std::shared_ptr<Sequence> sequence);
  json projectContent() const;
  bool keepsSavedSpinSystem(const json& project, const json& spinSystem) const;

  std::shared_ptr<Sequence> _seq;
  mutable Timeline _timeline;
  std::string _project_name;
  json _project_baseline;     // projectContent() when the workspace was last loaded or saved
  json _project_spin_system;  // the workspace's "Spin System" as last read from or written to it
  unsigned _nspins = 0;
  std::vector<double> _couplings = std::vector<double>(4, 0.0);
  std::vector<bool> _strong = std::vector<bool>(4, false);
  std::vector<std::string> _labels = std::vector<std::string>(3);
  std::vector<unsigned> _spintypes = {1, 2, 3};
  mutable EigenLab::Parser<MatrixXcd> _parser;
  sigs::ScopedConnection _seq_connection;
  mutable std::string _rho0_expr;  // the fall-back to I1z rewrites it while reading
  mutable MatrixXcd _rho0;
  mutable std::string _Hfree_expr;
  mutable MatrixXcd _Hfree;
  mutable std::map<Channel, std::string> _Hu_expr;
  mutable std::map<Channel, MatrixXcd> _Hu;
  mutable TimeCache _timecache;
  size_t _timecache_bytes = kTimeCacheBytes;
  mutable size_t _propagation_stops = 0;
  mutable bool _out_of_memory = false;  // see stopForLackOfMemory
  mutable uint64_t _curtick = 0;
  mutable std::vector<MatrixXcd> _rho_cache;
  mutable std::vector<MatrixXcd> _acq_cache;
  // Answer of getHamAt for an empty cache: one per simulation, never shared.
  mutable MatrixXcd _empty_ham;
  // Guards against a compile that reads the timeline it is writing.
  mutable bool _compiling = false;
  // Depth of spin-system descriptions being applied through nested sequences.
  int _spin_system_depth = 0;
};

void to_json(nlohmann::json& j, const Simulation& sim);
void from_json(const nlohmann::json& j, Simulation& sim);

std::ostream& operator<<(std::ostream& os, const Simulation& sim);

extern Simulation g_sim;
