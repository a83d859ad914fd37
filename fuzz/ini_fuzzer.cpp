// The ini file reader and writer: any bytes as an ini file, read for a few keys, then written with
// one key set and read back. The writer must keep the key readable whatever the file held.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tdc/ini.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "ini_fuzzer_" + std::to_string(::getpid()) + ".ini";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    char out[64];
    for (const char* section : {"", "a", "Section"})
        for (const char* key : {"a", "key", "="})
            tdc::utils::ini_file_read(path.c_str(), section, key, "d", out, sizeof(out));
    if (tdc::utils::ini_file_write(path.c_str(), "Section", "key", "value")) {
        if (!tdc::utils::ini_file_read(path.c_str(), "section", "KEY", "", out, sizeof(out)) ||
            std::string(out) != "value")
            std::abort();
    }
    std::remove(path.c_str());
    return 0;
}
