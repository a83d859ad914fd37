#pragma once
// A Lua script of the kernel's scene registry, as a scene file declares one.

#include <gtest/gtest.h>

#include "engine/node_factories.h"
#include "engine/registry_records.h"

namespace tdn::test {

// Named on its record and in its script; null (and a test failure) when no record is made.
inline ScriptRecord* add_lua_script(Kernel& kernel, const char* name, SCRIPT_RUN_MODE mode, const char* source) {
    ScriptRecord* r = create_script_record(&kernel);
    EXPECT_NE(r, nullptr);
    if (!r) return nullptr;
    r->set_name(name);
    Script* s = r->get_script();
    s->set_name(name);
    s->set_run_mode(mode);
    s->set_language(SCRIPT_LANGUAGE_LUA);
    if (source) s->set_source_code(source);
    return r;
}

}  // namespace tdn::test
