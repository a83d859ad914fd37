#pragma once
// Small maths for the host and plugins: vectors, quaternions (x, y, z, w), 3 x 3 rotation matrices
// (nine floats, row after row), colours and alignments. Null pointers answer false or do nothing,
// with a warning.

#include "tdn/export.h"
#include "tdn/types.h"

// 1 after writing the unit vector; 0 for a null pointer or the zero vector (output untouched).
TDN_API int tdn_utils_math_normalize_vec3(float* in, float* out);
// The distance from a to b; the length of the one given when the other is null; 0 for a null
// output or both vectors null.
TDN_API int tdn_utils_math_length_vec3(float* a, float* b, float* out);
// Radians: about x, then y, then z.
TDN_API void tdn_utils_quat_from_euler_angles(float* out, float x, float y, float z);
TDN_API bool tdn_utils_quat_from_vectors_rotation(float* out, float* from, float* to);
// The rotation turning the object's -z axis toward target - position, with the up vector.
TDN_API bool tdn_utils_quat_from_lookat(float* out, float* position, float* target, float* up);
TDN_API void tdn_utils_math_from_to_rotation(float* const from, float* const to, float (*const mtx)[3]);
TDN_API void tdn_utils_math_quat_from_rotation_matrix3x3(float* const mtx, float* const out);
// "#" optional, then six digits or three; any other length answers false (output untouched).
TDN_API bool tdn_utils_hex_color_to_rgb(const char* text, float* rgb);
// Red in the low byte.
TDN_API unsigned int tdn_utils_pack_rgba(unsigned char r, unsigned char g, unsigned char b, unsigned char a);
TDN_API void tdn_utils_unpack_rgba(unsigned int packed, unsigned char* r, unsigned char* g, unsigned char* b,
                                   unsigned char* a);
// Any non-zero alignment; 0 leaves the value as it is, an align up past the range gives 0.
TDN_API unsigned int tdn_utils_align_up_u32(unsigned int value, unsigned int alignment);
TDN_API unsigned int tdn_utils_align_down_u32(unsigned int value, unsigned int alignment);
TDN_API unsigned long long tdn_utils_align_up_u64(unsigned long long value, unsigned long long alignment);
TDN_API unsigned long long tdn_utils_align_down_u64(unsigned long long value, unsigned long long alignment);
// h, s and v from 0 to 1.
TDN_API void tdn_utils_hsv2rgb(float* hsv, float* rgb);
TDN_API void tdn_utils_rgb2hsv(float* rgb, float* hsv);
TDN_API void tdn_utils_rgb_change_saturation(float* rgb, float saturation);
