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

std::string failure(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

}  // namespace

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

bool shared_memory_size(const std::string& name, std::uint64_t* size) {
    const int fd = ::shm_open(object_name(name).c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) return false;
    struct stat st {};
    const bool ok = ::fstat(fd, &st) == 0;
    if (ok) *size = static_cast<std::uint64_t>(st.st_size);
    ::close(fd);
    return ok;
}

void* shared_memory_map(const std::string& name, std::uint64_t size, std::string* error) {
    const int fd = ::shm_open(object_name(name).c_str(), O_RDWR | O_CLOEXEC, 0);
    if (fd < 0) return *error = failure("shm_open"), nullptr;
    void* address = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (address == MAP_FAILED) {
        *error = failure("mmap");
        address = nullptr;
    }
    ::close(fd);
    return address;
}

void shared_memory_unmap(void* address, std::uint64_t size) {
    if (address) ::munmap(address, size);
}

bool shared_memory_unlink(const std::string& name) { return ::shm_unlink(object_name(name).c_str()) == 0; }

}  // namespace os
