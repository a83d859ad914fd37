#pragma once
// Zip archives held in memory and registered under a name; demo files are then looked up in them
// by the zip name that a script or a GPU program gives.

#include "tdn/export.h"

// Registers the archive's bytes (the engine keeps a copy) under the name. True when they are
// registered now or a memory zip of that name was already registered (its archive stays).
TDN_API bool tdn_utils_memory_zip_open(const char* name, unsigned char* data, unsigned long long size);
// False when no memory zip of that name is registered.
TDN_API bool tdn_utils_memory_zip_close(const char* name);
TDN_API bool tdn_utils_memory_zip_close_all();
