// The td_utils entries of digests and checksums: each gives the zeroed areas that its export
// writes, and the text form (or the values) back.

#include <cstring>

#include "api/utils/data/lua_data.h"
#include "scripting/lua/data_range.h"
#include "tdn/digests.h"

namespace tdn::lua_data {

namespace {

using namespace tdn::lua;

using FileFn = bool (*)(const char*, const char*, unsigned char*, char*);
using BufferFn = bool (*)(unsigned char*, unsigned long long, unsigned char*, char*);
using TextFn = bool (*)(const char*, unsigned char*, char*);

// The areas of one digest: the raw digest (none for MD5) and the text.
template <size_t DigestBytes, size_t TextBytes>
struct Areas {
    // An array cannot have 0 elements, so a digest without a raw area still holds one byte;
    // digest_area() then gives null and that byte is not handed out.
    unsigned char digest[DigestBytes ? DigestBytes : 1] = {};
    // Zeroed, so an entry whose export wrote nothing pushes an empty string.
    char text[TextBytes] = {};
    unsigned char* digest_area() { return DigestBytes ? digest : nullptr; }
    int push(lua_State* L) const {
        // The length is bounded by the area, so a text that filled it without a terminator would
        // not be read past its end.
        lua_pushlstring(L, text, strnlen(text, TextBytes));
        return 1;
    }
};

// The export is a template argument, which lets one body serve each file digest. Its bool is
// dropped: a script recognises a failure by the empty text. Missing arguments reach the export as
// arg_string gives them.
template <FileFn Fn, size_t D, size_t T>
int file_digest(lua_State* L) {
    Areas<D, T> a;
    Fn(arg_string(L, 1), arg_string(L, 2), a.digest_area(), a.text);
    return a.push(L);
}

// The buffer is hashed under the buffers' lock; a size of 0 hashes nothing.
template <BufferFn Fn, size_t D, size_t T, Literal Entry>
int buffer_digest(lua_State* L) {
    Areas<D, T> a;
    // The range runs from offset 0 over the whole size in argument 2. A zero size and a refused
    // range both end in the same push, so the script gets one string in every case.
    const u64 size = arg_count(L, 2);
    if (size == 0)
        TDN_FAIL_AS(Entry.text, "no bytes to hash");
    else
        with_data_range(L, 1, 0, size, Entry.text,
                        [&](u8* bytes) { Fn(bytes, size, a.digest_area(), a.text); });
    return a.push(L);
}

template <TextFn Fn, size_t D, size_t T>
int text_digest(lua_State* L) {
    Areas<D, T> a;
    // A missing text skips the export and pushes the empty string.
    if (const char* text = arg_string(L, 1)) Fn(text, a.digest_area(), a.text);
    return a.push(L);
}

// The CRC entries push the CRC and its text, the checksum entries the two checksums.
struct Sums {
    // The zeros are what a script sees for sums that could not be computed.
    unsigned int crc = 0, checksum1 = 0, checksum2 = 0;
    char text[64] = {};
};

// The text needs its terminator here, unlike in Areas, since lua_pushstring reads up to a zero
// byte.
int push_crc(lua_State* L, const Sums& s) {
    push_int(L, s.crc);
    lua_pushstring(L, s.text);
    return 2;
}

int push_checksums(lua_State* L, const Sums& s) {
    push_int(L, s.checksum1);
    push_int(L, s.checksum2);
    return 2;
}

// The file's or the text's sums, only those that `crc` asks for.
Sums file_sums(lua_State* L, bool crc) {
    // `crc` splits the four outputs into two pairs: true passes places for the CRC and its text
    // and null for both checksums, false the reverse. The pair not asked for stays zero, so the
    // result must go to the push function that matches the flag.
    Sums s;
    tdn_utils_calc_file_crc32_and_checksum(arg_string(L, 1), arg_string(L, 2), crc ? &s.crc : nullptr,
                                           crc ? s.text : nullptr, crc ? nullptr : &s.checksum1,
                                           crc ? nullptr : &s.checksum2);
    return s;
}

Sums buffer_sums(lua_State* L, bool crc, const char* entry) {
    Sums s;
    const u64 size = arg_count(L, 2);
    // Returned before the range is opened, with one trace under the entry's name and all sums
    // zero.
    if (size == 0) {
        TDN_FAIL_AS(entry, "no bytes to sum");
        return s;
    }
    with_data_range(L, 1, 0, size, entry, [&](u8* bytes) {
        tdn_utils_calc_buffer_crc32_and_checksum(bytes, size, crc ? &s.crc : nullptr, crc ? s.text : nullptr,
                                                 crc ? nullptr : &s.checksum1, crc ? nullptr : &s.checksum2);
    });
    return s;
}

Sums text_sums(lua_State* L, bool crc) {
    Sums s;
    // Without a text the export is not called and the zero sums are returned.
    if (const char* text = arg_string(L, 1))
        tdn_utils_calc_crc32_and_checksum(text, crc ? &s.crc : nullptr, crc ? s.text : nullptr,
                                          crc ? nullptr : &s.checksum1, crc ? nullptr : &s.checksum2);
    return s;
}

}  // namespace

// The two numbers are the raw digest's bytes and the text area's bytes, and both must fit what the
// export writes. SHA-1 has 20 bytes, or 40 hex digits, well inside 128.
int file_sha1(lua_State* L) { return file_digest<tdn_utils_calc_file_sha1, 20, 128>(L); }
int buffer_sha1(lua_State* L) {
    return buffer_digest<tdn_utils_calc_buffer_sha1, 20, 128, "td_utils.buffer_sha1">(L);
}
int sha1(lua_State* L) { return text_digest<tdn_utils_calc_sha1, 20, 128>(L); }
// The v0 entries call the exports without a suffix, while file_sha256, buffer_sha256 and sha256
// below call the _v3 ones. The script name therefore does not match the export name, and
// exchanging the two would change what existing scripts get.
int file_sha256_v0(lua_State* L) { return file_digest<tdn_utils_calc_file_sha256, 32, 128>(L); }
int buffer_sha256_v0(lua_State* L) {
    return buffer_digest<tdn_utils_calc_buffer_sha256, 32, 128, "td_utils.buffer_sha256_v0">(L);
}
int sha256_v0(lua_State* L) { return text_digest<tdn_utils_calc_sha256, 32, 128>(L); }
int file_sha256(lua_State* L) { return file_digest<tdn_utils_calc_file_sha256_v3, 32, 128>(L); }
int buffer_sha256(lua_State* L) {
    return buffer_digest<tdn_utils_calc_buffer_sha256_v3, 32, 128, "td_utils.buffer_sha256">(L);
}
int sha256(lua_State* L) { return text_digest<tdn_utils_calc_sha256_v3, 32, 128>(L); }
// A SHA-512 has 64 bytes; in hex that is 128 digits, and with a terminator 129 bytes, one more
// than the 128-byte area of the shorter digests. Hence 256.
int file_sha512(lua_State* L) { return file_digest<tdn_utils_calc_file_sha512_v3, 64, 256>(L); }
int buffer_sha512(lua_State* L) {
    return buffer_digest<tdn_utils_calc_buffer_sha512_v3, 64, 256, "td_utils.buffer_sha512">(L);
}
int sha512(lua_State* L) { return text_digest<tdn_utils_calc_sha512_v3, 64, 256>(L); }
// A digest size of 0 makes digest_area() null, so the MD5 exports are given the text area alone.
int file_md5(lua_State* L) { return file_digest<tdn_utils_calc_file_md5, 0, 64>(L); }
int buffer_md5(lua_State* L) {
    return buffer_digest<tdn_utils_calc_buffer_md5, 0, 64, "td_utils.buffer_md5">(L);
}
int md5(lua_State* L) { return text_digest<tdn_utils_calc_md5, 0, 64>(L); }

// From here on the flag and the push function go together: true with push_crc, false with
// push_checksums. A mixed pair would push zeros.
int file_crc32(lua_State* L) { return push_crc(L, file_sums(L, true)); }
int buffer_crc32(lua_State* L) { return push_crc(L, buffer_sums(L, true, "td_utils.buffer_crc32")); }
int crc32(lua_State* L) { return push_crc(L, text_sums(L, true)); }
int file_checksum(lua_State* L) { return push_checksums(L, file_sums(L, false)); }
int buffer_checksum(lua_State* L) {
    return push_checksums(L, buffer_sums(L, false, "td_utils.buffer_checksum"));
}
int checksum(lua_State* L) { return push_checksums(L, text_sums(L, false)); }

int hash_end(lua_State* L) {
    push_int(L, static_cast<i64>(tdn_utils_hash_end()));
    return 1;
}

}  // namespace tdn::lua_data
