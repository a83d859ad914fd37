#pragma once
// A started engine, windows on the recording renderer that the test adds, and a Lua state with the
// engine's script libraries, for the object and node families.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/kernel.h"
#include "engine/node_factories.h"
#include "engine/scene3d.h"
#include "engine/window3d.h"
#include "fakes/null_window.h"
#include "lua-libs/lua_test_state.h"
#include "scripting/lua_libs.h"
#include "tdc/tdc.h"
#include "tdn/app_engine.h"

namespace objects_test {

// A core node that notes the renderers its releases were handed and its destruction.
class ProbeObject : public tdc::Object {
public:
    using tdc::Node::release;
    ProbeObject(std::vector<tdc::Renderer*>* handed, bool* gone) : handed_(handed), gone_(gone) {}
    ~ProbeObject() override { *gone_ = true; }
    tdc::i32 release(tdc::Renderer* renderer, tdc::Node* node) override {
        handed_->push_back(renderer);
        return tdc::Node::release(renderer, node);
    }

private:
    std::vector<tdc::Renderer*>* handed_;
    bool* gone_;
};

class ObjectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine.init());
        ASSERT_TRUE(engine.core3d_start());
        ASSERT_TRUE(lua_host_register_libraries(nullptr, L, false));
        ASSERT_TRUE(lua_host_register_td_libraries(L, "td_"));
    }
    void TearDown() override {
        state.reset();
        engine.cleanup();
        for (tdc::Plugin* p : tdc::PluginMgr::get().plugins()) tdc::PluginMgr::get().unload_plugin(p);
    }

    tdn::Kernel* kernel() { return tdn::engine_kernel(); }
    tdn::SceneRegistry* scene() { return tdn::kernel_scene_registry(kernel()); }
    tdn::Window3d* add_window() { return test_fakes::add_null_window(*kernel()); }
    static void refresh(tdn::Window3d* w) {
        tdn::scene_registry_refresh(w->registry.get()->source, w->registry.get());
    }

    // A record of the scene registry, also in the window's copy (owned by it) when one is given.
    tdn::RegistryRecord* in_window(tdn::RegistryRecord* r, tdn::Window3d* w) {
        if (r && w) {
            r->owner_key = w->id;
            tdn::scene_registry_add(w->registry.get(), r);
        }
        return r;
    }
    int id_of(const tdn::RegistryRecord* r) { return static_cast<int>(r->id); }

    std::string run(const std::string& code) { return tdn::test::run(L, code); }
    std::string eval(const std::string& code) { return tdn::test::eval(L, code); }
    // A global holding the address as a light userdata.
    void set_pointer(const char* global, const void* address) {
        lua_pushlightuserdata(L, const_cast<void*>(address));
        lua_setglobal(L, global);
    }

    tdn::AppEngine engine;
    std::unique_ptr<lua_State, tdn::test::StateCloser> state{luaL_newstate()};
    lua_State* L = state.get();
};

}  // namespace objects_test
