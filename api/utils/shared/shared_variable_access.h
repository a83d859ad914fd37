#pragma once
// How the exported shared-variable functions and the td_utils entries reach one variable: by name
// (the first with it) or by id, under the list's lock for the whole access.

#include <type_traits>

#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "engine/kernel.h"
#include "engine/shared_variables.h"

namespace tdn {

// Runs `fn` on the variable the key names; false without a kernel, and, traced as the caller's
// failure, for a null name or when no variable has the name or id. `fn` must take no lock.
template <class Key, class Fn>
bool with_shared_variable(Key key, Fn&& fn, const CallSite& site = CallSite::current()) {
    Kernel* kernel = engine_kernel();
    if (!kernel) return false;
    if constexpr (std::is_pointer_v<Key>) {
        if (!key) return fail_at(site, "no variable name");
        if (shared_variable_visit(kernel->shared_variables, key, fn)) return true;
        return fail_at(site, "there is no shared variable named %s", key);
    } else {
        const u32 id = static_cast<u32>(key);
        if (shared_variable_visit(kernel->shared_variables, id, fn)) return true;
        return fail_at(site, "there is no shared variable of id %u", id);
    }
}

}  // namespace tdn
