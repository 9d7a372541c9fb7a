#pragma once
// An operator of one to three spins shown as DROPS droplets in a Field: one droplet
// per RURU group (or per rank and coherence order when groups are split), with
// labels, axes, magnetization arrows and coupling actors. The map owns every actor;
// the Field holds them weakly, so a rebuild or the map's end clears the view.
#include <complex>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <Eigen/Dense>
#include <glm/vec3.hpp>

#include "foundation/Preferences.h"

class Actor;
class Drop;
class Field;
class Simulation;

class DropMapRuRU : public PrefWatcher {
 public:
  enum Layout : uint32_t {
    LAYOUT_NONE = 0,
    LAYOUT_1SPIN = 1,
    LAYOUT_2SPIN = 2,
    LAYOUT_3CHAIN = 3,
    LAYOUT_3TRIANGLE = 4
  };
  enum Separation : uint32_t {
    SEP_STANDARD = 0,
    SEP_STANDARD_PLANE = 1,
    SEP_ABS_ORDER = 2,
    SEP_ORDER = 3,
    SEP_RANK = 4,
    SEP_RANK_ABS_ORDER = 5,
    SEP_RANK_ORDER = 6,
  };
  static const std::map<Separation, std::string> SeparationNames;

  struct DropletSpec {
    DropletSpec(unsigned id, std::list<int> ranks, std::list<int> orders, std::string const& labelText,
                glm::vec3 labelOffset);
    std::string label() const;
    void setLabel(std::string const& text) { labelText = text; }
    glm::vec3 label_pos() const { return labelOffset; }

    unsigned id;
    std::list<int> ranks;
    std::list<int> orders;
    unsigned index = 0;
    std::string labelText;
    glm::vec3 labelOffset;
  };

  // One value handed to a droplet: drops[index]->setCoeff(lm, value).
  struct Coefficient {
    unsigned index;
    int lm;
    std::complex<double> value;
    bool operator==(Coefficient const&) const = default;
  };

  // Makes a droplet of the given ranks; the default asks MakeDroplet.
  using DropletFactory = std::function<std::shared_ptr<Drop>(std::list<int> const& ranks)>;

  static constexpr int NBRKR = 50;
  // Height between the stacked levels of split droplets; coupling actors stack alike.
  static constexpr float kOrderStep = 1.5f;
  // The largest "Label Size" used: the glyphs of every label still fit one font's atlas.
  static constexpr unsigned kMaxLabelSize = 128;

  DropMapRuRU(Field& field, Simulation& sim, DropletFactory makeDroplet = {});
  ~DropMapRuRU();
  DropMapRuRU(const DropMapRuRU&) = delete;
  DropMapRuRU& operator=(const DropMapRuRU&) = delete;

  void prefChanged(std::string const& name) override;
  virtual void updateDisplay(Simulation const& sim, Eigen::MatrixXcd const* op, bool normalize);
  virtual void paramsChanged(Simulation const& sim);

  void setLayout(Layout layout);
  void setJCoupling(int i, int j, double J);

  // The coefficients of every recorded specification for an operator of dimension
  // N, each already multiplied by scale: what setStateHelper hands the droplets.
  template <int N>
  static void computeCoefficients(std::vector<DropletSpec> const& specs, Eigen::MatrixXcd const& op, double scale,
                                  std::vector<Coefficient>& out);

  // Read access for owners and tests.
  Layout layout() const { return _layout; }
  double scale() const { return _scale; }
  std::pair<int, int> orderRange() const { return _orderRange; }
  std::vector<std::shared_ptr<Drop>> const& drops() const { return _drops; }
  std::vector<DropletSpec> const& specs() const { return _specs; }
  std::vector<std::shared_ptr<Actor>> const& couplings() const { return _couplings; }
  std::vector<std::shared_ptr<Actor>> const& actors() const { return _actors; }

  // The preferences read as their enumerations; a value outside them falls back
  // to the default with a WARN (and the default is stored again).
  static Separation currentSeparation();
  static Layout currentLayout();
  // Font size of a droplet label: "Label Size" (at most kMaxLabelSize) for groups
  // 0-3, 4 less for the others, which keep a size of 1 when that leaves none.
  static unsigned labelFontSize(unsigned labelSize, unsigned id);
  // The label of a droplet: its group's text (single spins only on the droplet that
  // holds order 0), then " j=" and " p=" parts as the separation splits it.
  static std::string labelText(DropletSpec const& spec, Separation separation);

 private:
  // False when the droplets already show exactly these values: the view need not be drawn again.
  template <int N>
  bool setStateHelper(Eigen::MatrixXcd const& op);
  void setDropletVal(unsigned index, int lm, double re, double im);
  void placeIdentityDroplets();

  void addDroplet(DropletSpec const& spec, glm::vec3 position, Separation separation, float alpha);
  void addBlochArrow(DropletSpec const& spec, glm::vec3 position);
  void addDropletsOfGroup(DropletSpec const& spec, std::vector<glm::vec3> const& entry, Separation separation);
  void widenOrderRange(int level);
  void buildAxes(glm::vec3 origin);
  void buildCouplings(Layout layout, std::vector<std::vector<glm::vec3>> const& table);

  Field& _field;
  std::vector<std::shared_ptr<Drop>> _drops;
  std::vector<DropletSpec> _specs;
  std::vector<std::shared_ptr<Actor>> _couplings;
  std::vector<std::shared_ptr<Actor>> _actors;
  Layout _layout = LAYOUT_NONE;
  double _scale = 1.0;
  std::pair<int, int> _orderRange{0, 0};
  DropletFactory _makeDroplet;
  std::vector<Coefficient> _coefficients;  // reused between updates
  // What the droplets were last given; empty after a rebuild, so the next update always draws.
  std::vector<Coefficient> _shownCoefficients;
};

template <class Container, class Value>
bool contains(Container const& container, Value const& value) {
  for (auto const& element : container)
    if (element == value) return true;
  return false;
}

// Coherence orders and ranks as "-1,0,1". Not a template, so that it stands beside
// the other list printers of the program without clashing with them.
std::ostream& operator<<(std::ostream& out, std::list<int> const& values);
