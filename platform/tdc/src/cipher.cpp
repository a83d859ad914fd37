/*
 * Scrambles a buffer in place by XORing each byte with a repeating key and rotating the result
 * left by an amount taken from key byte and position.
 */
#include "tdc/cipher.h"

namespace tdc::utils {

namespace {

// 1 to 7 bits, so that no position keeps its byte's bit order.
unsigned rotation(u8 key_byte, u64 position) { return static_cast<unsigned>((key_byte + position) % 7) + 1; }

u8 rotl(u8 v, unsigned n) { return static_cast<u8>((v << n) | (v >> (8 - n))); }
u8 rotr(u8 v, unsigned n) { return static_cast<u8>((v >> n) | (v << (8 - n))); }

}  // namespace

void cypher_buffer_xor_rot(u8* bytes, u64 size, const u8* key, u32 key_length) {
    if (!bytes || !key || key_length == 0) return;
    for (u64 i = 0; i < size; ++i) {
        const u8 k = key[i % key_length];
        // Key byte 5 at position 0 rotates by 6: 0x41 becomes 0x44, then 0x11.
        bytes[i] = rotl(static_cast<u8>(bytes[i] ^ k), rotation(k, i));
    }
}

void decypher_buffer_xor_rot(u8* bytes, u64 size, const u8* key, u32 key_length) {
    if (!bytes || !key || key_length == 0) return;
    for (u64 i = 0; i < size; ++i) {
        const u8 k = key[i % key_length];
        // Undoes the steps in reverse order, rotation first.
        bytes[i] = static_cast<u8>(rotr(bytes[i], rotation(k, i)) ^ k);
    }
}

}  // namespace tdc::utils
