#pragma once
// Conversions between the core library's math types and glm's, for the sources that compute.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "tdc/math.h"

namespace tdc::detail {

inline glm::vec3 to_glm(const vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 xyz_to_glm(const vec4& v) { return {v.x, v.y, v.z}; }
// glm's quaternion constructor takes w first.
inline glm::quat to_glm(const quat& q) { return {q.w, q.x, q.y, q.z}; }
inline glm::mat4 to_glm(const mat4& m) { return glm::make_mat4(m.m); }

inline quat from_glm(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline mat4 from_glm(const glm::mat4& g) { return mat4(glm::value_ptr(g)); }

}  // namespace tdc::detail
