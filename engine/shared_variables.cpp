#include "engine/shared_variables.h"

#include <cstring>
#include <new>

#include "engine/array_limit.h"
#include "engine/kernel.h"
#include "tdc/thread.h"

namespace tdn {

namespace {

// An array of `count` default elements of T, or false when its storage would pass the data size
// limit or cannot be allocated.
template <class T>
bool make_array(SharedVariableArray& array, u64 count, const CallSite& site) {
    if (!array_within_data_limit(count, sizeof(T), site)) return false;
    try {
        array.emplace<std::vector<T>>(static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
        return fail_at(site, "no memory for %llu array elements", static_cast<unsigned long long>(count));
    } catch (const std::length_error&) {
        return fail_at(site, "no memory for %llu array elements", static_cast<unsigned long long>(count));
    }
    return true;
}

// Builds the array the element type names; false only when a named kind cannot be had.
bool build_array(SharedVariable& v, const char* type, u64 count, const CallSite& site) {
    if (std::strcmp(type, "integer") == 0) return make_array<i32>(v.array, count, site);
    if (std::strcmp(type, "float") == 0 || std::strcmp(type, "real") == 0)
        return make_array<f32>(v.array, count, site);
    if (std::strcmp(type, "string") == 0) return make_array<std::string>(v.array, count, site);
    if (std::strcmp(type, "wstring") == 0) return make_array<std::wstring>(v.array, count, site);
    if (std::strcmp(type, "pointer") == 0) return make_array<void*>(v.array, count, site);
    return true;  // any other name: the variable has no array
}

}  // namespace

SharedVariable::SharedVariable() : id(tdc::GenId::next()) {}

SharedVariable* shared_variable_create(Kernel* kernel, const char* name) {
    if (!kernel || !name) return nullptr;
    auto v = std::make_unique<SharedVariable>();
    v->name = name;
    return kernel->shared_variables.add(std::move(v));
}

SharedVariable* shared_variable_create_array(Kernel* kernel, const char* name, const char* element_type,
                                             u64 count, const CallSite& site) {
    if (!kernel || !name || !element_type || count == 0) return nullptr;
    auto v = std::make_unique<SharedVariable>();
    v->name = name;
    v->element_count = count;
    if (!build_array(*v, element_type, count, site)) return nullptr;
    return kernel->shared_variables.add(std::move(v));
}

bool shared_variable_kill(Kernel* kernel, const char* name) {
    if (!kernel || !name) return false;
    // Freed here, outside the list's lock.
    return kernel->shared_variables.take_first_if(
               [name](const SharedVariable& v) { return v.name == name; }) != nullptr;
}

bool shared_variables_clear(Kernel* kernel) {
    if (!kernel) return false;
    kernel->shared_variables.destroy_all();
    return true;
}

}  // namespace tdn
