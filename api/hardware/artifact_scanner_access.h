#pragma once
// What the artifact-scanner exports and td_as share: the checks of every call after create.

#include "engine/failure_trace.h"
#include "engine/window3d.h"
#include "tdc/artifact_scanner.h"

namespace tdn::artifact_scanner {

// The loaded plugin when `plugin_id` is its id and the window exists (into `w`); else null, each
// miss traced under `site`. Nothing is loaded.
tdc::ArtifactScannerPlugin* checked(int plugin_id, int window, Window3d** w, const CallSite& site);

}  // namespace tdn::artifact_scanner
