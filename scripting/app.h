#pragma once
// The application data behind tdn_app_* (include/tdn/app.h): one record for the process, guarded by
// one lock, created when the library loads; the library's unload empties its list and texts.

#include "tdn/app.h"
#include "tdn/types.h"

namespace tdn {

// Which setter wrote a named value last.
enum APP_DATA_KIND : i32 {
    APP_DATA_KIND_NONE = 0,  // no item of that name
    APP_DATA_KIND_FLOAT = 1,
    APP_DATA_KIND_STRING = 2,
    APP_DATA_KIND_INT = 3,
    APP_DATA_KIND_4F = 4,
};

APP_DATA_KIND app_data_get_kind(const char* name);

// What the library's unload frees: the named values and the texts of any length. The record stays
// usable: a host thread may still call in while the process exits.
void app_data_library_teardown();

}  // namespace tdn
