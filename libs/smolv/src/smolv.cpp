// The SMOL-V stream: a header of six little-endian words (the magic "SMOL", the SPIR-V version with
// the stream's version in its top byte, generator, bound, schema, the decoded byte count), then one
// record per instruction. A record starts with a varint of the length and opcode bits interleaved
// so that common instructions take one byte; its operands follow as the opcode's row of the table
// says (smolv_ops.cpp): result types as varints, result ids and id operands as zigzag varints of
// their difference from the previous result, decoration targets as differences from the previous
// target, runs of member decorations of one struct together, and the rest as varints or plain
// words.

#include "smolv/smolv.h"

#include <cstdio>

#include "smolv_ops.h"

namespace smolv {

namespace {

using detail::kOpAccessChain;
using detail::kOpDecorate;
using detail::kOpLoad;
using detail::kOpMemberDecorate;
using detail::kOpVectorShuffle;
using detail::kOpVectorShuffleCompact;
using detail::op_info;
using detail::OpInfo;
using detail::u32;
using u8 = uint8_t;

constexpr u32 kSpirvMagic = 0x07230203;
constexpr u32 kSmolvMagic = 0x534D4F4C;  // "SMOL"
constexpr u32 kVersionWritten = 1;
constexpr size_t kSpirvHeaderBytes = 20;
constexpr size_t kSmolvHeaderBytes = 24;
constexpr u32 kDecorationOffset = 35;
constexpr u32 kMaxMemberRun = 255;  // the run's count is one byte
// No record decodes to more than eight times its own bytes (a member decoration of two one-byte
// varints becomes four words), so a larger declared size is a corrupt header, refused before any
// allocation.
constexpr size_t kMaxGrowth = 8;

u32 load_le(const u8* p) { return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24; }

bool spirv_version_ok(u32 version) {
    version &= 0x00FFFFFF;
    return version >= 0x00010000 && version <= 0x00010600;
}

u32 zig(u32 v) { return (v << 1) ^ (0u - (v >> 31)); }
u32 unzig(u32 v) { return (v >> 1) ^ (0u - (v & 1)); }

// The twelve most frequent opcodes trade places with rare ones below 16, so that they fit the
// one-byte form of the length-and-opcode varint.
u32 swap_op(u32 op) {
    static constexpr u32 kPairs[][2] = {{71, 0},  {61, 1},  {62, 2},   {65, 3},   {79, 4},  {72, 7},
                                        {248, 8}, {59, 9},  {133, 10}, {129, 11}, {32, 14}, {127, 15}};
    for (const auto& pair : kPairs) {
        if (op == pair[0]) return pair[1];
        if (op == pair[1]) return pair[0];
    }
    return op;
}

// Words beyond the opcode word that the length field leaves out: the usual length of the opcode.
u32 usual_operands(u32 op) {
    switch (op) {
        case kOpVectorShuffle:
        case kOpVectorShuffleCompact:
            return 4;
        case kOpDecorate:
            return 2;
        case kOpLoad:
        case kOpAccessChain:
            return 3;
        default:
            return 0;
    }
}

// Operands of a member decoration beyond (struct, member, decoration): fixed for the common ones,
// -1 where the stream carries the count.
int decoration_operands(u32 decoration) {
    if (decoration == 0 || (decoration >= 2 && decoration <= 5)) return 0;  // RelaxedPrecision, Block..ColMajor
    if (decoration >= 29 && decoration <= 37) return 1;                      // Stream..XfbStride
    return -1;
}

std::string describe(const char* what, size_t a, size_t b = 0) {
    char text[160];
    std::snprintf(text, sizeof(text), what, a, b);
    return text;
}

class Encoder {
public:
    Encoder(const u8* bytes, size_t count, std::vector<u8>* out) : out_(out) {
        words_.resize(count);
        for (size_t i = 0; i < count; ++i) words_[i] = load_le(bytes + 4 * i);
    }

    bool run(size_t byte_size, std::string* why) {
        const std::vector<u32>& w = words_;
        if (w[0] != kSpirvMagic) return fail(why, "no SPIR-V magic number");
        // The stream keeps the version's top byte for its own version, so it must be 0 here.
        if (w[1] >> 24 || !spirv_version_ok(w[1]))
            return fail(why, describe("SPIR-V version word 0x%zx is not 1.0 to 1.6", w[1]));
        if (byte_size > 0xFFFFFFFFu) return fail(why, "the module is larger than 4 GiB");
        word(kSmolvMagic);
        word((w[1] & 0x00FFFFFF) | kVersionWritten << 24);
        word(w[2]);
        word(w[3]);
        word(w[4]);
        word(static_cast<u32>(byte_size));
        size_t i = 5;
        while (i < w.size()) {
            const u32 length = w[i] >> 16;
            if (length == 0) return fail(why, describe("instruction at word %zu has length 0", i));
            if (length > w.size() - i) return fail(why, describe("instruction at word %zu runs past the end", i));
            if (!instruction(i, length, why)) return false;
        }
        return true;
    }

private:
    bool instruction(size_t& i, u32 length, std::string* why) {
        const u32* in = &words_[i];
        u32 op = in[0] & 0xFFFF;
        // The stream takes this unused opcode for its compact shuffles.
        if (op == kOpVectorShuffleCompact)
            return fail(why, describe("instruction at word %zu has opcode %zu, which SPIR-V does not use", i, op));
        if (length < 1 + usual_operands(op))
            return fail(why, describe("instruction at word %zu is too short for opcode %zu", i, op));
        u32 swizzle = 0;
        if (op == kOpVectorShuffle && length <= 9) {
            bool small = true;
            for (u32 k = 5; k < length; ++k) small = small && in[k] < 4;
            if (small) {
                op = kOpVectorShuffleCompact;
                for (u32 k = 5; k < 9; ++k) swizzle = swizzle << 2 | (k < length ? in[k] : 0);
            }
        }
        const u32 stored = length - 1 - usual_operands(op);
        const u32 code = swap_op(op);
        varint((stored >> 4) << 20 | (code >> 4) << 8 | (stored & 0xF) << 4 | (code & 0xF));

        const OpInfo& info = op_info(op, detail::kKnownOpsVersion1);
        u32 at = 1;
        const auto short_for_operands = [&] {
            return fail(why, describe("instruction at word %zu lacks the operands of opcode %zu", i, op));
        };
        if (info.has_type) {
            if (at >= length) return short_for_operands();
            varint(in[at++]);
        }
        if (info.has_result) {
            if (at >= length) return short_for_operands();
            varint(zig(in[at] - prev_result_));
            prev_result_ = in[at++];
        }
        if (op == kOpDecorate || op == kOpMemberDecorate) {
            if (at >= length) return short_for_operands();
            varint(zig(in[at] - prev_decorate_));
            prev_decorate_ = in[at++];
        }
        if (op == kOpMemberDecorate) return member_run(i, why);

        const bool ahead = info.ids_from_result < 0;
        const int ids = ahead ? -info.ids_from_result : info.ids_from_result;
        for (int k = 0; k < ids && at < length; ++k, ++at)
            varint(zig(ahead ? in[at] - prev_result_ : prev_result_ - in[at]));
        if (op == kOpVectorShuffleCompact) {
            out_->push_back(static_cast<u8>(swizzle));
        } else {
            for (; at < length; ++at) info.varint_rest ? varint(in[at]) : word(in[at]);
        }
        i += length;
        return true;
    }

    // The member decorations of one struct that follow each other go out as one record: their
    // count, then per decoration the member's difference from the previous one, the decoration,
    // its operand count when that is not fixed, and its operands (offsets as differences).
    bool member_run(size_t& i, std::string* why) {
        const std::vector<u32>& w = words_;
        size_t end = i;
        u32 count = 0;
        while (end < w.size() && count < kMaxMemberRun) {
            const u32 length = w[end] >> 16;
            if ((w[end] & 0xFFFF) != kOpMemberDecorate) break;
            if (length < 4 || length > w.size() - end)
                return fail(why, describe("member decoration at word %zu is malformed", end));
            if (w[end + 1] != prev_decorate_) break;
            end += length;
            ++count;
        }
        out_->push_back(static_cast<u8>(count));
        u32 prev_member = 0, prev_offset = 0;
        for (size_t j = i; j < end; j += w[j] >> 16) {
            const u32 length = w[j] >> 16, member = w[j + 2], decoration = w[j + 3];
            varint(member - prev_member);
            prev_member = member;
            varint(decoration);
            const int fixed = decoration_operands(decoration);
            if (fixed < 0)
                varint(length - 4);
            else if (length - 4 != static_cast<u32>(fixed))
                return fail(why, describe("member decoration at word %zu has a wrong operand count", j));
            if (decoration == kDecorationOffset) {
                varint(w[j + 4] - prev_offset);
                prev_offset = w[j + 4];
            } else {
                for (u32 k = 4; k < length; ++k) varint(w[j + k]);
            }
        }
        i = end;
        return true;
    }

    void word(u32 v) {
        for (int b = 0; b < 4; ++b) out_->push_back(static_cast<u8>(v >> (8 * b)));
    }
    void varint(u32 v) {
        for (; v > 127; v >>= 7) out_->push_back(static_cast<u8>((v & 127) | 128));
        out_->push_back(static_cast<u8>(v));
    }
    static bool fail(std::string* why, std::string text) {
        if (why) *why = std::move(text);
        return false;
    }

    std::vector<u32> words_;
    std::vector<u8>* out_;
    u32 prev_result_ = 0;
    u32 prev_decorate_ = 0;
};

class Decoder {
public:
    Decoder(const u8* bytes, size_t size, size_t declared, std::vector<u8>* out)
        : start_(bytes),
          in_(bytes + kSmolvHeaderBytes),
          end_(bytes + size),
          declared_(declared),
          known_(detail::known_ops(load_le(bytes + 4) >> 24)),
          out_(out) {}

    bool run(std::string* why) {
        word(kSpirvMagic);
        word(load_le(start_ + 4) & 0x00FFFFFF);
        for (int k = 2; k < 5; ++k) word(load_le(start_ + 4 * k));
        while (in_ < end_ && ok_) instruction();
        if (ok_ && out_->size() != declared_)
            fail(describe("the stream decodes to %zu bytes, not the %zu its header declares", out_->size(),
                        declared_));
        if (!ok_ && why) *why = why_;
        return ok_;
    }

private:
    void instruction() {
        const size_t record = static_cast<size_t>(in_ - start_);
        const u32 code = varint();
        if (!ok_) return;
        u32 op = swap_op((code >> 4 & 0xFFF0) | (code & 0xF));
        const u32 length = ((code >> 20) << 4 | (code >> 4 & 0xF)) + 1 + usual_operands(op);
        if (length > 0xFFFF) return fail(describe("the record at byte %zu has a length past 65535", record));
        const bool compact = op == kOpVectorShuffleCompact;
        if (compact) {
            if (length > 9) return fail(describe("the compact shuffle at byte %zu is too long", record));
            op = kOpVectorShuffle;
        }
        word(length << 16 | op);

        const OpInfo& info = op_info(op, known_);
        u32 at = 1;
        if (info.has_type) operand(at++, length, varint());
        if (info.has_result) {
            prev_result_ += unzig(varint());
            operand(at++, length, prev_result_);
        }
        if (op == kOpDecorate || op == kOpMemberDecorate) {
            prev_decorate_ += unzig(varint());
            operand(at++, length, prev_decorate_);
        }
        if (op == kOpMemberDecorate) return member_run(length);

        const bool ahead = info.ids_from_result < 0;
        const int ids = ahead ? -info.ids_from_result : info.ids_from_result;
        for (int k = 0; k < ids && at < length && ok_; ++k, ++at) {
            const u32 delta = unzig(varint());
            word(ahead ? prev_result_ + delta : prev_result_ - delta);
        }
        if (compact) {
            const u32 swizzle = byte();
            for (u32 k = 5; k < length; ++k) word(swizzle >> (2 * (8 - k)) & 3);
        } else {
            for (; at < length && ok_; ++at) word(info.varint_rest ? varint() : plain_word());
        }
    }

    void member_run(u32 first_length) {
        const u32 count = byte();
        if (ok_ && count == 0) return fail("a member decoration record holds no decoration");
        u32 prev_member = 0, prev_offset = 0;
        for (u32 m = 0; m < count && ok_; ++m) {
            const u32 member = prev_member + varint();
            prev_member = member;
            const u32 decoration = varint();
            const int fixed = decoration_operands(decoration);
            const u32 extra = fixed < 0 ? varint() : static_cast<u32>(fixed);
            if (!ok_) return;
            if (extra > 0xFFFF - 4) return fail("a member decoration has a length past 65535");
            const u32 length = 4 + extra;
            if (m == 0) {
                if (length != first_length) return fail("a member decoration's length disagrees with its record");
            } else {
                word(length << 16 | kOpMemberDecorate);
                word(prev_decorate_);
            }
            word(member);
            word(decoration);
            if (decoration == kDecorationOffset) {
                prev_offset += varint();
                word(prev_offset);
            } else {
                for (u32 k = 4; k < length && ok_; ++k) word(varint());
            }
        }
    }

    // An operand the opcode's row names must lie inside the instruction.
    void operand(u32 at, u32 length, u32 v) {
        if (at >= length) return fail("an instruction is shorter than its opcode's operands");
        word(v);
    }

    u32 byte() {
        if (!ok_) return 0;
        if (in_ >= end_) return fail("the stream ends inside a record"), 0;
        return *in_++;
    }
    u32 plain_word() {
        if (!ok_) return 0;
        if (end_ - in_ < 4) return fail("the stream ends inside a record"), 0;
        const u32 v = load_le(in_);
        in_ += 4;
        return v;
    }
    u32 varint() {
        u32 v = 0;
        for (u32 shift = 0; ok_; shift += 7) {
            if (in_ >= end_) return fail("the stream ends inside a record"), 0;
            const u8 b = *in_++;
            if (shift == 28 && b > 0x0F) return fail("a varint does not fit 32 bits"), 0;
            v |= u32(b & 127) << shift;
            if (!(b & 128)) return v;
        }
        return 0;
    }
    void word(u32 v) {
        if (!ok_) return;
        if (out_->size() + 4 > declared_) return fail("the stream decodes past the size its header declares");
        for (int b = 0; b < 4; ++b) out_->push_back(static_cast<u8>(v >> (8 * b)));
    }
    void fail(std::string text) {
        if (!ok_) return;
        ok_ = false;
        why_ = std::move(text);
    }
    const u8* start_;
    const u8* in_;
    const u8* end_;
    size_t declared_;
    u32 known_;
    std::vector<u8>* out_;
    u32 prev_result_ = 0;
    u32 prev_decorate_ = 0;
    bool ok_ = true;
    std::string why_;
};

// The header's reason for refusal, or null.
const char* header_problem(const u8* bytes, size_t size) {
    if (!bytes || size < kSmolvHeaderBytes) return "shorter than a SMOL-V header";
    if (load_le(bytes) != kSmolvMagic) return "no SMOL-V magic number";
    if (!spirv_version_ok(load_le(bytes + 4))) return "a SPIR-V version that is not 1.0 to 1.6";
    if (load_le(bytes + 4) >> 24 > kVersionWritten) return "a SMOL-V version newer than 1";
    return nullptr;
}

}  // namespace

bool is_smolv(const void* bytes, size_t size) { return !header_problem(static_cast<const u8*>(bytes), size); }

size_t decoded_size(const void* bytes, size_t size) {
    const u8* b = static_cast<const u8*>(bytes);
    return header_problem(b, size) ? 0 : load_le(b + 20);
}

bool encode(const void* spirv, size_t size, std::vector<uint8_t>* out, std::string* why) {
    if (!out) return false;
    out->clear();
    if (!spirv || size < kSpirvHeaderBytes || size % 4) {
        if (why) *why = "a SPIR-V module is whole 32-bit words, five of them at least";
        return false;
    }
    out->reserve(size / 2);
    Encoder encoder(static_cast<const u8*>(spirv), size / 4, out);
    if (encoder.run(size, why)) return true;
    out->clear();
    return false;
}

bool decode(const void* bytes, size_t size, std::vector<uint8_t>* out, std::string* why) {
    if (!out) return false;
    out->clear();
    const u8* b = static_cast<const u8*>(bytes);
    const char* problem = header_problem(b, size);
    const size_t declared = problem ? 0 : load_le(b + 20);
    if (!problem && (declared < kSpirvHeaderBytes || declared % 4))
        problem = "a decoded size that is no SPIR-V module's";
    if (!problem && declared - kSpirvHeaderBytes > (size - kSmolvHeaderBytes) * kMaxGrowth)
        problem = "a decoded size larger than its records can hold";
    if (problem) {
        if (why) *why = std::string("the stream has ") + problem;
        return false;
    }
    out->reserve(declared);
    Decoder decoder(b, size, declared, out);
    if (decoder.run(why)) return true;
    out->clear();
    return false;
}

}  // namespace smolv
