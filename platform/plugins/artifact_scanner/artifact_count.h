#pragma once
// The artifact scanner's counting rule, on an image of RGBA floats (rows from the top; bytes read
// as 0 to 1). A pixel is an artifact when:
// - any of its red, green and blue values is NaN or infinite (only float targets hold those), or
// - it has all eight neighbours (border pixels have not) and differs from each of them by more
//   than kArtifactThreshold: in every one of red, green and blue when `every_channel` is set, in
//   any one of them when it is not. Alpha is not read.

#include <cstddef>
#include <vector>

namespace artifact_scanner {

// 48 of 255 in bytes.
inline constexpr float kArtifactThreshold = 48.0f / 255.0f;

int count_artifacts(const std::vector<float>& rgba, size_t width, size_t height, bool every_channel);

}  // namespace artifact_scanner
