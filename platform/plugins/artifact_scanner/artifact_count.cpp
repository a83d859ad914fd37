// The counting rule of the artifact scanner.

#include "artifact_count.h"

#include <cmath>

namespace artifact_scanner {

namespace {

bool differs(const float* a, const float* b, bool every_channel) {
    int over = 0;
    // Each comparison adds 0 or 1, so over counts the channels beyond the threshold. A count of 2
    // passes in the any-channel mode and fails in the every-channel mode.
    for (int c = 0; c < 3; ++c) over += std::fabs(a[c] - b[c]) > kArtifactThreshold;
    return every_channel ? over == 3 : over > 0;
}

}  // namespace

int count_artifacts(const std::vector<float>& rgba, size_t width, size_t height, bool every_channel) {
    // A buffer too short for the stated size counts as 0 instead of being read past its end.
    if (rgba.size() < width * height * 4) return 0;
    int count = 0;
    for (size_t y = 0; y < height; ++y)
        for (size_t x = 0; x < width; ++x) {
            const float* p = &rgba[(y * width + x) * 4];
            // This comes before the border test, so a non-finite pixel on the border counts too.
            if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) {
                ++count;
                continue;
            }
            if (x == 0 || y == 0 || x + 1 == width || y + 1 == height) continue;
            bool artifact = true;
            for (int dy = -1; dy <= 1 && artifact; ++dy)
                for (int dx = -1; dx <= 1 && artifact; ++dx) {
                    if (dx == 0 && dy == 0) continue;
                    // An offset of -1 wraps in size_t arithmetic and still lands on the row or
                    // column before.
                    const float* q = &rgba[((y + dy) * width + (x + dx)) * 4];
                    artifact = differs(p, q, every_channel);
                }
            count += artifact;
        }
    return count;
}

}  // namespace artifact_scanner
