// The real plugin file on OpenAL Soft's wave writer: sounds from every source play, advance, pause
// and reach the written file; a generated tone, the spectrum, streamed against decoded sound, and
// a PCM stream, each checked in what was written.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "audio_fixture.h"
#include "audio_real.h"
#include "tdc/sqlite3db.h"

namespace {

using namespace audio_test;

constexpr int kRate = 44100;  // the wave writer's rate in the build's configuration

// True once the instance has played to its end (its handle is refused from then on).
bool ended(int sound, unsigned long long handle) {
    tdn_audio_update();
    bool playing = true;
    return tdn_audio_sound_is_playing(sound, &playing, handle) && !playing;
}

// Plays the sound, checks that its position advances and that a pause holds it, then lets it end.
void play_through(int sound, const char* what) {
    // ASSERT_ macros return from this function only, so after a fatal failure here the calling
    // test goes on with its next sound. The trace adds the source's name to each failure message.
    SCOPED_TRACE(what);
    unsigned long long handle = 0;
    ASSERT_TRUE(tdn_audio_sound_play(sound, &handle));
    unsigned int at = 0;
    // 60 ms shows that the position moves and, with a sound of 300 ms, still leaves up to 240 ms
    // to play after the pause.
    ASSERT_TRUE(wait_for(
        [&] {
            tdn_audio_update();
            return tdn_audio_sound_get_position_ms(sound, &at, handle) && at >= 60;
        },
        5));
    ASSERT_TRUE(tdn_audio_sound_set_paused(sound, true, handle));
    unsigned int held = 0, later = 0;
    ASSERT_TRUE(tdn_audio_sound_get_position_ms(sound, &held, handle));
    // No update runs during this sleep, and the two positions must match exactly, not just
    // roughly.
    sleep_ms(120);
    ASSERT_TRUE(tdn_audio_sound_get_position_ms(sound, &later, handle));
    EXPECT_EQ(later, held);
    // Preset to true, so the expected false can only have been written by the call. The call
    // itself still succeeds, since a paused instance keeps its handle.
    bool playing = true;
    EXPECT_TRUE(tdn_audio_sound_is_playing(sound, &playing, handle));
    EXPECT_FALSE(playing);
    ASSERT_TRUE(tdn_audio_sound_set_paused(sound, false, handle));
    EXPECT_TRUE(wait_for([&] { return ended(sound, handle); }, 10));
    // A finished instance's handle is refused, not taken for another.
    EXPECT_FALSE(tdn_audio_sound_set_volume(sound, 0.5f, handle));
    sleep_ms(150);  // silence between the sounds
}

TEST_F(RealTest, SoundsFromAFileAZipEntryABlobAndABufferPlayAndAreWritten) {
    // The output file is named before load(), and close_output() comes before read_output(). The
    // other tests that read a file back keep the same order.
    const auto out = write_output_to("out.wav");
    load();
    const auto wav = dir / "sine.wav";
    write_sine(wav, kRate, 440, 0.3);
    const std::vector<unsigned char> bytes = file_bytes(wav);
    // Changing into the directory first makes zip store the entry as plain "sine.wav", the name
    // the sound is later asked for. With the full path on the command line the entry would carry
    // the directories too.
    ASSERT_EQ(std::system(("cd '" + dir.string() + "' && " TDN_ZIP " -q sounds.zip sine.wav").c_str()), 0);
    const std::string db_path = (dir / "sounds.db").string();
    tdc::i32 db = 0;
    ASSERT_EQ(tdc::sqlite3db::open_v1(db_path.c_str(), &db), SQLITE_OK);
    ASSERT_NE(db, 0);
    std::string hex;
    // SQLite's X'..' literal needs two digits for each byte, so %02X keeps the leading zero: byte
    // 10 becomes "0A". The array holds the two digits and the terminator.
    for (unsigned char b : bytes) {
        char two[3];
        std::snprintf(two, sizeof two, "%02X", b);
        hex += two;
    }
    ASSERT_EQ(tdc::sqlite3db::prepare(db, "CREATE TABLE s (wav BLOB)"), SQLITE_OK);
    // The results of this step and of the insert aren't checked here. A failure in either shows
    // below, where the SELECT must yield a row.
    tdc::sqlite3db::step(db);
    ASSERT_EQ(tdc::sqlite3db::prepare(db, ("INSERT INTO s VALUES (X'" + hex + "')").c_str()), SQLITE_OK);
    tdc::sqlite3db::step(db);
    ASSERT_EQ(tdc::sqlite3db::prepare(db, "SELECT wav FROM s"), SQLITE_OK);
    ASSERT_EQ(tdc::sqlite3db::step(db), SQLITE_ROW);

    int from_file = 0, from_zip = 0, from_blob = 0, from_buffer = 0;
    // The first sound is given by its bare name and found through the demo directory. The tests
    // below pass 1 as the second argument together with a full path instead.
    ASSERT_TRUE(engine.set_demo_dir((dir.string() + "/").c_str()));
    ASSERT_TRUE(tdn_audio_sound_create("sine.wav", 0, 0, &from_file));
    ASSERT_TRUE(tdn_audio_sound_create_from_zip((dir / "sounds.zip").c_str(), "sine.wav", 0, &from_zip));
    // This reads the blob from the row the SELECT stands on, so it has to come after the step that
    // returned SQLITE_ROW and before the close.
    ASSERT_TRUE(tdn_audio_sound_create_from_sqlite3_blob(db, 0, 0, &from_blob));
    std::vector<unsigned char> mine = bytes;
    ASSERT_TRUE(tdn_audio_sound_create_from_buffer(mine.data(), mine.size(), 1, &from_buffer));
    // The database is closed before anything plays, so the blob's sound must by now hold all it
    // needs. The vector `mine`, in contrast, lives until the test ends.
    tdc::sqlite3db::close(db);
    EXPECT_EQ(mine, bytes) << "the caller's bytes stay as they were";
    for (int s : {from_file, from_zip, from_blob, from_buffer}) {
        unsigned int ms = 0;
        EXPECT_TRUE(tdn_audio_sound_get_duration_ms(s, &ms));
        EXPECT_EQ(ms, 300u);
        // Both start at values other than the expected 0 and 100, so a call that returned true
        // without writing them would be noticed.
        int state = -5;
        unsigned int value = 0;
        EXPECT_TRUE(tdn_audio_sound_get_open_state(s, &state, &value));
        EXPECT_EQ(state, 0);
        EXPECT_EQ(value, 100u);
    }
    play_through(from_file, "file");
    play_through(from_zip, "zip entry");
    play_through(from_blob, "blob");
    play_through(from_buffer, "buffer, streamed");
    close_output();

    const std::string info = command_output(TDN_SNDFILE_INFO " '" + out.string() + "'");
    EXPECT_NE(info.find("Sample Rate : 44100"), std::string::npos) << info;
    EXPECT_NE(info.find("Channels    : 2"), std::string::npos) << info;
    // Four times the sound's 0.3 s, each with a silent pause inside.
    const Output o = read_output(out);
    ASSERT_EQ(o.rate, kRate);
    const std::vector<Span> heard = runs(o.left, kRate / 20);
    size_t sounding = 0;
    // All sounding parts together should come to 4 * 0.3 * 44100 = 52920 samples. The tolerance of
    // 2 % is about 1058 samples, or 24 ms over the four sounds.
    for (const Span& r : runs(o.left, 4)) sounding += r.length();
    EXPECT_EQ(heard.size(), 8u) << "four sounds, each cut in two by its pause";
    EXPECT_NEAR(static_cast<double>(sounding), 4 * 0.3 * kRate, 0.02 * 4 * 0.3 * kRate);
}

// A square wave changes sign twice a period, so 0.4 s at 1000 Hz gives about 800 crossings, and
// 800 / 2 / 0.4 is 1000 again. The tolerance of 10 Hz allows about 8 crossings more or fewer.
TEST_F(RealTest, AGeneratedSquareToneOf1000HzCrossesZero2000TimesASecond) {
    const auto out = write_output_to("square.wav");
    load();
    int tone = 0;
    // Duration, channels, rate, waveform (square), loop, seed; frequency, amplitude.
    ASSERT_TRUE(
        tdn_audio_sound_create_v2(400, 1, kRate, tdc::AUDIO_WAVEFORM_SQUARE, 0, 1, 1000, 0.5f, &tone));
    unsigned int ms = 0;
    ASSERT_TRUE(tdn_audio_sound_get_duration_ms(tone, &ms));
    EXPECT_EQ(ms, 400u);
    unsigned long long handle = 0;
    ASSERT_TRUE(tdn_audio_sound_play(tone, &handle));
    ASSERT_TRUE(wait_for([&] { return ended(tone, handle); }, 10));
    close_output();
    const Output o = read_output(out);
    const std::vector<Span> heard = runs(o.left, kRate / 20);
    ASSERT_EQ(heard.size(), 1u);
    const double seconds = static_cast<double>(heard[0].length()) / o.rate;
    EXPECT_NEAR(seconds, 0.4, 0.01);
    EXPECT_NEAR(static_cast<double>(zero_crossings(o.left, heard[0])) / 2 / seconds, 1000.0, 10.0);
}

TEST_F(RealTest, TheSpectrumOfA440HzSinePeaksInItsBin) {
    load();
    const auto wav = dir / "sine.wav";
    write_sine(wav, kRate, 440, 2.0);
    // A bin of a 1024-point transform is 44100 / 1024, about 43.07 Hz wide, so 440 Hz falls at
    // 10.2 and rounds to bin 10. Half the transform's size gives the 512 values expected below.
    const int bin = static_cast<int>(std::lround(440.0 * 1024 / kRate));
    for (int streamed : {0, 1}) {
        SCOPED_TRACE(streamed ? "streamed" : "decoded");
        int s = 0;
        ASSERT_TRUE(tdn_audio_sound_create(wav.c_str(), 1, streamed, &s));
        unsigned long long handle = 0;
        ASSERT_TRUE(tdn_audio_sound_play(s, &handle));
        // 100 ms is about 4410 samples, more than the 1024 the transform covers, and the sound of
        // 2 s is still playing while the three windows are read.
        sleep_ms(100);
        tdn_audio_update();
        // The cast gives the list one element type; a bare nullptr beside string literals would
        // not compile here. Null asks for the default window.
        for (const char* option : {static_cast<const char*>(nullptr), "hann", "rect"}) {
            ASSERT_TRUE(tdn_audio_sound_spectrum_read(s, handle, option));
            unsigned long long count = 0;
            ASSERT_TRUE(tdn_audio_sound_spectrum_get_num_values(s, &count, handle));
            ASSERT_EQ(count, 512u);
            int peak = 0;
            // Starting below zero lets the first bin win even if it is 0, and the strict
            // comparison keeps the lower bin on a tie.
            float best = -1;
            for (unsigned long long i = 0; i < count; ++i) {
                float v = 0;
                ASSERT_TRUE(tdn_audio_sound_spectrum_get_value(s, i, &v, handle));
                if (v > best) best = v, peak = static_cast<int>(i);
            }
            EXPECT_EQ(peak, bin) << (option ? option : "default");
            EXPECT_GT(best, 0.3f);  // a sine of half the full scale
            float past = 0;
            EXPECT_FALSE(tdn_audio_sound_spectrum_get_value(s, count, &past, handle));
        }
        // The handle is still live, so the refusal comes from the unknown window name.
        EXPECT_FALSE(tdn_audio_sound_spectrum_read(s, handle, "blackman"));
        tdn_audio_sound_kill(s);
    }
}

TEST_F(RealTest, AStreamedSoundAndADecodedOneWriteTheSameSamples) {
    const auto out = write_output_to("same.wav");
    load();
    // Longer than what a stream queues ahead, so that it has to be fed while it plays.
    const auto wav = dir / "sine.wav";
    write_sine(wav, kRate, 330, 1.2);
    int decoded = 0, streamed = 0;
    ASSERT_TRUE(tdn_audio_sound_create(wav.c_str(), 1, 0, &decoded));
    ASSERT_TRUE(tdn_audio_sound_create(wav.c_str(), 1, 1, &streamed));
    // The sounds play one after the other with 200 ms between them, which gives the two separate
    // spans compared below.
    for (int s : {decoded, streamed}) {
        unsigned long long handle = 0;
        ASSERT_TRUE(tdn_audio_sound_play(s, &handle));
        ASSERT_TRUE(wait_for([&] { return ended(s, handle); }, 10));
        sleep_ms(200);
    }
    close_output();
    const Output o = read_output(out);
    const std::vector<Span> heard = runs(o.left, kRate / 20);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].length(), heard[1].length());
    float worst = 0;
    // Each span is read from its own first sample, so the moment a sound started doesn't matter.
    // The shorter length bounds the loop because the length check above doesn't stop the test.
    for (size_t i = 0; i < std::min(heard[0].length(), heard[1].length()); ++i)
        worst = std::max(worst, std::fabs(o.left[heard[0].first + i] - o.left[heard[1].first + i]));
    // 1e-4 of full scale is about three steps of a 16-bit sample, each 1 / 32768.
    EXPECT_LT(worst, 1e-4f);
}

TEST_F(RealTest, SamplesQueuedOnAPcmStreamArriveInTheWrittenFile) {
    const auto out = write_output_to("stream.wav");
    load();
    auto* audio = dynamic_cast<tdc::FmodPlugin*>(tdn::get_fmod_plugin());
    ASSERT_NE(audio, nullptr);
    unsigned long long handle = 0;
    // The stream runs at 48000 Hz while the file is written at 44100 Hz, so the checks below
    // compare seconds and hertz, not sample counts.
    const int stream = audio->pcm_stream_open(48000, 2, &handle);
    ASSERT_GT(stream, 0);
    // Half a second of 1000 Hz, queued in blocks of 20 ms as a decoder would hand them over.
    constexpr int kFrames = 24000, kBlock = 960;
    std::vector<short> samples(kFrames * 2);
    for (int i = 0; i < kFrames; ++i)
        samples[2 * i] = samples[2 * i + 1] =
            static_cast<short>(std::lround(16000 * std::sin(2 * std::numbers::pi * 1000 * i / 48000.0)));
    // `at` counts frames and each frame is two shorts, hence the doubled index. The 25 blocks end
    // exactly at the vector's end: the last starts at frame 23040. A refused block is offered
    // again until it is taken.
    for (int at = 0; at < kFrames; at += kBlock)
        ASSERT_TRUE(wait_for([&] { return audio->pcm_stream_queue(stream, &samples[2 * at], kBlock); }, 5));
    unsigned int ms = 0;
    // 24000 frames at 48000 Hz last 500 ms; waiting for 499 leaves room for a position that is
    // rounded down.
    ASSERT_TRUE(wait_for([&] { return audio->sound_get_position_ms(stream, &ms, handle) && ms >= 499; }, 5));
    sleep_ms(100);
    // Unlike a sound that has reached its end, a stream with nothing left to play still counts as
    // playing, until it is closed.
    EXPECT_TRUE(audio->sound_is_playing(stream, handle));
    EXPECT_TRUE(audio->pcm_stream_close(stream));
    EXPECT_FALSE(audio->pcm_stream_queue(stream, samples.data(), kBlock));
    close_output();
    const Output o = read_output(out);
    const std::vector<Span> heard = runs(o.left, kRate / 20);
    ASSERT_EQ(heard.size(), 1u);
    const double seconds = static_cast<double>(heard[0].length()) / o.rate;
    EXPECT_NEAR(seconds, 0.5, 0.01);
    EXPECT_NEAR(static_cast<double>(zero_crossings(o.left, heard[0])) / 2 / seconds, 1000.0, 10.0);
}

}  // namespace
