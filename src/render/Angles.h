#pragma once
// The circle constants the droplet geometry and harmonics share.
#include <numbers>

namespace angles {

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kTwoPi = 2 * std::numbers::pi;
inline constexpr float kTwoPiF = 2 * std::numbers::pi_v<float>;

}  // namespace angles
