#pragma once
// The size rule of the arrays whose element counts come from scripts and hosts (shared variables,
// the process-wide arrays): count × storage of one element within the data size limit, checked
// before anything is allocated, so that a count of -1 read as 2^64 − 1 allocates nothing.

#include "engine/failure_trace.h"
#include "tdc/types.h"
#include "tdc/zip.h"

namespace tdn {

// False, traced as the caller's failure, when the array would pass the limit.
inline bool array_within_data_limit(tdc::u64 count, tdc::u64 element_size,
                                    const CallSite& site = CallSite::current()) {
    const tdc::u64 limit = tdc::utils::get_data_size_limit();
    if (element_size == 0 || count <= limit / element_size) return true;
    return fail_at(site, "%llu elements of %llu bytes pass the data size limit of %llu bytes",
                   static_cast<unsigned long long>(count), static_cast<unsigned long long>(element_size),
                   static_cast<unsigned long long>(limit));
}

}  // namespace tdn
