#pragma once

#include <cmath>
#include <cstdint>

namespace vantor {

// A small deterministic generator (splitmix64) so that --seed gives the same
// recording on every machine; the standard distributions are not portable.
class SeededRandom {
 public:
  explicit SeededRandom(uint64_t seed)
      : state_(seed * 0x9E3779B97F4A7C15ULL + 0x632BE59BD9B4E019ULL) {}

  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }

  // Uniform in [low, high).
  double Uniform(double low, double high) {
    return low + (high - low) * (static_cast<double>(Next() >> 11) / 9007199254740992.0);
  }

  // Normal with mean 0 (Box-Muller).
  double Normal(double sigma) {
    const double u1 = Uniform(1e-12, 1.0);
    const double u2 = Uniform(0.0, 1.0);
    return sigma * std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
  }

  bool Chance(double p) { return Uniform(0.0, 1.0) < p; }

 private:
  uint64_t state_;
};

}  // namespace vantor
