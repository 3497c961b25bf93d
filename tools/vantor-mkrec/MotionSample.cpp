/*
 * Binary search for the sample in force at a time: with samples at 0, 1000 and 2000 ms, 1500 ms
 * gives the 1000 ms sample.
 */
#include "tools/vantor-mkrec/MotionSample.h"

#include <algorithm>

namespace vantor {

const MotionSample& MotionAt(const std::vector<MotionSample>& motion, int64_t ms) {
  auto it = std::upper_bound(motion.begin(), motion.end(), ms,
                             [](int64_t t, const MotionSample& s) { return t < s.ms; });
  return it == motion.begin() ? motion.front() : *(it - 1);
}

}  // namespace vantor
