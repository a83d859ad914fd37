/*
 * Makes small test clips with the ffmpeg tool and reads back what they contain. make_clip builds
 * one shell command, runs it, then fills the Clip from ffprobe's answers, so tests compare against
 * the finished file and not the requested values. raw_frames decodes such a clip into plain pixel
 * bytes for comparison. Failed ffmpeg commands are reported as test failures, but the functions
 * still return. Paths are put in single quotes, so they must not contain one.
 */
#include "video_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace video_test {

// 0 means success. On POSIX other values are wait statuses, so an exit code of 1 comes back as
// 256.
int run(const std::string& command) { return std::system(command.c_str()); }

std::string output_of(const std::string& command) {
    std::string out;
    // A command that cannot be started gives an empty string.
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        pclose(p);
    }
    return out;
}

namespace {

// ffprobe prints bare values, one per line; only the line ends after the last are removed.
std::string probe(const std::string& path, const char* stream, const char* entries) {
    std::string text = output_of(std::string(TDN_FFPROBE) + " -v error -select_streams " + stream +
                                 " -show_entries " + entries + " -of default=nw=1:nk=1 '" + path + "'");
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

}  // namespace

Clip make_clip(const std::filesystem::path& dir, const std::string& name, bool with_sound, int width,
               int height, double seconds) {
    Clip c;
    c.path = (dir / name).string();
    std::ostringstream cmd;
    cmd << TDN_FFMPEG << " -v error -y -f lavfi -i testsrc=size=" << width << "x" << height
        << ":rate=10:duration=" << seconds;
    if (with_sound) cmd << " -f lavfi -i sine=frequency=440:sample_rate=44100:duration=" << seconds;
    cmd << " -c:v mpeg4 -q:v 2 -pix_fmt yuv420p";
    if (with_sound) cmd << " -c:a aac -ac 1";
    cmd << " '" << c.path << "'";
    EXPECT_EQ(run(cmd.str()), 0) << cmd.str();
    const std::string size = probe(c.path, "v:0", "stream=width,height");
    // Width and height arrive on two lines, such as 64 and 48.
    std::sscanf(size.c_str(), "%d\n%d", &c.width, &c.height);
    c.frames = std::atoi(probe(c.path, "v:0", "stream=nb_frames").c_str());
    c.video_codec = probe(c.path, "v:0", "stream=codec_name");
    if (with_sound) c.audio_codec = probe(c.path, "a:0", "stream=codec_name");
    // Seconds become whole milliseconds, cut and not rounded.
    c.duration_ms = static_cast<int>(std::atof(probe(c.path, "v:0", "format=duration").c_str()) * 1000.0);
    return c;
}

std::vector<unsigned char> raw_frames(const Clip& clip, const char* pix_fmt) {
    const std::string out = clip.path + "." + pix_fmt + ".raw";
    EXPECT_EQ(run(std::string(TDN_FFMPEG) + " -v error -y -i '" + clip.path + "' -f rawvideo -pix_fmt " +
                  pix_fmt + " '" + out + "'"),
              0);
    std::ifstream in(out, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace video_test
