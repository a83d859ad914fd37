#pragma once
// What the command-line QR decoder (zbarimg, its path in TDN_ZBARIMG) reads in an image file: the
// symbols' text, its trailing line ends dropped; empty when it finds none.

#include <cstdio>
#include <string>

namespace test_fakes {

inline std::string zbar_read(const std::string& file) {
    const std::string command = std::string(TDN_ZBARIMG) + " --quiet --raw '" + file + "' 2>/dev/null";
    std::FILE* p = ::popen(command.c_str(), "r");
    if (!p) return "(no zbarimg)";
    std::string out;
    char buffer[512];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    ::pclose(p);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

}  // namespace test_fakes
