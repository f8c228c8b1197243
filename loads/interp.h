// Piecewise-linear interpolation through tabulated points of the design-code
// tables. The x values may run ascending or descending; outside the table the
// end value is held (a table never extrapolates).
#pragma once

namespace kvloads {

float Interp(const float *xs, const float *ys, int n, float x);

} // namespace kvloads
