#pragma once
// The td_utils entries of data buffers, files, ini files, memory zips and digests whose work is
// more than one exported call (rows of api/utils/lua_utils.cpp). Every (buffer, offset, width) a
// script gives is checked against the live data buffers, or a full userdata's block, before any
// byte is touched (scripting/lua/data_range.h); a refused range answers the entry's zero results
// with one trace under its name.

#include <lua.hpp>

namespace tdn::lua_data {

// Data buffers.
int buffer_kill(lua_State* L);
int buffer_copy(lua_State* L);
int buffer_read_byte(lua_State* L);
int buffer_write_byte(lua_State* L);
int buffer_read_u32(lua_State* L);
int buffer_write_u32(lua_State* L);
int buffer_read_1f(lua_State* L);
int buffer_read_2f(lua_State* L);
int buffer_read_3f(lua_State* L);
int buffer_read_4f(lua_State* L);
int buffer_write_1f(lua_State* L);
int buffer_write_2f(lua_State* L);
int buffer_write_3f(lua_State* L);
int buffer_write_4f(lua_State* L);
int buffer_write_string(lua_State* L);
int buffer_read_string(lua_State* L);
int buffer_read_line(lua_State* L);
int buffer_to_file(lua_State* L);
// Runs the buffer's bytes as a Lua chunk; they are copied out first, so the chunk may kill it.
int execute_from_buffer(lua_State* L);

// Files, ini files, memory zips, the cipher and paths.
int file_read(lua_State* L);
int file_write(lua_State* L);
int ini_file_read(lua_State* L);
int memory_zip_open(lua_State* L);
int zip_set_decypher_key(lua_State* L);
int cypher_file(lua_State* L);
int decypher_file(lua_State* L);
int extract_filename_from_path(lua_State* L);

// Digests of files, buffers and texts.
int file_sha1(lua_State* L);
int buffer_sha1(lua_State* L);
int sha1(lua_State* L);
int file_sha256_v0(lua_State* L);
int buffer_sha256_v0(lua_State* L);
int sha256_v0(lua_State* L);
int file_sha256(lua_State* L);
int buffer_sha256(lua_State* L);
int sha256(lua_State* L);
int file_sha512(lua_State* L);
int buffer_sha512(lua_State* L);
int sha512(lua_State* L);
int file_md5(lua_State* L);
int buffer_md5(lua_State* L);
int md5(lua_State* L);
int file_crc32(lua_State* L);
int buffer_crc32(lua_State* L);
int crc32(lua_State* L);
int file_checksum(lua_State* L);
int buffer_checksum(lua_State* L);
int checksum(lua_State* L);
int hash_end(lua_State* L);

// The version check and downloads.
int check_tordane_new_version(lua_State* L);
int check_for_new_version(lua_State* L);
int check_for_new_version_v2(lua_State* L);
int check_for_new_version_v3(lua_State* L);
int curl_download_file_v1(lua_State* L);
int curl_download_file_in_buffer(lua_State* L);
int curl_free_buffer(lua_State* L);
int curl_get_file_time_and_size(lua_State* L);
int curl_get_data_v1(lua_State* L);

}  // namespace tdn::lua_data
