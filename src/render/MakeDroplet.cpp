#include "render/MakeDroplet.h"

#include <stdexcept>

#include "foundation/Preferences.h"
#include "foundation/debugx.h"
#include "render/DropShader.h"
#include "render/DropTexture.h"
#include "render/DropVertex.h"

namespace {

// Where "DropType" is unset: the vertex-evaluated renderer.
constexpr int kDefaultDropType = 1;

// The maker's droplet, or null when building it threw (whatever it threw).
std::shared_ptr<Drop> tryMake(DropletMaker const& maker, int rings, std::list<int> const& ranks) {
  try {
    return maker(rings, ranks);
  } catch (...) {
    return nullptr;
  }
}

}  // namespace

DropletMakers standardDropletMakers() {
  return DropletMakers{
      [](int rings, std::list<int> const& ranks) { return std::make_shared<DropVertex>(rings, ranks); },
      [](int rings, std::list<int> const& ranks) { return std::make_shared<DropShader>(rings, ranks); },
      [](int rings, std::list<int> const& ranks) { return std::make_shared<DropTexture>(rings, ranks); }};
}

std::shared_ptr<Drop> MakeDroplet(int rings, std::list<int> const& ranks) {
  return MakeDroplet(rings, ranks, standardDropletMakers());
}

std::shared_ptr<Drop> MakeDroplet(int rings, std::list<int> const& ranks, DropletMakers const& makers) {
  const int requested = g_prefs.GetInt("DropType", kDefaultDropType, true);
  if (requested >= 1 && requested <= 3) {
    if (auto drop = tryMake(makers[static_cast<size_t>(requested - 1)], rings, ranks)) return drop;
    QVLOG(WARN, "Unable to create requested DropType ", requested, "\n");
  }
  static const char* const kFailed[2] = {"DropVertex failed", "DropShader failed"};
  for (int type = 1; type <= 3; ++type) {
    if (auto drop = tryMake(makers[static_cast<size_t>(type - 1)], rings, ranks)) {
      QVLOG(INFO, "DropType found working ", type, "\n");
      g_prefs.SetValue("DropType", type, false);
      return drop;
    }
    if (type < 3) QVLOG(WARN, kFailed[type - 1]);
  }
  throw std::runtime_error("Unable to make a Drop");
}
