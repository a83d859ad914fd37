#include "gl_functions.h"

#include "gl_context.h"

namespace tdc {

bool GlFunctions::load(GlContextBackend& backend, std::string* missing) {
// The argument is a function name, pasted into a member, a type and a text.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define TDC_GL_LOAD(name)                                                        \
    name = reinterpret_cast<decltype(&::name)>(backend.get_proc_address(#name)); \
    if (!name) {                                                                 \
        if (missing) *missing = #name;                                           \
        return false;                                                            \
    }
    TDC_GL_FUNCTIONS(TDC_GL_LOAD)
#undef TDC_GL_LOAD
#define TDC_GL_LOAD_OPTIONAL(name) \
    name = reinterpret_cast<decltype(&::name)>(backend.get_proc_address(#name));
    TDC_GL_OPTIONAL_FUNCTIONS(TDC_GL_LOAD_OPTIONAL)
#undef TDC_GL_LOAD_OPTIONAL
    // NOLINTEND(bugprone-macro-parentheses)
    return true;
}

}  // namespace tdc
