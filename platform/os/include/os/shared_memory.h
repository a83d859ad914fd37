#pragma once
// Named shared-memory objects that other processes open by the same name. A name is the object's
// own, without the system's leading "/"; callers check it.

#include <cstdint>
#include <string>

namespace os {

// Creates the object (or opens an existing one) and grows it to at least `size` bytes.
bool shared_memory_create(const std::string& name, std::uint64_t size, std::string* error);
// The object's size; false when there is no such object.
bool shared_memory_size(const std::string& name, std::uint64_t* size);
// Maps `size` bytes of the object for reading and writing; null, with `error`, when that fails.
void* shared_memory_map(const std::string& name, std::uint64_t size, std::string* error);
// Maps the whole object for reading only (the object's size from the system, into `size`); null,
// with `error`, when there is no such object, it is empty, or the mapping fails.
const void* shared_memory_map_read(const std::string& name, std::uint64_t* size, std::string* error);
void shared_memory_unmap(const void* address, std::uint64_t size);
// Removes the name; mappings stay valid until they are unmapped.
bool shared_memory_unlink(const std::string& name);

}  // namespace os
