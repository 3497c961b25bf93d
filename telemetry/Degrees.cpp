/*
 * Splits a ddmm.mmmm field into degrees and minutes; for example, 3730.0 gives 37.5.
 */
#include "telemetry/Degrees.h"

#include <cmath>

namespace vantor {

double ToDecimalDegrees(double field) {
  const double v = field * 0.01;
  const double d = std::trunc(v);
  return d + (v - d) * 100.0 / 60.0;
}

}  // namespace vantor
