// A slice of the quaternion Julia set q -> q * q + mu, one work item per pixel. The pixel (x, y)
// is the 4D point camera_position + (x + 0.5 - width / 2, y + 0.5 - height / 2, 0, 0) * epsilon;
// its colour is light.xyz * n / iterations for the n iterations before |q|^2 exceeds 4.
#pragma OPENCL FP_CONTRACT OFF

__kernel void julia4d(__global uchar4* out, int width, int height, float4 mu, float4 camera_position,
                      float4 light, float epsilon, int iterations) {
    const int x = get_global_id(0), y = get_global_id(1);
    if (x >= width || y >= height) return;
    float4 q = camera_position;
    q.x += ((float)x + 0.5f - 0.5f * (float)width) * epsilon;
    q.y += ((float)y + 0.5f - 0.5f * (float)height) * epsilon;
    int n = 0;
    while (n < iterations) {
        const float a = q.x * q.x - q.y * q.y - q.z * q.z - q.w * q.w;
        const float b = 2.0f * q.x * q.y;
        const float c = 2.0f * q.x * q.z;
        const float d = 2.0f * q.x * q.w;
        q = (float4)(a, b, c, d) + mu;
        if (q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w > 4.0f) break;
        ++n;
    }
    const float t = iterations > 0 ? (float)n / (float)iterations : 0.0f;
    const float3 rgb = clamp(light.xyz * t, 0.0f, 1.0f) * 255.0f;
    out[y * width + x] = (uchar4)(convert_uchar_sat_rte(rgb.x), convert_uchar_sat_rte(rgb.y),
                                  convert_uchar_sat_rte(rgb.z), 255);
}
