/*
 * Keeps for each thread the last context reported, with a flag that tells a reported null from no
 * report.
 */
#include "os/gl_context.h"

namespace os {

namespace {

struct ThreadContext {
    bool known = false;
    void* context = nullptr;
};
thread_local ThreadContext t_context;

}  // namespace

void set_thread_gl_context(void* context) { t_context = {true, context}; }

bool thread_gl_context(void** context) {
    if (!t_context.known) return false;
    *context = t_context.context;
    return true;
}

}  // namespace os
