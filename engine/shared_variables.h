#pragma once
// The variables that scripts on several threads share by name. The kernel's list owns them and
// guards itself.

#include <string>
#include <vector>

#include "engine/owned_list.h"
#include "tdc/types.h"

namespace tdn {

class Kernel;

struct SharedVariable {
    std::string name;
    std::vector<tdc::u8> buffer;
    std::vector<double> numbers;
    std::string text;
};

// Destroys one shared variable (its name, buffers and arrays) and frees it.
void shared_variable_destroy(SharedVariable* variable);

struct SharedVariableDestroy {
    void operator()(SharedVariable* variable) const { shared_variable_destroy(variable); }
};

using SharedVariableList = OwnedList<SharedVariable, SharedVariableDestroy>;

// Destroys every shared variable and empties the list; false without a kernel.
bool shared_variables_clear(Kernel* kernel);

}  // namespace tdn
