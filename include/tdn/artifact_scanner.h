#pragma once
// The artifact scanner (kind "ArtifactScanner", tdc/artifact_scanner.h), addressed by the plugin id
// that tdn_as_create hands out. tdn_as_create loads the plugin on first use; every other function
// needs it loaded, the plugin id it was given, and the window (window-id rule), else it answers
// false without calling the plugin.

#include "tdn/export.h"

// The first argument is not read. The plugin's id into `plugin_id` when it is not null.
TDN_API bool tdn_as_create(int window, int* plugin_id);
// The window's render target of that id (none passes none) becomes the one scanned.
TDN_API bool tdn_as_set_render_target(int window, int plugin_id, int render_target_id);
// Scans (on the calling thread, or starts a scan on the plugin's thread); the last finished scan's
// count into `result` when it is not null.
TDN_API bool tdn_as_scan(int window, int plugin_id, int flag, int* result);
TDN_API bool tdn_as_scan_threaded(int window, int plugin_id, int flag, int* result);
TDN_API bool tdn_as_reset(int window, int plugin_id);
TDN_API bool tdn_as_cleanup(int window, int plugin_id);
