#pragma once
// Whole files, ini files, the hexadecimal dump of a file and files enciphered with the utilities'
// byte cipher. Every file is read and written through the engine's file layer: a directory, a pipe
// or a device is refused with its reason, and so is a file past the data-size limit (256 MiB unless
// the host raised it). Writes replace a file whole, so a failed one leaves it as it was. Sizes are
// 64-bit throughout. Failures answer false (null, 0) with a trace saying what was wrong.

#include "tdn/export.h"

// The file's bytes followed by a zero byte (not counted); the count through `size` when not null.
// Free with tdn_utils_file_free_buffer.
TDN_API unsigned char* tdn_utils_file_read(const char* file_name, unsigned long long* size);
TDN_API void tdn_utils_file_free_buffer(unsigned char* buffer);
// The bytes as the file's whole content; null bytes only with a count of 0 (an empty file).
TDN_API bool tdn_utils_file_write(const char* file_name, unsigned char* bytes, unsigned long long count);
// With a null or empty zip name, the regular file on disk; otherwise the entry of that zip file (an
// entry that is missing or empty gives 0 even when the disk has a file of that name).
TDN_API unsigned long long tdn_utils_file_size(const char* zip_file_name, const char* file_name);
TDN_API bool tdn_utils_file_check(const char* zip_file_name, const char* file_name);
// An empty file; an existing one is emptied.
TDN_API bool tdn_utils_file_create(const char* file_name);
// The key's value, or the fallback text when the section or key is missing, into `out`: at most
// capacity - 1 characters and a terminator (`capacity` is the area's size in bytes). True only when
// the key was found.
TDN_API bool tdn_utils_ini_file_read(const char* file_name, const char* section, const char* key,
                                     const char* fallback, char* out, unsigned long long capacity);
// Sets the key; every other line stays, a missing section or key is added, a missing file created.
TDN_API bool tdn_utils_ini_file_write(const char* file_name, const char* section, const char* key,
                                      const char* value);
// Keeps the key of the byte cipher in the zip layer (a null key or a length of 0 clears it). It is
// only kept: no read applies it, and entries enciphered by the zip container are refused.
TDN_API bool tdn_utils_zip_set_decypher_key(unsigned char* key, unsigned int length);
// The input file enciphered (deciphered) with the key into the output file; a missing key or one
// of 0 bytes is refused, so that no plain copy goes out as if enciphered. The cipher hides bytes
// from a casual look; it is no protection.
TDN_API bool tdn_utils_cypher_file(const char* input_file_name, const char* output_file_name,
                                   unsigned char* key, unsigned int key_length);
TDN_API bool tdn_utils_decypher_file(const char* input_file_name, const char* output_file_name,
                                     unsigned char* key, unsigned int key_length);
// The text dump: a line feed, "<n> BYTES", a line feed, then the bytes as upper-case hexadecimal
// pairs, 15 bytes to a line, each full line ending with a line feed.
TDN_API bool tdn_utils_convert_file_to_bin(const char* input_file_name, const char* output_file_name);
