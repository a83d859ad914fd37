#pragma once
// Data buffers: raw blocks of bytes that the host and scripts create, fill, read and hand to other
// operations by their address. The engine lists every buffer it made until it is killed or the
// engine stops.
//
// Every function that takes a buffer answers false (null for the creators) for a null buffer. The
// fixed-width readers and writers, the copy and the string functions are unchecked fast paths: the
// offsets are not compared with the buffer's size (the signatures carry none), keeping them within
// the buffer is the caller's duty, and a reader's out-pointer must be valid. The script entries of
// td_utils check every range against the live buffers.

#include "tdn/export.h"

// A plain buffer of that many zero bytes; null for a size of 0 and for one above the data-size
// limit (256 MiB unless the host raised it), which is refused before anything is allocated.
TDN_API unsigned char* tdn_utils_buffer_create(unsigned long long size);
// The whole file; the byte count through `size` when not null (0 on failure).
TDN_API unsigned char* tdn_utils_file_buffer_create(const char* file_name, unsigned long long* size);
// An entry looked up as the demo's files are (memory zips, the zip file, the demo's archives); the
// byte count through `size` when not null (0 on failure). An empty entry fails.
TDN_API unsigned char* tdn_utils_zip_buffer_create(const char* zip_file_name, const char* file_name,
                                                   unsigned long long* size);
// One operation under three names: releases the listed buffer of that address by the way it was
// made. True for any non-null address; an address that no buffer holds is ignored.
TDN_API bool tdn_utils_buffer_kill(unsigned char* buffer);
TDN_API bool tdn_utils_file_buffer_kill(unsigned char* buffer);
TDN_API bool tdn_utils_zip_buffer_kill(unsigned char* buffer);
// Moves count bytes; the ranges may overlap.
TDN_API bool tdn_utils_buffer_copy(unsigned char* source, unsigned long long source_offset,
                                   unsigned char* destination, unsigned long long destination_offset,
                                   unsigned long long count);
TDN_API bool tdn_utils_buffer_read_byte(unsigned char* buffer, unsigned long long offset,
                                        unsigned char* value);
TDN_API bool tdn_utils_buffer_write_byte(unsigned char* buffer, unsigned long long offset,
                                         unsigned char value);
// Four bytes, little-endian, at any alignment.
TDN_API bool tdn_utils_buffer_read_u32(unsigned char* buffer, unsigned long long offset, unsigned int* value);
TDN_API bool tdn_utils_buffer_write_u32(unsigned char* buffer, unsigned long long offset, unsigned int value);
// 32-bit floats at offset, offset + 4 ...: one, or the first 2, 3 or 4 elements of the array.
TDN_API bool tdn_utils_buffer_read_1f(unsigned char* buffer, unsigned long long offset, float* value);
TDN_API bool tdn_utils_buffer_write_1f(unsigned char* buffer, unsigned long long offset, float value);
TDN_API bool tdn_utils_buffer_read_2f(unsigned char* buffer, unsigned long long offset, float* values);
TDN_API bool tdn_utils_buffer_read_3f(unsigned char* buffer, unsigned long long offset, float* values);
TDN_API bool tdn_utils_buffer_read_4f(unsigned char* buffer, unsigned long long offset, float* values);
TDN_API bool tdn_utils_buffer_write_2f(unsigned char* buffer, unsigned long long offset, float* values);
TDN_API bool tdn_utils_buffer_write_3f(unsigned char* buffer, unsigned long long offset, float* values);
TDN_API bool tdn_utils_buffer_write_4f(unsigned char* buffer, unsigned long long offset, float* values);
// The first min(length of the text, maximum) characters at the offset, without a terminator; how
// many through `count` when not null. False for a null text.
TDN_API bool tdn_utils_buffer_write_string(unsigned char* buffer, unsigned long long offset, const char* text,
                                           unsigned long long maximum, unsigned long long* count);
// n is the length of the zero-terminated text at the offset. A null `text` asks for n alone (through
// `count`). Otherwise min(n, maximum) characters and a terminator are written: `text` holds
// maximum + 1 bytes. The count receives the characters copied.
TDN_API bool tdn_utils_buffer_read_string(unsigned char* buffer, unsigned long long offset, char* text,
                                          unsigned long long maximum, unsigned long long* count);
// A line runs from the offset to the first line feed or to `size`. The step (when not null) is its
// length plus 1, so that the next line starts at offset + step. False when offset is not below size.
TDN_API bool tdn_utils_buffer_read_line_len(unsigned char* buffer, unsigned long long size,
                                            unsigned long long offset, unsigned long long* step);
// The line without its line feed, and a terminator, into `text`, which holds step bytes (the step
// that tdn_utils_buffer_read_line_len gives). False for a null text or an offset not below size.
TDN_API bool tdn_utils_buffer_read_line(unsigned char* buffer, unsigned long long size,
                                        unsigned long long offset, char* text);
// The bytes as the file's whole content; a failed write leaves an existing file as it was.
TDN_API bool tdn_utils_buffer_to_file(unsigned char* buffer, unsigned long long size, const char* file_name);
// The entry, looked up as tdn_utils_zip_buffer_create looks, written to the output file.
TDN_API bool tdn_utils_zip_to_file(const char* zip_file_name, const char* file_name,
                                   const char* output_file_name);
