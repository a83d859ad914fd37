#include "engine/shared_variables.h"

#include "engine/kernel.h"

namespace tdn {

void shared_variable_destroy(SharedVariable* variable) { delete variable; }

bool shared_variables_clear(Kernel* kernel) {
    if (!kernel) return false;
    kernel->shared_variables.destroy_all();
    return true;
}

}  // namespace tdn
