// A data library for the tests: it holds a Lua script under "script", an empty block under "empty",
// and a script with a syntax error under "broken". Built without data_get_buffer when
// DATA_LIBRARY_NO_BUFFER is set.

#include <cstring>

namespace {

struct Block {
    const char* name;
    const char* bytes;
    unsigned long long size;
};

// The script's block has no terminating zero of its own: the size ends it.
const char script[] = {'d', 'a', 't', 'a', '_', 'v', 'a', 'l', 'u', 'e', ' ', '=', ' ', '4', '2'};
const Block blocks[] = {
    {"script", script, sizeof(script)},
    {"empty", "", 0},
    {"broken", "data_value = = 1", 16},
};

const Block* find(const char* name) {
    if (!name) return nullptr;
    for (const Block& b : blocks)
        if (std::strcmp(b.name, name) == 0) return &b;
    return nullptr;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) unsigned long long data_get_buffer_size(const char* name) {
    const Block* b = find(name);
    return b ? b->size : 0;
}

#ifndef DATA_LIBRARY_NO_BUFFER
__attribute__((visibility("default"))) const void* data_get_buffer(const char* name) {
    const Block* b = find(name);
    return b ? b->bytes : nullptr;
}
#endif
}
