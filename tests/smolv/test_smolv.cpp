// The SMOL-V codec: real SPIR-V modules come back byte for byte and smaller in between; malformed
// modules and truncated or corrupt streams are refused with a reason, never read past their end.

#include <gtest/gtest.h>

#define SPV_ENABLE_UTILITY_CODE
#include <glslang/SPIRV/spirv.hpp>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "smolv/smolv.h"
#include "smolv_ops.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Gives an empty vector when the file cannot be opened: an iterator on a failed stream already
// equals the end iterator. A missing fixture therefore shows up only in what the callers check
// afterwards, such as the 20-byte minimum in the round trip, which is the size of the five-word
// SPIR-V header.
Bytes fixture(const std::string& name) {
    std::ifstream in(std::string(TDN_TEST_SPIRV_DIR) + "/" + name + ".spv", std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Checks with EXPECT because the ASSERT macros return without a value and need a void function.
// After a failed encode the caller goes on with whatever is in the output.
Bytes encoded(const Bytes& spirv) {
    Bytes out;
    std::string why;
    EXPECT_TRUE(smolv::encode(spirv.data(), spirv.size(), &out, &why)) << why;
    return out;
}

// The index counts 32-bit words, not bytes, and the buffer must hold at least 4 * (i + 1) bytes,
// as nothing here checks it. Copying with memcpy avoids reading a word through a misaligned
// pointer.
uint32_t word_at(const Bytes& b, size_t i) {
    uint32_t w = 0;
    std::memcpy(&w, b.data() + 4 * i, 4);
    return w;
}
void set_word(Bytes& b, size_t i, uint32_t w) { std::memcpy(b.data() + 4 * i, &w, 4); }

const char* const kFixtures[] = {
    "gl_fullscreen_vert", "gl_position_vert",  "gl_green_frag",    "gl_lit_vert",    "gl_reduce_comp",
    "vk_lit_vert",        "vk_lit_vert_debug", "vk_textured_frag", "vk_reduce_comp", "vk_trace_rgen"};

TEST(Smolv, RealModulesComeBackExactlyAndSmaller) {
    for (const char* name : kFixtures) {
        SCOPED_TRACE(name);
        const Bytes spirv = fixture(name);
        ASSERT_GE(spirv.size(), 20u);
        const Bytes smolv = encoded(spirv);
        // Multiplying before dividing keeps the integer limit close: 1000 bytes of SPIR-V must
        // encode to fewer than 750.
        EXPECT_LT(smolv.size(), spirv.size() * 3 / 4);
        EXPECT_TRUE(smolv::is_smolv(smolv.data(), smolv.size()));
        EXPECT_FALSE(smolv::is_smolv(spirv.data(), spirv.size()));
        EXPECT_EQ(smolv::decoded_size(smolv.data(), smolv.size()), spirv.size());
        // Starts with three bytes already in it, so the comparison below also proves that decode
        // replaces the old contents instead of appending to them.
        Bytes back{1, 2, 3};
        std::string why;
        ASSERT_TRUE(smolv::decode(smolv.data(), smolv.size(), &back, &why)) << why;
        EXPECT_EQ(back, spirv);
    }
}

TEST(Smolv, EveryTruncatedStreamIsRefused) {
    const Bytes smolv = encoded(fixture("vk_lit_vert_debug"));
    // Stops one byte before the full length, because the whole stream is the one prefix that must
    // decode.
    for (size_t n = 0; n < smolv.size(); ++n) {
        // A copy of exactly n bytes, so that AddressSanitizer sees any read past them.
        const Bytes cut(smolv.begin(), smolv.begin() + static_cast<long>(n));
        Bytes out;
        std::string why;
        ASSERT_FALSE(smolv::decode(cut.data(), cut.size(), &out, &why)) << n;
        EXPECT_FALSE(why.empty()) << n;
        EXPECT_TRUE(out.empty()) << n;
    }
}

TEST(Smolv, CorruptStreamsDecodeToTheirDeclaredSizeOrNothing) {
    for (const char* name : {"vk_textured_frag", "vk_trace_rgen", "gl_lit_vert"}) {
        const Bytes smolv = encoded(fixture(name));
        for (size_t i = 0; i < smolv.size(); ++i) {
            // XOR with a nonzero mask always changes the byte: 0x05 becomes 0x04, 0x15, 0x85 and
            // 0xFA in turn.
            for (uint8_t mask : {0x01, 0x10, 0x80, 0xFF}) {
                Bytes bad = smolv;
                bad[i] ^= mask;
                Bytes out;
                std::string why;
                // A changed byte may still leave a well-formed stream, so success is allowed. The
                // size to match is then read from the damaged stream itself, since the change may
                // have hit the size field.
                if (smolv::decode(bad.data(), bad.size(), &out, &why))
                    ASSERT_EQ(out.size(), smolv::decoded_size(bad.data(), bad.size())) << name << " " << i;
                else
                    ASSERT_TRUE(out.empty() && !why.empty()) << name << " " << i;
            }
        }
    }
}

TEST(Smolv, MalformedModulesAreNotEncoded) {
    // Word 5 is the first instruction after the header.
    const Bytes good = fixture("gl_green_frag");
    // The last field is a fragment that must occur in the encoder's message, so that a module
    // refused for some other reason does not pass.
    struct Case {
        const char* label;
        std::function<void(Bytes&)> spoil;
        const char* why;
    };
    // An instruction's first word has its length in words in the high half and its opcode in the
    // low half. For example, 1u << 16 | 61 is 0x0001003D, a load of one word with no room for
    // operands. It replaces the module's last word, normally the one-word OpFunctionEnd, so the
    // instructions before it keep their boundaries.
    const Case cases[] = {
        {"empty", [](Bytes& b) { b.clear(); }, "whole 32-bit words"},
        {"not whole words", [](Bytes& b) { b.pop_back(); }, "whole 32-bit words"},
        {"wrong magic", [](Bytes& b) { set_word(b, 0, 0x03022307); }, "magic"},
        {"version 2.0", [](Bytes& b) { set_word(b, 1, 0x00020000); }, "version"},
        {"version word's top byte", [](Bytes& b) { set_word(b, 1, 0xFF010000); }, "version"},
        {"opcode 13", [](Bytes& b) { set_word(b, 5, (word_at(b, 5) & 0xFFFF0000) | 13); }, "does not use"},
        {"length 0", [](Bytes& b) { set_word(b, 5, word_at(b, 5) & 0xFFFF); }, "length 0"},
        {"past the end", [](Bytes& b) { set_word(b, 5, 0xFFFF0000 | (word_at(b, 5) & 0xFFFF)); },
         "past the end"},
        {"load without operands", [](Bytes& b) { set_word(b, b.size() / 4 - 1, 1u << 16 | 61); },
         "too short"},
        {"member decoration without member",
         [](Bytes& b) {
             // Twelve bytes make three zero words. The resize comes first because set_word does
             // not grow the buffer; the first new word then becomes 0x00030048, length 3 and
             // opcode 72, followed by two zero operands.
             b.resize(b.size() + 12);
             set_word(b, b.size() / 4 - 3, 3u << 16 | 72);
         },
         "malformed"},
    };
    for (const Case& c : cases) {
        Bytes spirv = good;
        c.spoil(spirv);
        // The leftover byte must be gone after a refusal, so encode has to clear its output on
        // failure too.
        Bytes out{9};
        std::string why;
        EXPECT_FALSE(smolv::encode(spirv.data(), spirv.size(), &out, &why)) << c.label;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.label << ": " << why;
        EXPECT_TRUE(out.empty()) << c.label;
    }
}

TEST(Smolv, HeadersThatAreNotSmolvAreRefused) {
    const Bytes good = encoded(fixture("gl_green_frag"));
    struct Case {
        const char* label;
        std::function<void(Bytes&)> spoil;
    };
    // Word 1 has the SMOL-V version in its top byte, and word 5 the decoded size in bytes.
    // 0xFFFFFFF0 is a multiple of four, so it is not the whole-word rule that refuses it.
    const Case cases[] = {
        {"SPIR-V magic", [](Bytes& b) { set_word(b, 0, 0x07230203); }},
        {"SMOL-V version 2", [](Bytes& b) { set_word(b, 1, (word_at(b, 1) & 0x00FFFFFF) | 2u << 24); }},
        {"size not whole words", [](Bytes& b) { set_word(b, 5, word_at(b, 5) + 2); }},
        {"size past what the records hold", [](Bytes& b) { set_word(b, 5, 0xFFFFFFF0); }},
        {"size one word short", [](Bytes& b) { set_word(b, 5, word_at(b, 5) - 4); }},
        {"a record after the last", [](Bytes& b) { b.push_back(0x05); }},
    };
    for (const Case& c : cases) {
        Bytes smolv = good;
        c.spoil(smolv);
        Bytes out;
        std::string why;
        EXPECT_FALSE(smolv::decode(smolv.data(), smolv.size(), &out, &why)) << c.label;
        EXPECT_FALSE(why.empty()) << c.label;
    }
    // With no output and no place for a reason, the call must still return false without writing
    // through either pointer.
    EXPECT_FALSE(smolv::decode(nullptr, 0, nullptr, nullptr));
    // The header is six words, 24 bytes, with the size in the last one; 23 bytes cut into that
    // field, and the answer is 0.
    EXPECT_EQ(smolv::decoded_size(good.data(), 23), 0u);
}

TEST(Smolv, TheOpcodeTableAgreesWithTheSpirvGrammar) {
    // The compact shuffle's row is the encoding's own.
    for (uint32_t op = 0; op < smolv::detail::kKnownOpsVersion1; ++op) {
        if (op == smolv::detail::kOpVectorShuffleCompact) continue;
        bool result = false, type = false;
        // This helper exists in the SPIR-V header only when SPV_ENABLE_UTILITY_CODE is defined
        // before the include. It reports through its two out-parameters.
        spv::HasResultAndType(static_cast<spv::Op>(op), &result, &type);
        const auto& row = smolv::detail::op_info(op, smolv::detail::kKnownOpsVersion1);
        EXPECT_EQ(row.has_result != 0, result) << op;
        EXPECT_EQ(row.has_type != 0, type) << op;
    }
}

}  // namespace
