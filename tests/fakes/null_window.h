#pragma once
// A window on the recording renderer, listed and made main when there is none, as window creation
// leaves it, for tests that need a window without going through window creation.

#include <gtest/gtest.h>

#include <memory>

#include "engine/kernel.h"
#include "engine/scene_registry.h"
#include "engine/window3d.h"
#include "null_renderer.h"
#include "tdc/plugin.h"

namespace test_fakes {

inline tdn::Window3d* add_null_window(tdn::Kernel& kernel, tdc::u32 api = tdc::RENDERER_API_OPENGL) {
    auto* w = new tdn::Window3d;
    auto* r = new tdc::NullRenderer(api);
    tdc::PluginMgr::get().insert_plugin(r);
    w->renderer = r;
    w->gpu = r->get_default_gpu();
    w->render_window = r->render_window_obtain();
    w->registry = std::make_unique<tdn::SceneRegistry>(true);
    tdn::scene_registry_attach_copy(kernel.scene->registry.get(), w->registry.get());
    EXPECT_TRUE(tdn::kernel_add_window3d(&kernel, w));
    if (!kernel.main_window) kernel.main_window = w;
    return w;
}

}  // namespace test_fakes
