// Conversion of a GPS position field (ddmm.mmmm or dddmm.mmmm as a number,
// signed by hemisphere) to decimal degrees for the map page.
#pragma once

namespace vantor {

// v = field * 0.01; d = v truncated toward zero; d + (v - d) * 100 / 60.
// Both parts carry the field's sign, so the hemisphere survives.
double ToDecimalDegrees(double field);

}  // namespace vantor
