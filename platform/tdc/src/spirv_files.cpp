// SPIR-V files compressed to SMOL-V and back, optionally without their debug instructions.

#include <cstring>
#include <string>
#include <vector>

#include "os/files.h"
#include "smolv/smolv.h"
#include "tdc/log.h"
#include "tdc/node.h"

namespace tdc {

namespace {

// A SPIR-V module opens with a header of five words, so the first instruction starts at word 5,
// byte 20.
constexpr size_t kHeaderWords = 5;

// Answers false so that a caller can report and leave in one return statement; a null file name is
// printed as text because %s needs a string.
bool fail(const char* operation, const char* file, const std::string& why) {
    LogMgr::get().tracef_error("tdc::GpuProgram::%s: %s: %s", operation, file ? file : "(null)", why.c_str());
    return false;
}

// Names, strings, sources, lines and the module's processing notes: nothing the code needs.
bool is_debug_opcode(u32 opcode) {
    switch (opcode) {
        case 2:    // OpSourceContinued
        case 3:    // OpSource
        case 4:    // OpSourceExtension
        case 5:    // OpName
        case 6:    // OpMemberName
        case 7:    // OpString
        case 8:    // OpLine
        case 317:  // OpNoLine
        case 330:  // OpModuleProcessed
            return true;
        default:
            return false;
    }
}

// The module without its debug instructions; false for a module that is not whole instructions.
bool strip_debug(const std::string& module, std::string* out, std::string* why) {
    // The smallest module let through is the 20-byte header alone; 22 bytes are refused because
    // they do not divide into words.
    if (module.size() % 4 || module.size() < kHeaderWords * 4) {
        *why = "not a SPIR-V module";
        return false;
    }
    std::vector<u32> words(module.size() / 4);
    // Copied rather than read through a cast pointer, since the string's bytes carry no alignment
    // for u32. The words are taken in the machine's own byte order.
    std::memcpy(words.data(), module.data(), module.size());
    std::vector<u32> kept(words.begin(), words.begin() + kHeaderWords);
    for (size_t at = kHeaderWords; at < words.size();) {
        // The upper half of an instruction's first word is its length in words, that word
        // included, and the lower half is the opcode: 0x00040005 is an OpName of four words.
        const u32 count = words[at] >> 16;
        // A count of zero would keep the loop on the same word for ever, and one past the end
        // would make the copy below read outside the vector.
        if (count == 0 || at + count > words.size()) {
            *why = "an instruction runs past the end of the module";
            return false;
        }
        if (!is_debug_opcode(words[at] & 0xFFFFu))
            kept.insert(kept.end(), words.begin() + at, words.begin() + at + count);
        at += count;
    }
    out->assign(reinterpret_cast<const char*>(kept.data()), kept.size() * 4);
    return true;
}

bool read_input(const char* operation, const char* file, std::string* bytes) {
    if (!file || !*file) return fail(operation, file, "no input file name");
    os::FileReadFailure failure;
    if (!os::read_file(file, bytes, &failure))
        return fail(operation, file, failure.reason.empty() ? "cannot be read" : failure.reason);
    return true;
}

bool write_output(const char* operation, const char* file, const std::vector<uint8_t>& bytes) {
    if (!file || !*file) return fail(operation, file, "no output file name");
    std::string error;
    if (!os::write_file_replacing(file, bytes.data(), bytes.size(), &error))
        return fail(operation, file, error);
    return true;
}

}  // namespace

bool GpuProgram::spirv_to_smolv(const char* spirv_file, const char* smolv_file, u32 flags) {
    // Unknown flags are refused before a file is touched.
    if (flags & ~kSpirvStripDebug) return fail("spirv_to_smolv", spirv_file, "unknown flag bits");
    // Tested ahead of the reading and encoding, so that a call that cannot store its result does
    // no work; write_output tests the name again.
    if (!smolv_file || !*smolv_file) return fail("spirv_to_smolv", smolv_file, "no output file name");
    std::string module;
    if (!read_input("spirv_to_smolv", spirv_file, &module)) return false;
    std::string why;
    if (flags & kSpirvStripDebug) {
        std::string stripped;
        if (!strip_debug(module, &stripped, &why)) return fail("spirv_to_smolv", spirv_file, why);
        // From here on the encoder sees the stripped module; without the flag it gets the file's
        // bytes as they were read.
        module.swap(stripped);
    }
    std::vector<uint8_t> encoded;
    if (!smolv::encode(module.data(), module.size(), &encoded, &why))
        return fail("spirv_to_smolv", spirv_file, why);
    return write_output("spirv_to_smolv", smolv_file, encoded);
}

bool GpuProgram::smolv_to_spirv(const char* smolv_file, const char* spirv_file) {
    if (!spirv_file || !*spirv_file) return fail("smolv_to_spirv", spirv_file, "no output file name");
    std::string stream;
    if (!read_input("smolv_to_spirv", smolv_file, &stream)) return false;
    std::vector<uint8_t> decoded;
    std::string why;
    // Writing comes after a successful decode, so a bad stream leaves an existing output file
    // alone.
    if (!smolv::decode(stream.data(), stream.size(), &decoded, &why))
        return fail("smolv_to_spirv", smolv_file, why);
    return write_output("smolv_to_spirv", spirv_file, decoded);
}

}  // namespace tdc
