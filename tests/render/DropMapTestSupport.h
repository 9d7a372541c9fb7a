#pragma once
// A DROPS map over a Field with recording droplets (they keep what setCoeff
// receives), every DROPS preference at its default, and small readers of what the
// map built.
#include <complex>
#include <fstream>
#include <string>
#include <map>
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unsupported/Eigen/KroneckerProduct>

#include "GLTestContext.h"

#include "foundation/Preferences.h"
#include "render/Drop.h"
#include "render/DropMapRuRU.h"
#include "render/Field.h"
#include "sim/Simulation.h"

namespace dropmaptest {

// The default camera of a layout, as the built-in preference file ships it.
struct ShippedCamera {
  glm::mat4 view{1.0f}, world{1.0f};
  glm::vec3 lookat{0.0f};
  explicit ShippedCamera(int layout) {
    std::ifstream file(std::string(QV_SOURCE_DIR) + "/x/resources/prefs.json");
    const nlohmann::json prefs = nlohmann::json::parse(file);
    auto const& defaults = prefs.at("Default");
    view = matrix(defaults.at("Default View " + std::to_string(layout)).at("value"));
    world = matrix(defaults.at("Default World " + std::to_string(layout)).at("value"));
    auto const& look = defaults.at("Default Lookat " + std::to_string(layout)).at("value");
    lookat = glm::vec3(look.at(0).get<float>(), look.at(1).get<float>(), look.at(2).get<float>());
  }
  void lookThrough(Field& field) const {
    field.initializeGL(view, lookat);
    field.setModel(world);
  }
  static glm::mat4 matrix(nlohmann::json const& rows) {
    glm::mat4 m(1.0f);
    for (int row = 0; row < 4; ++row)
      for (int column = 0; column < 4; ++column) m[column][row] = rows.at(row).at(column).get<float>();
    return m;
  }
};

inline Eigen::MatrixXcd kron(Eigen::MatrixXcd const& a, Eigen::MatrixXcd const& b) {
  return Eigen::kroneckerProduct(a, b).eval();
}
inline Eigen::MatrixXcd kron(Eigen::MatrixXcd const& a, Eigen::MatrixXcd const& b, Eigen::MatrixXcd const& c) {
  return kron(kron(a, b), c);
}

class RecordingDrop : public Drop {
 public:
  explicit RecordingDrop(std::list<int> const& ranks) : Drop(ranks) {}
  void setCoeff(int lm, double re, double im) override {
    checkHarmonic(lm, "RecordingDrop");
    coefficients[lm] = {re, im};
  }
  void initGL() override {}
  void paintGL(glm::mat4 const&, glm::mat3 const&) override {}
  void cleanupGL() override {}
  std::complex<double> at(int lm) const {
    const auto found = coefficients.find(lm);
    return found == coefficients.end() ? std::complex<double>() : found->second;
  }
  std::map<int, std::complex<double>> coefficients;
};

inline void resetDropsPrefs() {
  g_prefs.SetValue("Current Separation", 0, false);
  g_prefs.SetValue("Current Layout", 4, false);
  g_prefs.SetValue("Show Axes", true, false);
  g_prefs.SetValue("Show Id Droplet", false, false);
  g_prefs.SetValue("Magnetization Only", false, false);
  g_prefs.SetValue("Show Droplet Labels", true, false);
  g_prefs.SetValue("Extra Droplet Labels", false, false);
  g_prefs.SetValue("Label Size", 12, false);
  g_prefs.SetValue("Magnetization Droplets", true, false);
  g_prefs.SetValue("Magnetization Vectors", true, false);
  g_prefs.SetValue("Hide Couplings", false, false);
}

class DropMapFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    QV_REQUIRE_GL();
    resetDropsPrefs();
    field = std::make_unique<Field>();
    field->set_fg(glm::vec4(0.9f, 0.9f, 0.9f, 1.0f));
    map = std::make_shared<DropMapRuRU>(
        *field, sim, [](std::list<int> const& ranks) { return std::make_shared<RecordingDrop>(ranks); });
  }
  void TearDown() override {
    map.reset();
    if (field) field->releaseGL();
    field.reset();
    resetDropsPrefs();
    EXPECT_TRUE(testsupport::DrainGLErrors());
  }

  // The recorded droplets (not the arrows) of a group, in the order they were made.
  std::vector<RecordingDrop*> dropletsOf(unsigned id) const {
    std::vector<RecordingDrop*> found;
    for (auto const& spec : map->specs())
      if (spec.id == id)
        if (auto* drop = dynamic_cast<RecordingDrop*>(map->drops()[spec.index].get())) found.push_back(drop);
    return found;
  }
  std::vector<glm::vec3> positionsOf(unsigned id) const {
    std::vector<glm::vec3> out;
    for (RecordingDrop* drop : dropletsOf(id)) out.push_back(glm::vec3(drop->getModel()[3]));
    return out;
  }
  size_t dropletCount() const {
    size_t count = 0;
    for (auto const& drop : map->drops()) count += dynamic_cast<RecordingDrop*>(drop.get()) != nullptr;
    return count;
  }

  Simulation sim{3};
  std::unique_ptr<Field> field;
  std::shared_ptr<DropMapRuRU> map;
};

}  // namespace dropmaptest
