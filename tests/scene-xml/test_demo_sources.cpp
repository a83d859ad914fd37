// Demo sources: zip entries read byte-exact or refused cleanly (archives made with the zip command
// here), memory zips, the order in which demo files and script sources are looked for, and the
// demo directory taken from a scene path.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "scene_xml_test_support.h"
#include "scripting/demo_sources.h"
#include "tdc/zip.h"
#include "tdn/memory_zip.h"
#include "tdn/script.h"

namespace {

namespace fs = std::filesystem;
using scene_test::make_zip;
using scene_test::read_file;
using scene_test::SceneKernel;
using scene_test::test_dir;
using scene_test::TraceRecorder;
using scene_test::write_file;
using tdc::LogLevel;
using tdc::u64;
using tdc::u8;

// The exported function takes the bytes as a non-const pointer and only reads them.
unsigned char* as_bytes(const std::string& s) {
    // The result points into `s`, so the string must outlive every use of the pointer.
    return const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(s.data()));
}

// Gives 8 + 256 = 264 bytes. The marker lets a test find the data inside an uncompressed archive,
// and the full byte range, zero included, exposes any reader that treats content as text.
std::string every_byte() {
    std::string s = "payload:";
    for (int i = 0; i < 256; ++i) s.push_back(static_cast<char>(i));
    return s;
}

// Builds lines that compress well, numbered from 0 to 96. The last line usually overshoots, so the
// final resize cuts to the exact size that the limit cases depend on.
std::string repetitive(size_t size) {
    std::string s;
    while (s.size() < size) s += "local x = " + std::to_string(s.size() % 97) + "\n";
    s.resize(size);
    return s;
}

// Sets the 16-bit compression method in the local and the central header of the one entry.
void patch_method(std::string& zip, unsigned method) {
    // Each search finds the first header of its kind, so the archive must hold a single entry. In
    // the ZIP format the method lies 8 bytes into the local header and 10 bytes into the central
    // one, low byte first: method 6 is written as 06 00.
    const size_t local = zip.find("PK\x03\x04");
    const size_t central = zip.find("PK\x01\x02");
    // A failed ASSERT leaves only this helper. The caller carries on with the archive unpatched.
    ASSERT_NE(local, std::string::npos);
    ASSERT_NE(central, std::string::npos);
    zip[local + 8] = static_cast<char>(method & 0xFF);
    zip[local + 9] = static_cast<char>(method >> 8);
    zip[central + 10] = static_cast<char>(method & 0xFF);
    zip[central + 11] = static_cast<char>(method >> 8);
}

// One way to read an entry: from the file, from the bytes in memory, or through a memory zip.
struct Reader {
    const char* what;
    // Returns a buffer to be released with zip_free, or null on refusal.
    std::function<u8*(const fs::path& zip, const char* entry, u64* size)> read;
};

const Reader kReaders[] = {
    {"zip file", [](const fs::path& zip, const char* entry,
                    u64* size) { return tdc::utils::zip_extract_file(zip.string().c_str(), entry, size); }},
    {"archive in memory",
     [](const fs::path& zip, const char* entry, u64* size) {
         // The archive bytes die when this lambda returns, so the extracted entry must not point
         // into them.
         const std::string bytes = read_file(zip);
         return tdc::utils::zip_extract_file_from_memory(bytes.data(), bytes.size(), entry, size);
     }},
    {"memory zip",
     [](const fs::path& zip, const char* entry, u64* size) -> u8* {
         const std::string bytes = read_file(zip);
         // Id 0 means that the archive could not be opened, and extraction is then skipped.
         const tdc::u32 id = tdc::utils::memory_zip_open("fixture", bytes.data(), bytes.size());
         u8* out = id ? tdc::utils::memory_zip_extract(id, entry, size) : nullptr;
         // Closing before returning shows that extracted bytes outlive their archive. It also
         // frees the name: a second open under a name still in use keeps the first archive, so the
         // next case would read the wrong one.
         tdc::utils::memory_zip_close(id);
         return out;
     }},
};

// Runs every case through all three readers, so that the file, memory and memory zip paths must
// agree on content, refusals and error texts.
TEST(ZipEntries, ReadByteExactOrRefusedWithAClearTrace) {
    const fs::path dir = test_dir();
    write_file(dir / "bytes.bin", every_byte());
    write_file(dir / "text.lua", repetitive(100000));
    write_file(dir / "empty.txt", "");
    // Option -0 stores entries uncompressed, so their bytes appear as they are inside the archive
    // and can be patched.
    ASSERT_TRUE(make_zip(dir, "-0", "stored.zip", "bytes.bin empty.txt"));
    ASSERT_TRUE(make_zip(dir, "-9", "deflated.zip", "text.lua bytes.bin"));
    ASSERT_TRUE(make_zip(dir, "-0 -P secret", "enciphered.zip", "bytes.bin"));

    std::string bad_crc = read_file(dir / "stored.zip");
    // Skips the 8 marker bytes and then 65 data bytes, landing on the byte of value 65, 'A', which
    // becomes 'a'. All lengths and offsets stay right, so only the checksum can reveal the change.
    bad_crc[bad_crc.find("payload:") + 8 + 65] ^= 0x20;  // one data byte, in place
    write_file(dir / "bad_crc.zip", bad_crc);
    const std::string deflated = read_file(dir / "deflated.zip");
    // A zip keeps its central directory at the end, so the first half has none and the archive as
    // a whole is unreadable, not just one entry.
    write_file(dir / "truncated.zip", deflated.substr(0, deflated.size() / 2));
    write_file(dir / "not_a_zip.zip", "just some text, no archive");
    ASSERT_TRUE(make_zip(dir, "-0", "one.zip", "bytes.bin"));
    std::string unsupported = read_file(dir / "one.zip");
    patch_method(unsupported, 6);  // implode, which the reader lacks
    write_file(dir / "unsupported.zip", unsupported);

    struct Case {
        const char* what;
        const char* zip;
        const char* entry;
        std::string bytes;    // expected content
        const char* refusal;  // part of the error trace, null when read
        u64 limit;
    };
    // Most cases run under the default limit. The pair at 100000 and 99999 around an entry of
    // 100000 bytes shows that the limit itself is still allowed.
    const u64 normal = tdc::utils::kDefaultDataSizeLimit;
    const Case cases[] = {
        {"stored", "stored.zip", "bytes.bin", every_byte(), nullptr, normal},
        {"stored, empty entry", "stored.zip", "empty.txt", "", nullptr, normal},
        {"deflated", "deflated.zip", "text.lua", repetitive(100000), nullptr, normal},
        {"deflated binary", "deflated.zip", "bytes.bin", every_byte(), nullptr, normal},
        {"entry at the limit", "deflated.zip", "text.lua", repetitive(100000), nullptr, 100000},
        {"entry over the limit", "deflated.zip", "text.lua", "", "more than the limit of 99999", 99999},
        {"corrupt CRC", "bad_crc.zip", "bytes.bin", "", "CRC", normal},
        {"truncated archive", "truncated.zip", "text.lua", "", "is not a readable zip archive", normal},
        {"not an archive", "not_a_zip.zip", "text.lua", "", "is not a readable zip archive", normal},
        {"unsupported method", "unsupported.zip", "bytes.bin", "", "compression method 6 is not supported",
         normal},
        {"enciphered entry", "enciphered.zip", "bytes.bin", "", "enciphered entries are not supported",
         normal},
    };
    for (const Reader& reader : kReaders) {
        for (const Case& c : cases) {
            // Restores the previous limit when the iteration ends, even if an ASSERT leaves the
            // test early.
            scene_test::DataSizeLimit limit(c.limit);
            TraceRecorder traces;
            // An arbitrary starting value, used to show that a refusal leaves the caller's size
            // untouched.
            u64 size = 12345;
            u8* bytes = reader.read(dir / c.zip, c.entry, &size);
            const std::string label = std::string(reader.what) + ": " + c.what;
            if (c.refusal) {
                EXPECT_EQ(bytes, nullptr) << label;
                EXPECT_EQ(size, 12345u) << label;
                EXPECT_TRUE(traces.has(LogLevel::error, c.refusal)) << label;
            } else {
                // Must stop the test here, since the next checks read through the pointer.
                ASSERT_NE(bytes, nullptr) << label;
                EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), size), c.bytes) << label;
                EXPECT_EQ(bytes[size], 0) << label;  // a terminator past the data
                EXPECT_TRUE(traces.at(LogLevel::error).empty()) << label;
            }
            // Also reached with null after a refusal, so zip_free has to accept it.
            tdc::utils::zip_free(bytes);
        }
    }
}

// Absence is an ordinary answer when several sources are tried in turn, so it gives null and at
// most a debug trace. Damaged archives, in contrast, are errors.
TEST(ZipEntries, MissingFilesAndEntriesAreNotErrors) {
    const fs::path dir = test_dir();
    write_file(dir / "a.txt", "a");
    ASSERT_TRUE(make_zip(dir, "", "a.zip", "a.txt"));
    TraceRecorder traces;
    u64 size = 0;
    EXPECT_EQ(tdc::utils::zip_extract_file((dir / "a.zip").string().c_str(), "b.txt", &size), nullptr);
    EXPECT_EQ(tdc::utils::zip_extract_file((dir / "none.zip").string().c_str(), "a.txt", &size), nullptr);
    // Entry names are matched with their case, so `A.TXT` does not find `a.txt`.
    EXPECT_EQ(tdc::utils::zip_extract_file((dir / "a.zip").string().c_str(), "A.TXT", &size), nullptr);
    EXPECT_EQ(tdc::utils::zip_extract_file(nullptr, "a.txt", &size), nullptr);
    EXPECT_EQ(tdc::utils::zip_extract_file_from_memory(nullptr, 10, "a.txt", &size), nullptr);
    // Id 0 is what a failed open or lookup gives, and extracting from it yields null.
    EXPECT_EQ(tdc::utils::memory_zip_extract(0, "a.txt", &size), nullptr);
    EXPECT_TRUE(traces.at(LogLevel::error).empty());
    EXPECT_TRUE(traces.has(LogLevel::debug, "holds no entry b.txt"));
}

TEST(MemoryZips, OpenKeepsACopyAndTheFirstArchiveOfAName) {
    const fs::path dir = test_dir();
    // The same file name is packed twice with different text, so the extracted content tells which
    // archive answered.
    write_file(dir / "f.txt", "first");
    ASSERT_TRUE(make_zip(dir, "", "first.zip", "f.txt"));
    write_file(dir / "f.txt", "second");
    ASSERT_TRUE(make_zip(dir, "", "second.zip", "f.txt"));
    std::string first = read_file(dir / "first.zip"), second = read_file(dir / "second.zip");

    auto bytes = [](std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); };
    ASSERT_TRUE(tdn_utils_memory_zip_open("m", bytes(first), first.size()));
    EXPECT_TRUE(tdn_utils_memory_zip_open("m", bytes(second), second.size()));  // ignored
    // Wipes the caller's buffer at its old length. If the service had kept the pointer, the
    // extraction below would fail.
    first.assign(first.size(), '\0');  // the service reads its own copy
    const tdc::u32 id = tdc::utils::memory_zip_get("m");
    ASSERT_NE(id, 0u);
    u64 size = 0;
    u8* f = tdc::utils::memory_zip_extract(id, "f.txt", &size);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(f), size), "first");
    tdc::utils::zip_free(f);

    EXPECT_TRUE(tdn_utils_memory_zip_close("m"));
    EXPECT_EQ(tdc::utils::memory_zip_get("m"), 0u);
    // Closing succeeds only for a name that is registered, so a second close of the same name
    // fails.
    EXPECT_FALSE(tdn_utils_memory_zip_close("m"));
    EXPECT_FALSE(tdn_utils_memory_zip_close("never"));
    EXPECT_FALSE(tdn_utils_memory_zip_close(nullptr));

    TraceRecorder traces;
    std::string junk = "no archive here";
    EXPECT_FALSE(tdn_utils_memory_zip_open("junk", bytes(junk), junk.size()));
    EXPECT_TRUE(traces.has(LogLevel::error, "zip: junk is not a readable zip archive"));
    // Missing data and a missing name are both refused, whatever size is passed.
    EXPECT_FALSE(tdn_utils_memory_zip_open("nothing", nullptr, 10));
    EXPECT_FALSE(tdn_utils_memory_zip_open(nullptr, bytes(second), second.size()));

    ASSERT_TRUE(tdn_utils_memory_zip_open("a", bytes(second), second.size()));
    ASSERT_TRUE(tdn_utils_memory_zip_open("b", bytes(second), second.size()));
    // Two names are registered first, to show that the call empties the whole registry and not
    // just one entry.
    EXPECT_TRUE(tdn_utils_memory_zip_close_all());
    EXPECT_EQ(tdc::utils::memory_zip_get("a"), 0u);
    EXPECT_EQ(tdc::utils::memory_zip_get("b"), 0u);
}

// The demo's four zip sources, each holding f.txt with its own text.
struct DemoSources {
    // Each archive holds the same entry name with a text naming its source, so the text read back
    // identifies the source used. `other.zip` lacks the entry, to test falling through to the next
    // source. Tests lend `demo_memory` to a kernel by pointer, so this object must outlive it.
    explicit DemoSources(const fs::path& dir) : dir(dir) {
        add("named-memory", "named_memory.zip");
        add("named-file", "named.zip");
        add("demo-memory", "demo_memory.zip");
        add("demo-file", "demo.zip");
        write_file(dir / "other.txt", "other");
        EXPECT_TRUE(make_zip(dir, "", "other.zip", "other.txt"));
        demo_memory = read_file(dir / "demo_memory.zip");
    }
    void add(const std::string& text, const std::string& zip) {
        // Overwrites the one file on disk each time. Archives already made keep their earlier
        // text.
        write_file(dir / "f.txt", text);
        EXPECT_TRUE(make_zip(dir, "", zip, "f.txt"));
    }
    std::string path(const char* name) const { return (dir / name).string(); }
    fs::path dir;
    std::string demo_memory;
};

// The order is the memory zip registered under the name, the zip file of that name, the demo's zip
// in memory, then the demo's zip file. A source that lacks the file passes the search on. The name
// `::zip::` goes straight to the demo's own two sources.
TEST(DemoReadFile, SourcesAreTriedInOrderAndNeverThePlainDisk) {
    const fs::path dir = test_dir();
    DemoSources src(dir);
    const std::string named_memory = read_file(dir / "named_memory.zip");
    const std::string other = read_file(dir / "other.zip");
    const std::string named_path = src.path("named.zip");

    struct Case {
        const char* what;
        const char* zip_name;    // "named": the zip file's path
        bool memory_under_name;  // a memory zip holding f.txt is registered under the zip name
        bool other_under_name;   // a memory zip without f.txt is registered under the zip name
        bool demo_buffer, demo_file;
        const char* expected;  // null: nothing
    };
    // The table removes one source at a time. In the second row, for example, a memory zip is
    // registered under the name but lacks `f.txt`, so the zip file of the same name answers
    // although both demo sources are present.
    const Case cases[] = {
        {"memory zip of the name first", "named", true, false, true, true, "named-memory"},
        {"zip file when the memory zip lacks the file", "named", false, true, true, true, "named-file"},
        {"zip file of the name", "named", false, false, true, true, "named-file"},
        {"the name lacks the file", "other", false, false, true, true, "demo-memory"},
        {"::zip:: is the demo's memory zip", "::zip::", false, false, true, true, "demo-memory"},
        {"::zip:: is never opened as a memory zip", "::zip::", true, false, false, true, "demo-file"},
        {"no name", nullptr, false, false, true, true, "demo-memory"},
        {"empty name", "", false, false, false, true, "demo-file"},
        {"nothing but the disk", nullptr, false, false, false, false, nullptr},
    };
    write_file(dir / "f.txt", "plain-disk");  // must never be read
    for (const Case& c : cases) {
        // A new kernel for each case, so no zip buffer or file name carries over from the one
        // before.
        SceneKernel s;
        tdn::Kernel& k = *s.kernel;
        std::string zip_name = c.zip_name ? c.zip_name : "";
        if (zip_name == "named") zip_name = named_path;
        if (zip_name == "other") zip_name = src.path("other.zip");
        // Keeps null and the empty string apart, since both must mean that no zip is named. The
        // pointer refers to the local `zip_name`, which lives until the end of the iteration.
        const char* name = c.zip_name ? zip_name.c_str() : nullptr;
        if (c.memory_under_name) {
            ASSERT_TRUE(
                tdn_utils_memory_zip_open(zip_name.c_str(), as_bytes(named_memory), named_memory.size()));
        }
        if (c.other_under_name) {
            ASSERT_TRUE(tdn_utils_memory_zip_open(zip_name.c_str(), as_bytes(other), other.size()));
        }
        if (c.demo_buffer) {
            // The kernel is given a bare pointer into `src`, which is declared outside the loop
            // and so outlives every kernel here.
            k.main_zip_data = src.demo_memory.data();
            k.main_zip_size = src.demo_memory.size();
        }
        if (c.demo_file) k.main_zip_file = src.path("demo.zip");
        // Points the demo directory at the folder that holds the plain file, so a fallback to the
        // disk would be caught by the last case.
        k.app_data->demo_dir = dir.string() + "/";

        // A value that cannot be mistaken for a real size here, to show that finding nothing
        // leaves it alone.
        u64 size = 777;
        u8* bytes = tdn::demo_read_file(&k, name, "f.txt", &size);
        if (c.expected) {
            ASSERT_NE(bytes, nullptr) << c.what;
            EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), size), c.expected) << c.what;
        } else {
            EXPECT_EQ(bytes, nullptr) << c.what;
            EXPECT_EQ(size, 777u) << c.what;
        }
        tdc::utils::zip_free(bytes);
        // Must run after each case. Opening a name again keeps the archive already registered, so
        // the first case's zip would otherwise answer in the second.
        tdn_utils_memory_zip_close_all();
    }
}

// Extraction returns a non-null buffer for an empty entry, yet this search treats it as not found
// and goes on to the demo's zip file.
TEST(DemoReadFile, AnEmptyEntryCountsAsNoBytes) {
    const fs::path dir = test_dir();
    write_file(dir / "f.txt", "");
    ASSERT_TRUE(make_zip(dir, "", "empty.zip", "f.txt"));
    write_file(dir / "f.txt", "full");
    ASSERT_TRUE(make_zip(dir, "", "full.zip", "f.txt"));
    SceneKernel s;
    s.kernel->main_zip_file = (dir / "full.zip").string();
    u64 size = 0;
    u8* bytes = tdn::demo_read_file(s.kernel.get(), (dir / "empty.zip").string().c_str(), "f.txt", &size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), size), "full");
    tdc::utils::zip_free(bytes);
    // Without a file name or without a kernel there is nothing to search, and the result is null.
    EXPECT_EQ(tdn::demo_read_file(s.kernel.get(), nullptr, nullptr, &size), nullptr);
    EXPECT_EQ(tdn::demo_read_file(nullptr, nullptr, "f.txt", &size), nullptr);
}

// Adds the disk as a last resort after the demo sources, and checks what loading does to the
// script: its source text, its live coding flag and its file name.
TEST(ScriptLoadSource, ReadsTheSameSourcesAsDemoFilesThenTheDisk) {
    const fs::path dir = test_dir();
    auto zip_with = [&](const std::string& text, const std::string& zip) {
        write_file(dir / "a.lua", text);
        EXPECT_TRUE(make_zip(dir, "", zip, "a.lua"));
    };
    zip_with("return 'named'", "named.zip");
    zip_with("return 'memory'", "memory.zip");
    zip_with("return 'demo-memory'", "demo_memory.zip");
    zip_with("return 'demo-file'", "demo.zip");
    write_file(dir / "b.lua", "b");
    ASSERT_TRUE(make_zip(dir, "", "lacking.zip", "b.lua"));
    // Lies in a subfolder, so it is found only through the demo directory and not beside the
    // archives.
    write_file(dir / "demo" / "a.lua", "return 'disk'");
    const std::string demo_memory = read_file(dir / "demo_memory.zip");
    const std::string memory = read_file(dir / "memory.zip");
    const std::string demo_dir = (dir / "demo").string() + "/";

    struct Case {
        const char* what;
        std::string zip_name;  // empty: none
        bool registered;       // the memory zip registered under the script's zip name
        bool demo_buffer, demo_file;
        std::string source;
        // Each script starts with live coding on. A source from a zip turns it off and keeps the
        // name `a.lua`. A source from the disk leaves it on and replaces the name with the full
        // path.
        bool live_after;
        std::string file_after;
    };
    const Case cases[] = {
        {"memory zip under the script's zip name", "scripts", true, true, true, "return 'memory'", false,
         "a.lua"},
        {"the script's zip file", (dir / "named.zip").string(), false, true, true, "return 'named'", false,
         "a.lua"},
        {"::zip:: from the demo's memory zip", "::zip::", false, true, true, "return 'demo-memory'", false,
         "a.lua"},
        {"::zip:: then the demo's zip file", "::zip::", false, false, true, "return 'demo-file'", false,
         "a.lua"},
        {"::zip:: then the demo directory", "::zip::", false, false, false, "return 'disk'", true,
         demo_dir + "a.lua"},
        {"a zip lacking the file, then the demo's zip", (dir / "lacking.zip").string(), false, true, false,
         "return 'demo-memory'", false, "a.lua"},
        {"a zip lacking the file, then the disk", (dir / "lacking.zip").string(), false, false, false,
         "return 'disk'", true, demo_dir + "a.lua"},
    };
    for (const Case& c : cases) {
        SceneKernel s;
        tdn::Kernel& k = *s.kernel;
        k.app_data->demo_dir = demo_dir;
        if (c.registered) {
            ASSERT_TRUE(tdn_utils_memory_zip_open(c.zip_name.c_str(), as_bytes(memory), memory.size()));
        }
        if (c.demo_buffer) {
            // The kernel's field is a non-const pointer, while the shared bytes must stay the same
            // for the following cases.
            k.main_zip_data = const_cast<char*>(demo_memory.data());
            k.main_zip_size = demo_memory.size();
        }
        if (c.demo_file) k.main_zip_file = (dir / "demo.zip").string();
        tdn::ScriptRecord record;
        tdn::Script& script = *record.get_script();
        script.set_filename("a.lua");
        script.set_zip_filename(c.zip_name.c_str());
        script.run_mode = tdn::SCRIPT_RUN_MODE_FRAME;
        script.live_coding = 1;
        EXPECT_TRUE(tdn::script_load_source(&k, &record)) << c.what;
        EXPECT_STREQ(script.get_source_code(), c.source.c_str()) << c.what;
        EXPECT_EQ(script.live_coding, c.live_after ? 1 : 0) << c.what;
        EXPECT_STREQ(script.get_filename(), c.file_after.c_str()) << c.what;
        // Drops the zip registered for this case, so the next starts with an empty registry.
        tdn_utils_memory_zip_close_all();
    }
}

TEST(ScriptLoadSource, ItsOwnRules) {
    const fs::path dir = test_dir();
    write_file(dir / "abs.lua", "return 'absolute'");
    write_file(dir / "empty.lua", "");
    SceneKernel s;
    s.kernel->app_data->demo_dir = dir.string() + "/";

    // A null record is refused.
    EXPECT_FALSE(tdn::script_load_source(s.kernel.get(), nullptr));

    tdn::ScriptRecord has_source;
    has_source.set_source_code("x = 1");
    has_source.set_filename("nowhere.lua");
    // Source text already in the record wins: the load succeeds although no file `nowhere.lua` was
    // created, and the text is unchanged.
    EXPECT_TRUE(tdn::script_load_source(s.kernel.get(), &has_source));
    EXPECT_STREQ(has_source.get_script()->get_source_code(), "x = 1");

    tdn::ScriptRecord no_file;
    // With neither source text nor a file name there is nothing to load.
    EXPECT_FALSE(tdn::script_load_source(s.kernel.get(), &no_file));

    // An absolute path is used as given and kept.
    tdn::ScriptRecord absolute;
    const std::string abs_path = (dir / "abs.lua").string();
    absolute.set_filename(abs_path.c_str());
    absolute.get_script()->absolute_path = 1;
    // A demo directory without the script, so success shows that the absolute path was not joined
    // to it.
    s.kernel->app_data->demo_dir = "/elsewhere/";
    EXPECT_TRUE(tdn::script_load_source(s.kernel.get(), &absolute));
    EXPECT_STREQ(absolute.get_script()->get_source_code(), "return 'absolute'");
    EXPECT_EQ(absolute.get_script()->get_filename(), abs_path);

    // No separator is added between the demo directory and the name.
    s.kernel->app_data->demo_dir = (dir / "ab").string();
    tdn::ScriptRecord joined;
    joined.set_filename("s.lua");
    EXPECT_TRUE(tdn::script_load_source(s.kernel.get(), &joined));
    EXPECT_STREQ(joined.get_script()->get_filename(), (dir / "abs.lua").string().c_str());

    // An empty file gives no source; a missing one traces its path.
    s.kernel->app_data->demo_dir = dir.string() + "/";
    tdn::ScriptRecord empty;
    empty.set_filename("empty.lua");
    EXPECT_FALSE(tdn::script_load_source(s.kernel.get(), &empty));
    // The source stays null and does not become an empty string.
    EXPECT_EQ(empty.get_script()->get_source_code(), nullptr);

    TraceRecorder traces;
    tdn::ScriptRecord missing;
    // The `%s` in the name must reach the trace unchanged, which fails if the path is ever used as
    // a format string.
    missing.set_filename("missing%s.lua");
    EXPECT_FALSE(tdn::script_load_source(s.kernel.get(), &missing));
    // Comparing the whole list also proves that the failure is reported once.
    EXPECT_EQ(traces.at(LogLevel::error),
              (std::vector<std::string>{"Lua/Python - loading " + dir.string() + "/missing%s.lua failed"}));
    // A failed load leaves the name as it was. The joined path is stored only on success.
    EXPECT_STREQ(missing.get_script()->get_filename(), "missing%s.lua");

    // A folder is not a file.
    tdn::ScriptRecord folder;
    folder.set_filename(dir.string().c_str());
    folder.get_script()->absolute_path = 1;
    EXPECT_FALSE(tdn::script_load_source(s.kernel.get(), &folder));
}

// Keeps everything up to and including the last separator, where both `/` and `\` count:
// `a\b/c.xml` gives `a\b/`. With no separator only a drive prefix remains, so `C:scene.xml` gives
// `C:`. The kept separator is what lets file names be appended directly.
TEST(DemoDirectory, IsTheDriveAndDirectoryOfThePath) {
    struct Case {
        const char* path;
        const char* dir;
    };
    const Case cases[] = {
        {"C:\\demos\\d1\\scene.xml", "C:\\demos\\d1\\"},
        {"demos/d1/scene.xml", "demos/d1/"},
        {"scene.xml", ""},
        {"C:scene.xml", "C:"},
        {"/abs/dir/scene.xml", "/abs/dir/"},
        {"a\\b/c.xml", "a\\b/"},
        {"dir/", "dir/"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SceneKernel s;
        // Starts from a non-empty value, so the cases that expect an empty directory prove it was
        // overwritten and not merely left unset.
        s.kernel->app_data->demo_dir = "old";
        EXPECT_TRUE(tdn::demo_set_dir_from_path(s.kernel.get(), c.path)) << c.path;
        EXPECT_EQ(s.kernel->app_data->demo_dir, c.dir) << c.path;
    }
    SceneKernel s;
    s.kernel->app_data->demo_dir = "old";
    // Only a null path is refused, and the old directory then stays. An empty path succeeds and
    // clears it.
    EXPECT_FALSE(tdn::demo_set_dir_from_path(s.kernel.get(), nullptr));
    EXPECT_EQ(s.kernel->app_data->demo_dir, "old");
}

}  // namespace
