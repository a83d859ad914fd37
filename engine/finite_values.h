#pragma once
// Values that place or shape something (positions, orientations, scales, matrices, camera values,
// shape sizes) must be finite: a NaN or an infinity spreads into every transform and vertex made
// from it. The setters and creators check them here before they change anything; a refusal is
// traced as the caller's failure, naming what was set and its values.

#include <cmath>
#include <cstddef>
#include <initializer_list>

#include "engine/failure_trace.h"

namespace tdn {

// Traces "<what> (1, nan, 2) is not finite", or for more than four values the first one that is
// not ("<what> element 5 is inf, not finite"); always false.
bool fail_not_finite(const CallSite& site, const char* what, const float* values, size_t count);

// Whether every value is finite; nothing is formatted unless one is not.
inline bool finite_or_fail(const char* what, const float* values, size_t count,
                           const CallSite& site = CallSite::current()) {
    for (size_t i = 0; i < count; ++i)
        if (!std::isfinite(values[i])) return fail_not_finite(site, what, values, count);
    return true;
}

inline bool finite_or_fail(const char* what, std::initializer_list<float> values,
                           const CallSite& site = CallSite::current()) {
    return finite_or_fail(what, values.begin(), values.size(), site);
}

}  // namespace tdn
