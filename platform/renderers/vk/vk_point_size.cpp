// Point sizes on the Vulkan renderer. A point's size is the PointSize a pipeline's last stage before
// rasterisation writes, and a pipeline that draws points must write one. A vertex stage that writes
// none is given a store of 1 (OpenGL's default size) at the start of its entry point: a store of
// its own later in the stage still wins.

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "tdc/log.h"
#include "vk_programs.h"

namespace tdc {

namespace {

constexpr u32 kOpEntryPoint = 15, kOpTypeVoid = 19, kOpTypeInt = 21, kOpTypeFloat = 22,
              kOpTypeForwardPointer = 39, kOpTypePointer = 32, kOpConstant = 43, kOpFunction = 54,
              kOpVariable = 59, kOpStore = 62, kOpAccessChain = 65, kOpInBoundsAccessChain = 66,
              kOpDecorate = 71, kOpMemberDecorate = 72, kOpLine = 8, kOpNoLine = 317, kOpLabel = 248;
constexpr u32 kDecorationBuiltIn = 11, kBuiltInPointSize = 1, kStorageOutput = 3, kModelVertex = 0;
constexpr u32 kOne = 0x3F800000;  // 1.0f

u32 instruction(u32 words, u32 op) { return words << 16 | op; }

// Word by word: GCC's range insert of a short list trips its own overflow warning at -O3.
void emit(std::vector<u32>& to, std::initializer_list<u32> words) {
    for (u32 w : words) to.push_back(w);
}

// What the module says about its vertex entry point and its point size.
struct Scan {
    size_t entry = 0;                           // the word of the vertex stage's OpEntryPoint
    u32 entry_function = 0;                     // its function
    size_t interface_at = 0;                    // the word of its first interface id
    size_t first_type = 0;                      // where annotations end
    size_t first_function = 0;                  // where global declarations end
    size_t entry_body = 0;                      // the first word after the entry function's variables
    std::vector<u32> interface;                 // its interface ids
    std::optional<u32> variable;                // a variable that is the point size
    std::optional<std::pair<u32, u32>> member;  // (block variable, member) that is the point size
    bool written = false;
    u32 float_type = 0, int_type = 0, output_float = 0, one = 0, member_index = 0;
};

bool scan(const std::vector<u32>& m, Scan* s) {
    if (m.size() < 5) return false;
    std::vector<std::pair<u32, u32>> members;          // (struct, member) decorated as the point size
    std::vector<u32> sized;                            // variables decorated as the point size
    std::vector<std::pair<u32, u32>> outputs;          // (variable, pointee) of Output variables
    std::vector<std::pair<u32, u32>> pointers;         // (pointer type, pointee) of Output pointers
    std::vector<std::tuple<u32, u32, u32>> constants;  // (type, id, value) of one-word constants
    std::vector<std::tuple<u32, u32, u32>> chains;     // (result, base, first index) of access chains
    std::vector<u32> stored;
    bool in_entry = false, entry_labelled = false;
    for (size_t i = 5; i < m.size();) {
        const u32 words = m[i] >> 16, op = m[i] & 0xFFFF;
        if (words == 0 || i + words > m.size()) return false;
        const u32* w = &m[i];
        if (op == kOpEntryPoint && words >= 4 && w[1] == kModelVertex && !s->entry) {
            size_t n = 3;  // the name: a nul-terminated string in whole words
            while (n < words && (m[i + n] >> 24) != 0) ++n;
            if (n >= words) return false;
            const std::string name(reinterpret_cast<const char*>(&m[i + 3]));
            if (name == "main") {
                s->entry = i;
                s->entry_function = w[2];
                s->interface_at = i + n + 1;
                s->interface.assign(m.begin() + static_cast<long>(i + n + 1),
                                    m.begin() + static_cast<long>(i + words));
            }
        }
        if (op == kOpDecorate && words >= 4 && w[2] == kDecorationBuiltIn && w[3] == kBuiltInPointSize)
            sized.push_back(w[1]);
        if (op == kOpMemberDecorate && words >= 5 && w[3] == kDecorationBuiltIn && w[4] == kBuiltInPointSize)
            members.emplace_back(w[1], w[2]);
        if (op >= kOpTypeVoid && op <= kOpTypeForwardPointer && !s->first_type) s->first_type = i;
        if (op == kOpTypeFloat && words >= 3 && w[2] == 32 && !s->float_type) s->float_type = w[1];
        if (op == kOpTypeInt && words >= 4 && w[2] == 32 && !s->int_type) s->int_type = w[1];
        if (op == kOpTypePointer && words >= 4 && w[2] == kStorageOutput) pointers.emplace_back(w[1], w[3]);
        if (op == kOpConstant && words == 4) constants.emplace_back(w[1], w[2], w[3]);
        if (op == kOpVariable && words >= 4 && w[3] == kStorageOutput)
            for (const auto& [type, pointee] : pointers)
                if (type == w[1]) outputs.emplace_back(w[2], pointee);
        if ((op == kOpAccessChain || op == kOpInBoundsAccessChain) && words >= 5)
            chains.emplace_back(w[2], w[3], w[4]);
        if (op == kOpStore && words >= 3) stored.push_back(w[1]);
        if (op == kOpFunction && words >= 5) {
            if (!s->first_function) s->first_function = i;
            in_entry = w[2] == s->entry_function && s->entry;
        }
        if (in_entry && !s->entry_body) {
            if (op == kOpLabel) {
                entry_labelled = true;
            } else if (entry_labelled && op != kOpVariable && op != kOpLine && op != kOpNoLine) {
                s->entry_body = i;
            }
        }
        i += words;
    }
    if (!s->entry || !s->first_type || !s->first_function || !s->entry_body) return false;
    const auto value_of = [&](u32 id) -> std::optional<u32> {
        for (const auto& [type, c, value] : constants)
            if (c == id) return value;
        return std::nullopt;
    };
    for (const auto& [var, pointee] : outputs)
        for (const auto& [block, index] : members)
            if (pointee == block) s->member = std::pair{var, index};
    for (u32 var : sized) s->variable = var;
    for (u32 p : stored) {
        if (s->variable && p == *s->variable) s->written = true;
        for (const auto& [result, base, index] : chains)
            if (result == p && s->member && base == s->member->first && value_of(index) == s->member->second)
                s->written = true;
    }
    for (const auto& [type, pointee] : pointers)
        if (pointee == s->float_type && s->float_type && !s->output_float) s->output_float = type;
    for (const auto& [type, c, value] : constants) {
        if (type == s->float_type && value == kOne && s->float_type && !s->one) s->one = c;
        if (s->member && type == s->int_type && value == s->member->second && s->int_type && !s->member_index)
            s->member_index = c;
    }
    return true;
}

}  // namespace

bool vk_spirv_writes_point_size(const std::vector<u32>& spirv) {
    Scan s;
    return scan(spirv, &s) && s.written;
}

std::vector<u32> vk_spirv_with_point_size(const std::vector<u32>& spirv) {
    Scan s;
    if (!scan(spirv, &s) || s.written) return spirv;
    u32 bound = spirv[3];
    std::vector<u32> annotations, globals, body;
    if (!s.float_type) {
        s.float_type = bound++;
        emit(globals, {instruction(3, kOpTypeFloat), s.float_type, 32});
    }
    if (!s.output_float) {
        s.output_float = bound++;
        emit(globals, {instruction(4, kOpTypePointer), s.output_float, kStorageOutput, s.float_type});
    }
    if (!s.one) {
        s.one = bound++;
        emit(globals, {instruction(4, kOpConstant), s.float_type, s.one, kOne});
    }
    u32 target = 0;
    if (s.member) {
        // The member of the stage's output block.
        if (!s.int_type) {
            s.int_type = bound++;
            emit(globals, {instruction(4, kOpTypeInt), s.int_type, 32, 1});
        }
        if (!s.member_index) {
            s.member_index = bound++;
            emit(globals, {instruction(4, kOpConstant), s.int_type, s.member_index, s.member->second});
        }
        target = bound++;
        emit(body, {instruction(5, kOpAccessChain), s.output_float, target, s.member->first, s.member_index});
    } else if (s.variable) {
        target = *s.variable;
    } else {
        target = bound++;
        emit(annotations, {instruction(4, kOpDecorate), target, kDecorationBuiltIn, kBuiltInPointSize});
        emit(globals, {instruction(4, kOpVariable), s.output_float, target, kStorageOutput});
    }
    emit(body, {instruction(3, kOpStore), target, s.one});
    const u32 stored_in = s.member ? s.member->first : target;
    const bool listed = std::find(s.interface.begin(), s.interface.end(), stored_in) != s.interface.end();

    std::vector<u32> out;
    out.reserve(spirv.size() + annotations.size() + globals.size() + body.size() + 1);
    for (size_t i = 0; i < spirv.size(); ++i) {
        if (i == s.first_type) out.insert(out.end(), annotations.begin(), annotations.end());
        if (i == s.first_function) out.insert(out.end(), globals.begin(), globals.end());
        if (i == s.entry_body) out.insert(out.end(), body.begin(), body.end());
        if (i == s.entry && !listed) {
            out.push_back(instruction((spirv[i] >> 16) + 1, kOpEntryPoint));
            continue;
        }
        out.push_back(spirv[i]);
        if (!listed && i + 1 == s.interface_at + s.interface.size()) out.push_back(stored_in);
    }
    out[3] = bound;
    std::string why;
    if (!vk_validate_spirv(out, &why)) {
        LogMgr::get().tracef_debug("Vulkan renderer: no default point size for a vertex stage: %s",
                                   why.c_str());
        return spirv;
    }
    return out;
}

}  // namespace tdc
