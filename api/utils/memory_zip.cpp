/*
 * Opens and closes zip archives held in memory by name, where a lookup id of 0 means that no
 * archive has the name.
 */
#include "tdn/memory_zip.h"

#include "engine/failure_trace.h"
#include "tdc/zip.h"

bool tdn_utils_memory_zip_open(const char* name, unsigned char* data, unsigned long long size) {
    // A name that is already open succeeds at once, and the data and size passed are not looked
    // at.
    if (tdc::utils::memory_zip_get(name) != 0) return true;
    return tdc::utils::memory_zip_open(name, data, size) != 0 ||
           TDN_FAIL("cannot open %s (%llu bytes) as a zip archive", name ? name : "(null)", size);
}

bool tdn_utils_memory_zip_close(const char* name) {
    const tdc::u32 id = tdc::utils::memory_zip_get(name);
    if (id == 0) return TDN_FAIL("there is no memory zip named %s", name ? name : "(null)");
    tdc::utils::memory_zip_close(id);
    return true;
}

bool tdn_utils_memory_zip_close_all() {
    tdc::utils::memory_zip_close_all();
    return true;
}
