#pragma once
// How the recording renderer journals its calls: "renderer.<operation>" and each argument after a
// space. Shared by the files of the renderer's operations.

#include <cstdio>
#include <optional>
#include <string>
#include <type_traits>

#include "null_renderer.h"
#include "tdc/journal.h"

namespace tdc::null_journal {

// How the journal shows arguments, each after a space: numbers in decimal (floats as %g), texts
// as they are or "(null)", sizes as WxH, a colour as four numbers, an absent value as "none".
struct Size {
    u32 width, height;
};
struct Colour {
    const f32* rgba;
};

inline void append(std::string& out, const char* s) { out += s ? s : "(null)"; }
template <typename T>
requires std::is_integral_v<T>
void append(std::string& out, T value) { out += std::to_string(value); }
inline void append(std::string& out, f32 value) {
    char buf[32];
    std::snprintf(buf, sizeof(buf), "%g", value);
    out += buf;
}
inline void append(std::string& out, Size s) {
    append(out, s.width);
    out += 'x';
    append(out, s.height);
}
inline void append(std::string& out, Colour c) {
    if (!c.rgba) return append(out, static_cast<const char*>(nullptr));
    for (int i = 0; i < 4; ++i) {
        if (i) out += ' ';
        append(out, c.rgba[i]);
    }
}
template <typename T>
inline void append(std::string& out, const std::optional<T>& value) {
    if (value)
        append(out, *value);
    else
        out += "none";
}

// A word shown only when there is one, with its space.
struct Tag {
    const char* word;
};

// A word of a table of codes, or the code itself when the table has none for it.
struct Code {
    u32 code;
    const char* (*word)(u32);
};
inline void append(std::string& out, Code c) {
    if (const char* w = c.word(c.code))
        out += w;
    else
        append(out, c.code);
}
inline const char* target_word(u32 target) {
    return target == BUFFER_OBJECT_TARGET_VERTEX    ? "vertex"
           : target == BUFFER_OBJECT_TARGET_INDEX   ? "index"
           : target == BUFFER_OBJECT_TARGET_UNIFORM ? "uniform"
           : target == BUFFER_OBJECT_TARGET_STORAGE ? "storage"
           : target == BUFFER_OBJECT_TARGET_ATOMIC_COUNTER ? "atomic_counter"
                                                    : nullptr;
}
inline const char* access_word(u32 access) {
    static const char* const words[] = {nullptr, "read", "write", "read_write"};
    return access < 4 ? words[access] : nullptr;
}

// A buffer by its name; "none" for no buffer.
struct Buffer {
    const BufferObject* buffer;
};
inline void append(std::string& out, Buffer b) {
    if (b.buffer)
        append(out, b.buffer->get_name());
    else
        out += "none";
}

// One word per attribute, then the index buffer's; "none" for no layout.
inline void append(std::string& out, const VertexLayout* layout) {
    if (!layout) {
        out += "none";
        return;
    }
    bool first = true;
    auto word = [&] {
        if (!first) out += ' ';
        first = false;
    };
    for (u32 i = 0; i < layout->attribute_count && i < kMaxVertexAttributes; ++i) {
        const VertexAttribute& a = layout->attributes[i];
        word();
        append(out, a.location);
        out += '=';
        append(out, a.components);
        out += 'x';
        out += a.type == VERTEX_COMPONENT_F32 ? "f32" : a.type == VERTEX_COMPONENT_U8 ? "u8" : "?";
        if (a.normalized) out += 'n';
        out += '@';
        append(out, Buffer{a.buffer});
        out += '+';
        append(out, a.offset);
        out += '/';
        append(out, a.stride);
        if (a.divisor) {
            out += '^';
            append(out, a.divisor);
        }
    }
    if (layout->index_buffer || layout->index_bits) {
        word();
        out += "index=";
        append(out, layout->index_bits);
        out += '@';
        append(out, Buffer{layout->index_buffer});
    }
}

template <typename T>
inline void append_argument(std::string& out, const T& value) {
    out += ' ';
    append(out, value);
}
inline void append_argument(std::string& out, Tag tag) {
    if (tag.word) append_argument(out, tag.word);
}

}  // namespace tdc::null_journal

namespace tdc {

template <typename... Args>
void NullRenderer::note(const char* operation, const Args&... args) const {
    if (!Journal::get().enabled()) return;
    std::string entry = "renderer.";
    entry += operation;
    const size_t bare = entry.size();
    (null_journal::append_argument(entry, args), ...);
    // A lone argument that shows as nothing leaves no space either.
    if (entry.size() == bare + 1) entry.resize(bare);
    Journal::get().record(std::move(entry));
}

template <typename... Args>
bool NullRenderer::call(const char* operation, const Args&... args) {
    note(operation, args...);
    return !(any_failing_.load(std::memory_order_relaxed) && fails(operation));
}

}  // namespace tdc
