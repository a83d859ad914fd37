#pragma once
// How the host's messages name a window of the scene: by the engine's id once it has one, and by
// the name the scene gives it, as the engine's own messages do: window 7 ("main").

#include <string>

#include "tdn/types.h"

namespace tdn {
class AppEngine;
}

namespace host {

// The window made for the scene's window element `index` (the only window when the scene declares
// none), with the engine's id `id`.
std::string window_label(tdn::AppEngine& engine, u32 index, u32 id);
// The same before the engine made the window: scene window 0 ("main").
std::string scene_window_label(tdn::AppEngine& engine, u32 index);

}  // namespace host
