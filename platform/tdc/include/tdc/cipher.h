#pragma once
// The utilities' byte cipher: each byte is combined with the key byte at its position (the key
// repeats) and rotated by an amount that the key byte and the position choose. It hides the bytes
// of demo files from a casual look; it does not protect them, and the key is whatever the caller
// holds. Neither function keeps the key.

#include "tdc/types.h"

namespace tdc::utils {

// In place. A null buffer or key, or a size or key length of 0, leaves the bytes as they are.
void cypher_buffer_xor_rot(u8* bytes, u64 size, const u8* key, u32 key_length);
// The inverse of cypher_buffer_xor_rot with the same key.
void decypher_buffer_xor_rot(u8* bytes, u64 size, const u8* key, u32 key_length);

}  // namespace tdc::utils
