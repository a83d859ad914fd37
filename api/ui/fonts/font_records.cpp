/*
 * Finds the window and font that an operation names by id, and takes a new font from its record to
 * a loaded font or back out again. font_create makes the record and enters it in the window's
 * registry; the font family then loads into the core font, and font_create_finish either hands out
 * the id or has font_withdraw undo the record. A font's texture gets a record of its own through
 * publish_font_texture. Owner keys are written under the scene registry's lock, because other
 * threads share that registry.
 */
#include "api/ui/fonts/font_records.h"

#include "engine/engine_state.h"
#include "engine/node_factories.h"
#include "engine/scene3d.h"
#include "engine/scene_registry.h"
#include "engine/window3d.h"
#include "tdc/font.h"

namespace tdn::fonts {

Window3d* font_window(Kernel* kernel, u32 window_id, const CallSite& site) {
    if (!kernel) {
        fail_at(site, "there is no engine");
        return nullptr;
    }
    return kernel_window3d_or_fail(kernel, window_id, site);
}

tdc::Font* window_font(Window3d* window, u32 font_id, const CallSite& site) {
    if (!window) return nullptr;
    return static_cast<tdc::Font*>(window->node_of_type(font_id, tdc::NODE_TYPE_FONT, site));
}

tdc::Font* scene_font(Kernel* kernel, u32 font_id, const CallSite& site) {
    tdc::Node* n = scene_registry_get_core_node(kernel_scene_registry(kernel), font_id);
    if (n && n->get_type() == tdc::NODE_TYPE_FONT) return static_cast<tdc::Font*>(n);
    // The second format has a single placeholder, so the type argument after the id is simply
    // ignored; it is 0 there because no node exists to ask.
    fail_at(site, n ? "node %u is no font (its type is %u)" : "font %u is in no record of the scene", font_id,
            n ? n->get_type() : 0u);
    return nullptr;
}

FontTarget find_window_font(u32 window_id, u32 font_id, const CallSite& site) {
    FontTarget t;
    t.window = font_window(engine_kernel(), window_id, site);
    // window_font passes over a null window silently, so a bad window id is traced once, by
    // font_window.
    t.font = window_font(t.window, font_id, site);
    return t;
}

FontTarget find_scene_font(u32 window_id, u32 font_id, const CallSite& site) {
    FontTarget t;
    Kernel* k = engine_kernel();
    t.window = font_window(k, window_id, site);
    // scene_font does not need the window, so without this test a font could be found for a wrong
    // window id, and FontTarget would test true with a null window.
    if (t.window) t.font = scene_font(k, font_id, site);
    return t;
}

FontCreation font_create(u32 window_id, const CallSite& site) {
    FontCreation c;
    c.kernel = engine_kernel();
    c.window = font_window(c.kernel, window_id, site);
    if (!c.window) return c;
    c.record = create_font_record(c.kernel);
    if (!c.record) {
        fail_at(site, "there is no scene to make the font in");
        return c;
    }
    c.font = static_cast<tdc::Font*>(c.record->core_node());
    if (c.window->registry) {
        SceneRegistry* scene = kernel_scene_registry(c.kernel);
        {
            // Other threads reach the record through the scene registry from here on.
            tdc::ThreadLockGuard guard(scene->lock);
            // The inner block ends the lock before the window's copy is touched.
            c.record->owner_key = c.window->id;
        }
        scene_registry_add(c.window->registry.get(), c.record);
    }
    return c;
}

bool font_create_finish(FontCreation& creation, bool loaded, int* id) {
    if (!creation) return false;
    if (!loaded) {
        font_withdraw(creation);
        return false;
    }
    if (id) *id = static_cast<int>(creation.font->getid());
    return true;
}

void font_withdraw(FontCreation& creation) {
    if (!creation.record) return;
    // The window's copy lets go of the record first, since the kill that follows releases the font
    // the copy would still reach.
    if (creation.window && creation.window->registry)
        scene_registry_remove(creation.window->registry.get(), creation.record);
    scene_registry_kill_record(kernel_scene_registry(creation.kernel), creation.record,
                               creation.window ? creation.window->renderer : nullptr, true);
    // Clearing both pointers makes the creation test false and turns a second withdrawal into a
    // no-op.
    creation.record = nullptr;
    creation.font = nullptr;
}

u32 publish_font_texture(Window3d* window, tdc::Texture* texture) {
    Kernel* k = engine_kernel();
    SceneRegistry* scene = kernel_scene_registry(k);
    if (!window || !texture || !scene) return 0;
    const u32 id = texture->getid();
    // Published before: by this window's copy, or by the scene registry when the copy has not
    // seen it yet.
    if (window->registry && scene_registry_get_core_node(window->registry.get(), id) == texture) return id;
    if (scene_registry_get_core_node(scene, id) == texture) return id;
    RegistryRecord* record = create_texture_record(k);
    if (!record) return 0;
    // The record takes over the existing texture, so the id read above is also the one under which
    // the record is found.
    record->set_core_node(window->renderer, texture);
    {
        tdc::ThreadLockGuard guard(scene->lock);
        record->owner_key = window->id;
    }
    // Without this refresh the window's copy could still miss the new record when the caller looks
    // the id up.
    if (window->registry) scene_registry_refresh(scene, window->registry.get());
    return id;
}

}  // namespace tdn::fonts
