// A data library for the charset tests: the generated description under the name "fixture" and
// its image under the image's file name, and one variant per way a library can fail. The blocks
// are exact copies of the files: the description has no terminating zero after its bytes.

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

struct Block {
    std::unique_ptr<char[]> bytes;
    unsigned long long size = 0;
};

Block read(const char* path) {
    std::ifstream f(path, std::ios::binary);
    const std::string s(std::istreambuf_iterator<char>(f), {});
    Block b;
    b.size = s.size();
    b.bytes.reset(new char[s.size()]);  // exactly the bytes, nothing after them
    std::memcpy(b.bytes.get(), s.data(), s.size());
    return b;
}

const Block& description() {
#ifdef CHARSET_REJECTED
    static const Block b = [] {
        Block r;
        static const char text[] = "this is no charset description\n";
        r.size = sizeof(text) - 1;
        r.bytes.reset(new char[r.size]);
        std::memcpy(r.bytes.get(), text, r.size);
        return r;
    }();
#else
    static const Block b = read(TDN_CHARSET_DIR "/charset.fnt");
#endif
    return b;
}

[[maybe_unused]] const Block& image() {
    static const Block b = read(TDN_CHARSET_DIR "/charset.png");
    return b;
}

const Block* block(const char* name) {
    if (std::strcmp(name, "fixture") == 0) return &description();
#ifndef CHARSET_NO_IMAGE
    if (std::strcmp(name, "charset.png") == 0) return &image();
#endif
    return nullptr;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) unsigned long long data_get_buffer_size(const char* name) {
    const Block* b = block(name);
#ifdef CHARSET_EMPTY_DESCRIPTION
    if (b == &description()) return 0;
#endif
    return b ? b->size : 0;
}

#ifndef CHARSET_NO_BUFFER_EXPORT
extern "C" __attribute__((visibility("default"))) const void* data_get_buffer(const char* name) {
    const Block* b = block(name);
    return b ? b->bytes.get() : nullptr;
}
#endif
