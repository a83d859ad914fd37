/*
 * Turns a refused set of floats into one failure trace, listing up to four values and otherwise
 * naming just the first bad one.
 */
#include "engine/finite_values.h"

#include <cstdio>
#include <string>

namespace tdn {

bool fail_not_finite(const CallSite& site, const char* what, const float* values, size_t count) {
    constexpr size_t kListed = 4;
    if (count > kListed) {
        size_t i = 0;
        while (i < count && std::isfinite(values[i])) ++i;
        // If every value was finite, i equals count, and 0 is printed instead of reading past the
        // end.
        return fail_at(site, "%s element %zu is %g, not finite", what, i,
                       static_cast<double>(i < count ? values[i] : 0.0f));
    }
    std::string list;
    for (size_t i = 0; i < count; ++i) {
        char one[32];
        std::snprintf(one, sizeof one, "%s%g", i ? ", " : "", static_cast<double>(values[i]));
        list += one;
    }
    return fail_at(site, "%s (%s) is not finite", what, list.c_str());
}

}  // namespace tdn
