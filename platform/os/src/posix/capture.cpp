// Capture devices through the kernel's video interface: the capture devices among /dev/video* in
// name order, memory-mapped streaming of YUYV or RGB24 frames.

#include "os/capture.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace os {

namespace {

// The conversion overshoots at both ends of the range, and a plain cast would wrap instead of
// saturating.
std::uint8_t clamp_byte(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

// BT.601 limited range.
void yuv_to_rgba(int y, int u, int v, std::uint8_t* out) {
    // The factors are scaled by 256; adding 128 before the shift by 8 rounds to nearest. With u =
    // v = 128, y = 16 gives 128 >> 8 = 0 (black) and y = 235 gives (298 * 219 + 128) >> 8 = 255
    // (white).
    const int c = 298 * (y - 16), d = u - 128, e = v - 128;
    out[0] = clamp_byte((c + 409 * e + 128) >> 8);
    out[1] = clamp_byte((c - 100 * d - 208 * e + 128) >> 8);
    out[2] = clamp_byte((c + 516 * d + 128) >> 8);
    out[3] = 255;
}

// A signal can interrupt a request before it completes, so EINTR repeats it and callers see only
// real failures.
int xioctl(int fd, unsigned long request, void* arg) {
    int r;
    do r = ::ioctl(fd, request, arg);
    while (r == -1 && errno == EINTR);
    return r;
}

// One driver buffer mapped into the process. MAP_FAILED, not null, marks an entry without a
// mapping, so a partly filled list can still be released entry by entry.
struct Mapped {
    void* start = MAP_FAILED;
    size_t length = 0;
};

// Owns the descriptor and the mapped buffers of a running stream. An fd_ of -1 means stopped,
// after which grab fails at once.
class V4l2Device : public CaptureDevice {
public:
    V4l2Device(int fd, CaptureFormat format, std::uint32_t width, std::uint32_t height, std::uint32_t stride,
               std::vector<Mapped> buffers)
        : fd_(fd),
          format_(format),
          width_(width),
          height_(height),
          stride_(stride),
          buffers_(std::move(buffers)) {}
    ~V4l2Device() override { stop(); }
    bool grab(int timeout_ms, std::vector<std::uint8_t>* rgba, std::uint32_t* width,
              std::uint32_t* height) override {
        if (fd_ < 0) return false;
        pollfd p{fd_, POLLIN, 0};
        // The descriptor is non-blocking, so this poll is where the time limit is spent. Zero
        // (time-out) and -1 (error, a signal included) both count as no frame.
        if (::poll(&p, 1, timeout_ms) <= 0) return false;
        v4l2_buffer b{};
        b.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        b.memory = V4L2_MEMORY_MMAP;
        if (xioctl(fd_, VIDIOC_DQBUF, &b) < 0 || b.index >= buffers_.size()) return false;
        // The pixels are copied out while the buffer is dequeued, since the driver may fill it
        // again once it is queued. A driver that reports no byte count gets the whole buffer's
        // length.
        const bool ok = capture_to_rgba8(format_, static_cast<const std::uint8_t*>(buffers_[b.index].start),
                                         b.bytesused ? b.bytesused : buffers_[b.index].length, width_,
                                         height_, stride_, rgba);
        // The buffer goes back even when the conversion failed; otherwise each bad frame would
        // leave the driver one buffer fewer until none was left to fill.
        xioctl(fd_, VIDIOC_QBUF, &b);
        if (ok) {
            *width = width_;
            *height = height_;
        }
        return ok;
    }
    // May be called more than once: the first call sets fd_ to -1, and later ones, the
    // destructor's included, return at once.
    void stop() override {
        if (fd_ < 0) return;
        v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        // Streaming ends before the unmapping, so that the driver has let go of the queued buffers
        // by then.
        xioctl(fd_, VIDIOC_STREAMOFF, &type);
        for (Mapped& m : buffers_)
            if (m.start != MAP_FAILED) ::munmap(m.start, m.length);
        buffers_.clear();
        ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
    CaptureFormat format_;
    std::uint32_t width_, height_, stride_;
    std::vector<Mapped> buffers_;
};

bool is_capture_device(int fd, std::string* name) {
    v4l2_capability cap{};
    if (xioctl(fd, VIDIOC_QUERYCAP, &cap) < 0) return false;
    // One piece of hardware can offer several nodes. `capabilities` covers all of them, while
    // `device_caps`, when the flag says it is filled in, describes just the node that was opened.
    const std::uint32_t caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
    if (!(caps & V4L2_CAP_VIDEO_CAPTURE) || !(caps & V4L2_CAP_STREAMING)) return false;
    if (name) *name = reinterpret_cast<const char*>(cap.card);
    return true;
}

// The capture devices' paths in name order.
std::vector<std::string> capture_paths(std::vector<std::string>* names) {
    std::vector<std::string> candidates;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/dev", ec)) {
        const std::string file = e.path().filename().string();
        if (file.rfind("video", 0) == 0) candidates.push_back(e.path().string());
    }
    // Directory order is arbitrary, so sorting gives stable indexes. The order is by text: video10
    // comes before video2.
    std::sort(candidates.begin(), candidates.end());
    std::vector<std::string> paths;
    for (const std::string& path : candidates) {
        const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        std::string name;
        if (is_capture_device(fd, &name)) {
            paths.push_back(path);
            // Pushed together with the path, so that a name's position is the index that open()
            // takes.
            if (names) names->push_back(name);
        }
        ::close(fd);
    }
    return paths;
}

class V4l2Source : public CaptureSource {
public:
    std::vector<std::string> devices() override {
        std::vector<std::string> names;
        capture_paths(&names);
        return names;
    }
    std::unique_ptr<CaptureDevice> open(std::size_t index, int width, int height,
                                        std::string* error) override;
};

std::unique_ptr<CaptureDevice> V4l2Source::open(std::size_t index, int width, int height,
                                                std::string* error) {
    // Closes the descriptor if there is one, sets the error and gives the null result. It serves
    // only until the device object below takes over the descriptor.
    auto fail = [&](const std::string& why, int fd) -> std::unique_ptr<CaptureDevice> {
        if (fd >= 0) ::close(fd);
        *error = why;
        return nullptr;
    };
    // The list is built anew here, so an index from devices() names the same device only while the
    // set of devices is unchanged.
    const std::vector<std::string> paths = capture_paths(nullptr);
    if (index >= paths.size()) return fail("no such capture device", -1);
    const int fd = ::open(paths[index].c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail(paths[index] + ": " + std::strerror(errno), -1);
    v4l2_format f{};
    f.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    // Starting from the current format means a width or height of zero or less keeps the device's
    // own value.
    if (xioctl(fd, VIDIOC_G_FMT, &f) < 0) return fail("the device's format cannot be read", fd);
    if (width > 0) f.fmt.pix.width = static_cast<std::uint32_t>(width);
    if (height > 0) f.fmt.pix.height = static_cast<std::uint32_t>(height);
    CaptureFormat format = CaptureFormat::yuyv;
    bool set = false;
    for (std::uint32_t fourcc : {V4L2_PIX_FMT_YUYV, V4L2_PIX_FMT_RGB24}) {
        v4l2_format want = f;
        want.fmt.pix.pixelformat = fourcc;
        want.fmt.pix.field = V4L2_FIELD_ANY;
        // A driver may accept the request yet substitute another pixel format, so success alone is
        // not enough. It may also adjust the size and the row length, which is why the answer in
        // `want` replaces `f` and the device is built from it.
        if (xioctl(fd, VIDIOC_S_FMT, &want) == 0 && want.fmt.pix.pixelformat == fourcc) {
            f = want;
            format = fourcc == V4L2_PIX_FMT_YUYV ? CaptureFormat::yuyv : CaptureFormat::rgb24;
            set = true;
            break;
        }
    }
    if (!set) return fail("the device offers neither YUYV nor RGB24 frames", fd);
    v4l2_requestbuffers req{};
    req.count = 4;
    req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    req.memory = V4L2_MEMORY_MMAP;
    // The driver may grant a different number of buffers than the four asked for and writes it
    // back into `count`, which sizes the list below.
    if (xioctl(fd, VIDIOC_REQBUFS, &req) < 0 || req.count < 1) return fail("no streaming buffers", fd);
    std::vector<Mapped> buffers(req.count);
    for (std::uint32_t i = 0; i < req.count; ++i) {
        v4l2_buffer b{};
        b.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        b.memory = V4L2_MEMORY_MMAP;
        b.index = i;
        if (xioctl(fd, VIDIOC_QUERYBUF, &b) < 0) break;
        buffers[i].length = b.length;
        buffers[i].start = ::mmap(nullptr, b.length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, b.m.offset);
        // Each buffer is queued as soon as it is mapped, because the stream needs queued buffers
        // to fill. A break leaves the later entries at MAP_FAILED, which the check after the loop
        // notices.
        if (buffers[i].start == MAP_FAILED || xioctl(fd, VIDIOC_QBUF, &b) < 0) break;
    }
    const bool mapped =
        std::all_of(buffers.begin(), buffers.end(), [](const Mapped& m) { return m.start != MAP_FAILED; });
    // The device owns the descriptor and the mappings from here on, whatever happens next.
    auto device = std::make_unique<V4l2Device>(fd, format, f.fmt.pix.width, f.fmt.pix.height,
                                               f.fmt.pix.bytesperline, std::move(buffers));
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (!mapped || xioctl(fd, VIDIOC_STREAMON, &type) < 0) {
        *error = "streaming does not start";
        return nullptr;  // the device closes what it holds
    }
    return device;
}

std::atomic<CaptureSource*> g_installed{nullptr};

}  // namespace

// Converts one frame to tightly packed RGBA with alpha 255. The checks come before the resize, so
// a refused frame leaves `rgba` as it was.
bool capture_to_rgba8(CaptureFormat format, const std::uint8_t* frame, std::size_t size, std::uint32_t width,
                      std::uint32_t height, std::uint32_t stride, std::vector<std::uint8_t>* rgba) {
    const std::uint32_t row_bytes = format == CaptureFormat::yuyv ? width * 2 : width * 3;
    // YUYV stores pixels in pairs that share their colour, so an odd width has no complete last
    // pair.
    if (!frame || !width || !height || (format == CaptureFormat::yuyv && width % 2)) return false;
    // A stride of 0, or one shorter than a row, is taken as rows without padding.
    if (stride < row_bytes) stride = row_bytes;
    // The last row needs no padding after it: for YUYV, 4 by 2 pixels with a stride of 16 need 16
    // * 1 + 8 = 24 bytes, not 32.
    if (size < static_cast<std::size_t>(stride) * (height - 1) + row_bytes) return false;
    rgba->resize(static_cast<std::size_t>(width) * height * 4);
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t* in = frame + static_cast<std::size_t>(stride) * y;
        std::uint8_t* out = rgba->data() + static_cast<std::size_t>(width) * 4 * y;
        if (format == CaptureFormat::yuyv) {
            for (std::uint32_t x = 0; x < width; x += 2, in += 4, out += 8) {
                // Four bytes hold Y0 U Y1 V: two brightness values, in[0] and in[2], with one
                // shared pair of colour values.
                yuv_to_rgba(in[0], in[1], in[3], out);
                yuv_to_rgba(in[2], in[1], in[3], out + 4);
            }
        } else {
            for (std::uint32_t x = 0; x < width; ++x, in += 3, out += 4) {
                out[0] = in[0];
                out[1] = in[1];
                out[2] = in[2];
                out[3] = 255;
            }
        }
    }
    return true;
}

CaptureSource& capture_source() {
    if (CaptureSource* s = g_installed.load(std::memory_order_acquire)) return *s;
    static V4l2Source* system = new V4l2Source;  // lives until the process ends
    return *system;
}

// Stores only the pointer, so the source must stay alive while it is installed; null brings the
// system's source back. The release store pairs with the acquire load in capture_source(), so a
// thread that sees the pointer also sees the object fully built.
void set_capture_source(CaptureSource* source) { g_installed.store(source, std::memory_order_release); }

}  // namespace os
