/*
 * Wraps named POSIX shared memory objects. One side creates an object and gives it a size, then
 * any process that knows the name and has the rights can map it for writing or reading.
 * Descriptors are closed before each function returns, since a mapping stays valid without them.
 * The name and a mapping end separately, through unlink and unmap.
 */
#include "os/shared_memory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace os {

namespace {

std::string object_name(const std::string& name) { return "/" + name; }

// Reads errno, so it must be called before another system call, such as close, can change it.
std::string failure(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

}  // namespace

// Opens the object if it exists, otherwise makes one that only this user can access. It grows but
// never shrinks: asking for 4096 bytes of an 8192 byte object leaves 8192. Added bytes read as
// zero.
bool shared_memory_create(const std::string& name, std::uint64_t size, std::string* error) {
    const int fd = ::shm_open(object_name(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return *error = failure("shm_open"), false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    if (ok && static_cast<std::uint64_t>(st.st_size) < size)
        ok = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
    if (!ok) *error = failure("ftruncate");
    ::close(fd);
    return ok;
}

// Leaves *size untouched when it returns false.
bool shared_memory_size(const std::string& name, std::uint64_t* size) {
    const int fd = ::shm_open(object_name(name).c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) return false;
    struct stat st {};
    const bool ok = ::fstat(fd, &st) == 0;
    if (ok) *size = static_cast<std::uint64_t>(st.st_size);
    ::close(fd);
    return ok;
}

// The caller must keep size within the object's own: touching pages past its end raises SIGBUS.
void* shared_memory_map(const std::string& name, std::uint64_t size, std::string* error) {
    const int fd = ::shm_open(object_name(name).c_str(), O_RDWR | O_CLOEXEC, 0);
    if (fd < 0) return *error = failure("shm_open"), nullptr;
    void* address = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    // mmap reports failure with MAP_FAILED, which is not null, so it is translated for callers
    // that test for null.
    if (address == MAP_FAILED) {
        *error = failure("mmap");
        address = nullptr;
    }
    ::close(fd);
    return address;
}

// Takes the length from the object itself and reports it in *size, which stays 0 on failure. An
// empty object is refused first, because mmap rejects a length of 0.
const void* shared_memory_map_read(const std::string& name, std::uint64_t* size, std::string* error) {
    *size = 0;
    const int fd = ::shm_open(object_name(name).c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) return *error = failure("shm_open"), nullptr;
    struct stat st {};
    void* address = nullptr;
    if (::fstat(fd, &st) != 0) {
        *error = failure("fstat");
    } else if (st.st_size <= 0) {
        *error = "the object is empty";
    } else {
        address = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
        if (address == MAP_FAILED) {
            *error = failure("mmap");
            address = nullptr;
        } else {
            *size = static_cast<std::uint64_t>(st.st_size);
        }
    }
    ::close(fd);
    return address;
}

// Needs the same size the mapping was made with; a null address is ignored.
void shared_memory_unmap(const void* address, std::uint64_t size) {
    if (address) ::munmap(const_cast<void*>(address), size);
}

// Removes only the name. Existing mappings keep working, and a later create under this name makes
// a new object.
bool shared_memory_unlink(const std::string& name) { return ::shm_unlink(object_name(name).c_str()) == 0; }

}  // namespace os
