// Whole files, the text dump (against xxd), ini files (against Python's configparser), the file
// cipher and path splitting, through the exports and the td_utils entries.

#include <sys/stat.h>

#include <functional>
#include <string>

#include "data_files_fixture.h"
#include "tdc/file_utils.h"
#include "tdc/zip.h"
#include "tdn/data_buffers.h"
#include "tdn/digests.h"
#include "tdn/files.h"

namespace {

using namespace data_files_test;

using FilesTest = DataFilesTest;

std::string pattern(size_t n) {
    std::string bytes(n, '\0');
    // The i / 251 term keeps the bytes from repeating every 256: byte 0 is 0, while byte 256 is
    // (1792 + 7 / 7) & 0xFF = 1. Misplaced blocks therefore show up in a comparison.
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

TEST_F(FilesTest, TheDumpIsXxdsWithItsHeaderLine) {
    // A dump line holds 15 bytes, so the sizes cover no line, a partial line, exactly one line,
    // one line and a byte, and a file of a megabyte.
    for (const size_t n : {size_t{0}, size_t{3}, size_t{15}, size_t{16}, size_t{1} << 20}) {
        const fs::path in = dir / ("in" + std::to_string(n)), out = dir / ("out" + std::to_string(n));
        write_bytes(in, n == 3 ? std::string("ab\n") : pattern(n));
        ASSERT_TRUE(tdn_utils_convert_file_to_bin(in.c_str(), out.c_str())) << n;
        std::string body = shell("xxd -u -p -c 15 " + shell_path(in));
        // xxd ends its last line with a line feed in any case, the dump only after a full 15
        // bytes. For 16 bytes the final line feed is removed here; for 15 it stays.
        if (!body.empty() && body.back() == '\n' && n % 15 != 0) body.pop_back();
        // The header is an empty line and the size in decimal; the hex digits follow without any
        // other separator.
        EXPECT_EQ(read_bytes(out), "\n" + std::to_string(n) + " BYTES\n" + body) << n;
    }
    EXPECT_EQ(read_bytes(dir / "out3"), "\n3 BYTES\n61620A");
    EXPECT_FALSE(tdn_utils_convert_file_to_bin(at("missing").c_str(), at("o").c_str()));
    EXPECT_FALSE(tdn_utils_convert_file_to_bin(dir.c_str(), at("o").c_str())) << "a directory";
    EXPECT_FALSE(tdn_utils_convert_file_to_bin(nullptr, at("o").c_str()));
    // The three refused calls above were all given this output name, so a refusal must come before
    // the output is created.
    EXPECT_FALSE(fs::exists(dir / "o"));
}

TEST_F(FilesTest, SizesAndExistenceOnDiskAndInZips) {
    write_bytes(dir / "a.txt", "12345");
    write_bytes(dir / "b.txt", "xy");
    int status = 0;
    // Zipping from inside the directory stores the entry as plain b.txt, the name the lookups
    // below ask for.
    shell("cd " + shell_path(dir) + " && zip -q e.zip b.txt", &status);
    ASSERT_EQ(status, 0);
    // A null archive and an empty one both mean the disk.
    EXPECT_EQ(tdn_utils_file_size(nullptr, at("a.txt").c_str()), 5u);
    EXPECT_EQ(tdn_utils_file_size("", at("a.txt").c_str()), 5u);
    EXPECT_TRUE(tdn_utils_file_check("", at("a.txt").c_str()));
    EXPECT_EQ(tdn_utils_file_size(at("e.zip").c_str(), "b.txt"), 2u);
    EXPECT_TRUE(tdn_utils_file_check(at("e.zip").c_str(), "b.txt"));
    // The zip is asked, not the disk, even though the disk has the file.
    EXPECT_EQ(tdn_utils_file_size(at("e.zip").c_str(), at("a.txt").c_str()), 0u);
    EXPECT_FALSE(tdn_utils_file_check(at("e.zip").c_str(), at("a.txt").c_str()));
    EXPECT_EQ(tdn_utils_file_size(nullptr, dir.c_str()), 0u) << "a directory";
    EXPECT_FALSE(tdn_utils_file_check(nullptr, dir.c_str()));
    EXPECT_FALSE(tdn_utils_file_check(nullptr, ""));
    // The three answers are joined without separators: size 5, found 1, not found 0.
    EXPECT_EQ(eval("return td_utils.file_size('', " + lua_at("a.txt") + ")..td_utils.file_check(" +
                   lua_at("e.zip") + ", 'b.txt')..td_utils.file_check(" + lua_at("e.zip") + ", 'a.txt')"),
              "510");
}

TEST_F(FilesTest, WholeFilesFromScripts) {
    // The explicit length keeps the leading zero byte, at which a plain literal would end.
    write_bytes(dir / "z.bin", std::string("\0abc", 4));
    // The text stops at the first zero byte and is empty here, while the second result still
    // counts all 4 bytes of the file.
    EXPECT_EQ(eval("local t, n = td_utils.file_read('', " + lua_at("z.bin") + ") return '['..t..']'..n"),
              "[]4");
    // A missing file gives nil, not an empty text; without tostring the concatenation would raise
    // an error.
    EXPECT_EQ(eval("local t, n = td_utils.file_read('', " + lua_at("missing") + ") return tostring(t)..n"),
              "nil0");
    EXPECT_EQ(eval("return td_utils.file_write(" + lua_at("none.txt") + ")"), "0");
    EXPECT_FALSE(fs::exists(dir / "none.txt")) << "no text creates nothing";
    // The doubled backslash leaves \0 for Lua to read, so the script passes three bytes and one of
    // them reaches the file.
    EXPECT_EQ(eval("return td_utils.file_write(" + lua_at("w.txt") + ", 'a\\0b')"), "1");
    EXPECT_EQ(read_bytes(dir / "w.txt"), "a") << "up to the first zero byte";
    write_bytes(dir / "full.txt", "content");
    // An existing file counts as created, 1, and loses its content; an empty name gives 0.
    EXPECT_EQ(eval("return td_utils.file_create(" + lua_at("full.txt") + ")..td_utils.file_create('')"),
              "10");
    EXPECT_TRUE(fs::exists(dir / "full.txt"));
    EXPECT_EQ(fs::file_size(dir / "full.txt"), 0u) << "emptied";
    EXPECT_EQ(eval("return td_utils.file_create(" + lua_at("") + ")"), "0") << "a directory";

    // Set to a value the file does not have, so the 4 below must come from the call.
    unsigned long long size = 9;
    unsigned char* bytes = tdn_utils_file_read(at("z.bin").c_str(), &size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(size, 4u);
    // The index is one past the reported size: the buffer holds an extra zero byte that size does
    // not count.
    EXPECT_EQ(bytes[4], 0) << "terminated";
    tdn_utils_file_free_buffer(bytes);
    // Null bytes are accepted for a size of 0 and give an empty file. With a size of 4 they are
    // refused before the file is created.
    EXPECT_TRUE(tdn_utils_file_write(at("empty").c_str(), nullptr, 0));
    EXPECT_EQ(fs::file_size(dir / "empty"), 0u);
    EXPECT_FALSE(tdn_utils_file_write(at("never").c_str(), nullptr, 4));
    EXPECT_FALSE(fs::exists(dir / "never"));
}

TEST_F(FilesTest, AFifoIsRefusedWithoutBlocking) {
    const fs::path fifo = dir / "fifo";
    // Opening a FIFO for reading normally waits for a writer, and there is none here, so a
    // function that simply opened it would hang the whole run instead of failing a check.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    unsigned char key[] = {'k'};
    // Each call is wrapped so that true means success; the functions that return a pointer are
    // compared with null for that.
    const std::pair<const char*, std::function<bool()>> cases[] = {
        {"file_read", [&] { return tdn_utils_file_read(fifo.c_str(), nullptr) != nullptr; }},
        {"convert_file_to_bin", [&] { return tdn_utils_convert_file_to_bin(fifo.c_str(), at("o").c_str()); }},
        {"cypher_file", [&] { return tdn_utils_cypher_file(fifo.c_str(), at("o").c_str(), key, 1); }},
        {"file_buffer_create",
         [&] { return tdn_utils_file_buffer_create(fifo.c_str(), nullptr) != nullptr; }},
        {"ini_file_read", [&] { return tdn_utils_ini_file_read(fifo.c_str(), "s", "k", "", nullptr, 0); }},
    };
    for (const auto& [what, call] : cases) {
        // The reset and the fresh capture in each pass make the count of 1 below belong to this
        // call alone.
        tdn::failure_traces_reset();
        test_fakes::CapturedTraces traces;
        EXPECT_FALSE(call()) << what;
        EXPECT_EQ(traces.count("not a regular file"), 1) << what << "\n" << traces.all();
    }
    EXPECT_FALSE(fs::exists(dir / "o"));
}

// Past the data-size limit every whole-file operation answers its failure with the file layer's
// reason, and writes nothing.
TEST_F(FilesTest, AFilePastTheSizeLimitIsRefused) {
    write_bytes(dir / "big.bin", pattern(2048));
    // The limit is a global setting, so the old value is kept and put back after the loop.
    const tdc::u64 limit = tdc::utils::get_data_size_limit();
    // 1024 is below the 2048 bytes of the file. Use no ASSERT between here and the restoring call:
    // it would return at once and leave the small limit in force.
    tdc::utils::set_data_size_limit(1024);
    unsigned char key[] = {'k'};
    // A SHA-256 digest takes 32 bytes, and its text 2 * 32 + 1 = 65 characters.
    unsigned char digest[32];
    char text[65];
    const std::string big = at("big.bin");
    const std::pair<const char*, std::function<bool()>> cases[] = {
        {"file_read", [&] { return tdn_utils_file_read(big.c_str(), nullptr) != nullptr; }},
        {"file_buffer_create", [&] { return tdn_utils_file_buffer_create(big.c_str(), nullptr) != nullptr; }},
        {"convert_file_to_bin", [&] { return tdn_utils_convert_file_to_bin(big.c_str(), at("o").c_str()); }},
        {"cypher_file", [&] { return tdn_utils_cypher_file(big.c_str(), at("o").c_str(), key, 1); }},
        {"decypher_file", [&] { return tdn_utils_decypher_file(big.c_str(), at("o").c_str(), key, 1); }},
        {"calc_file_sha256_v3",
         [&] { return tdn_utils_calc_file_sha256_v3(nullptr, big.c_str(), digest, text); }},
    };
    for (const auto& [what, call] : cases) {
        tdn::failure_traces_reset();
        test_fakes::CapturedTraces traces;
        EXPECT_FALSE(call()) << what;
        EXPECT_EQ(traces.count("more than the limit of 1024 bytes"), 1) << what << "\n" << traces.all();
    }
    tdc::utils::set_data_size_limit(limit);
    EXPECT_FALSE(fs::exists(dir / "o"));
}

TEST_F(FilesTest, IniFilesAreReadByConfigparserAndReadIts) {
    const std::string ini = at("a.ini");
    // The comments, the empty line and the spaces around one of the equals signs are there to show
    // that a write changes its own key and leaves the rest alone.
    write_bytes(ini, "; top comment\n[Video]\nWidth = 640\n# keep me\n\n[Audio]\nvolume=3\n");
    // Sections and keys are matched without regard to case: video finds [Video] and gains a key,
    // VIDEO and width find the line Width = 640 and replace its value, and Net, which no header
    // has, becomes a new section.
    ASSERT_TRUE(tdn_utils_ini_file_write(ini.c_str(), "video", "height", "480"));
    ASSERT_TRUE(tdn_utils_ini_file_write(ini.c_str(), "VIDEO", "width", "800"));
    ASSERT_TRUE(tdn_utils_ini_file_write(ini.c_str(), "Net", "host", "local host"));
    const std::string text = read_bytes(ini);
    EXPECT_NE(text.find("; top comment\n"), std::string::npos);
    EXPECT_NE(text.find("# keep me\n"), std::string::npos);
    // configparser lowers the case of keys but not of section names, so the header must still read
    // Video. It also raises an error on a key given twice, so a width that was appended instead of
    // replaced would print nothing.
    const std::string py =
        "import configparser,sys\nc=configparser.ConfigParser()\nc.read(sys.argv[1])\n"
        "print(c['Video']['width'],c['Video']['height'],c['Audio']['volume'],c['Net']['host'],sep='|')\n";
    write_bytes(dir / "read.py", py);
    EXPECT_EQ(shell("python3 " + shell_path(dir / "read.py") + " " + shell_path(ini)),
              "800|480|3|local host\n");
    // The new key went at the end of its section, before the next one.
    EXPECT_LT(text.find("height=480"), text.find("[Audio]"));

    const std::string theirs = at("py.ini");
    // The other direction: configparser writes the keys in lower case with spaces around the
    // equals sign, so the reads below also cover the trimming of values and the matching of NAME
    // with name.
    write_bytes(dir / "write.py",
                "import configparser,sys\nc=configparser.ConfigParser()\nc['Main']={'Name':'tordane',"
                "'Count':'12'}\nc['Other']={'x':' spaced value '}\n"
                "with open(sys.argv[1],'w') as f: c.write(f)\n");
    int status = 0;
    shell("python3 " + shell_path(dir / "write.py") + " " + shell_path(theirs), &status);
    ASSERT_EQ(status, 0);
    char out[32] = {};
    EXPECT_TRUE(tdn_utils_ini_file_read(theirs.c_str(), "main", "NAME", "-", out, sizeof(out)));
    EXPECT_STREQ(out, "tordane");
    EXPECT_TRUE(tdn_utils_ini_file_read(theirs.c_str(), "Other", "x", "-", out, sizeof(out)));
    EXPECT_STREQ(out, "spaced value");
    // The result tells whether the key was found. The area is filled either way, with the default
    // when the key, the section or the whole file is missing.
    EXPECT_FALSE(tdn_utils_ini_file_read(theirs.c_str(), "Main", "missing", "fallback", out, sizeof(out)));
    EXPECT_STREQ(out, "fallback");
    EXPECT_FALSE(tdn_utils_ini_file_read(theirs.c_str(), "Nowhere", "x", "fb", out, sizeof(out)));
    EXPECT_STREQ(out, "fb");
    EXPECT_FALSE(tdn_utils_ini_file_read(at("missing.ini").c_str(), "a", "b", "none", out, sizeof(out)));
    EXPECT_STREQ(out, "none");
    // Filled with a visible character, so a missing terminator would show. Four bytes hold three
    // letters and the zero, and a value cut like this still counts as found.
    char small[4] = {'#', '#', '#', '#'};
    EXPECT_TRUE(tdn_utils_ini_file_read(theirs.c_str(), "Main", "Name", "", small, sizeof(small)));
    EXPECT_STREQ(small, "tor") << "cut to the area and terminated";

    // The value 12 followed by the success flag 1.
    EXPECT_EQ(eval("local v, ok = td_utils.ini_file_read(" + lua_at("py.ini") +
                   ", 'Main', 'count', 'd') return v..ok"),
              "121");
    // Without a file name the script gets an empty text, not its default d.
    EXPECT_EQ(eval("local v, ok = td_utils.ini_file_read('', 'Main', 'count', 'd') return '['..v..']'..ok"),
              "[]0");
    EXPECT_EQ(eval("return td_utils.ini_file_write(" + lua_at("new.ini") + ", 's', 'k', 'v')"), "1");
    EXPECT_EQ(read_bytes(dir / "new.ini"), "[s]\nk=v\n") << "a missing file is created";
    EXPECT_EQ(eval("return td_utils.ini_file_write('', 's', 'k', 'v')"), "0");
}

// Whatever a file holds, a written key reads back, and the lines around it stay.
TEST_F(FilesTest, AWrittenKeyReadsBackFromOddFiles) {
    // The case with a zero byte passes its length, since the text would otherwise end at that
    // byte. In the repeated section the key stands only under the second header, so the write and
    // the read must agree on which one they use.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"crlf", "[Section]\r\nother=1\r\n"},
        {"keys before any section", "a=top\nkey=outside\n"},
        {"a header without ]", "[Section\nkey=x\n"},
        {"a repeated section", "[section]\nx=1\n[b]\n[SECTION]\nkey=second\n"},
        {"no final line feed", "[Section]\nkey = old"},
        {"a zero byte", std::string("[Section]\nk\0ey=1\n", 18)},
    };
    const std::string ini = at("odd.ini");
    for (const auto& [what, text] : cases) {
        write_bytes(ini, text);
        ASSERT_TRUE(tdn_utils_ini_file_write(ini.c_str(), "Section", "key", "value")) << what;
        char out[16] = {};
        // Read with a different case than written, so no file may depend on the spelling of its
        // header or key.
        EXPECT_TRUE(tdn_utils_ini_file_read(ini.c_str(), "section", "KEY", "", out, sizeof(out))) << what;
        EXPECT_STREQ(out, "value") << what;
        const std::string after = read_bytes(ini);
        // A line is looked for only if the case had it before. key=outside stands before any
        // section, so writing key into Section must not touch it.
        for (const char* kept : {"other=1", "a=top", "key=outside", "[b]"})
            if (text.find(kept) != std::string::npos) {
                EXPECT_NE(after.find(kept), std::string::npos) << what << kept;
            }
    }
    // The same key stands before and inside a section, so the value tells which of the two an
    // empty section name reaches.
    write_bytes(ini, "k=1\n[s]\nk=2\n");
    char out[4] = {};
    EXPECT_TRUE(tdn_utils_ini_file_read(ini.c_str(), "", "k", "", out, sizeof(out)));
    EXPECT_STREQ(out, "1") << "the lines before the first section";
}

TEST_F(FilesTest, BadIniInputIsRefused) {
    const std::string ini = at("b.ini");
    write_bytes(ini, "[s]\nk=v\n");
    // 70000 bytes is far beyond the 255 that a file name may have on Linux.
    const std::string long_name = at(std::string(70000, 'n'));
    char out[8] = {};
    // Several of these would be written as something else than they say: a line feed in a value
    // starts a new line, an equals sign in a key moves the split between key and value, and a ] in
    // a section ends its header early.
    const std::pair<const char*, std::function<bool()>> cases[] = {
        {"a long name", [&] { return tdn_utils_ini_file_write(long_name.c_str(), "s", "k", "v"); }},
        {"a long name read",
         [&] { return tdn_utils_ini_file_read(long_name.c_str(), "s", "k", "d", out, sizeof(out)); }},
        {"a value of two lines",
         [&] { return tdn_utils_ini_file_write(ini.c_str(), "s", "k", "two\nlines"); }},
        {"a key holding =", [&] { return tdn_utils_ini_file_write(ini.c_str(), "s", "a=b", "v"); }},
        {"a section holding ]", [&] { return tdn_utils_ini_file_write(ini.c_str(), "s]", "k", "v"); }},
        {"an empty key", [&] { return tdn_utils_ini_file_write(ini.c_str(), "s", "", "v"); }},
        {"no section", [&] { return tdn_utils_ini_file_write(ini.c_str(), nullptr, "k", "v"); }},
        {"a directory", [&] { return tdn_utils_ini_file_write(dir.c_str(), "s", "k", "v"); }},
        {"no name", [&] { return tdn_utils_ini_file_write(nullptr, "s", "k", "v"); }},
    };
    for (const auto& [what, call] : cases) {
        tdn::failure_traces_reset();
        test_fakes::CapturedTraces traces;
        EXPECT_FALSE(call()) << what;
        // The prefix fits the read and the write function alike; one failure must leave exactly
        // one trace.
        EXPECT_EQ(traces.count("tdn_utils_ini_file_"), 1) << what << "\n" << traces.all();
    }
    // The file still has its first content, byte for byte, after all the refused writes.
    EXPECT_EQ(read_bytes(ini), "[s]\nk=v\n");
}

TEST_F(FilesTest, TheCipherRoundTripsAndAWrongKeyDoesNot) {
    const std::string plain = pattern(1000);
    write_bytes(dir / "p.bin", plain);
    ASSERT_EQ(eval("return td_utils.cypher_file(" + lua_at("p.bin") + ", " + lua_at("c.bin") + ", 'secret')"),
              "1");
    EXPECT_NE(read_bytes(dir / "c.bin"), plain);
    EXPECT_EQ(read_bytes(dir / "c.bin").size(), plain.size());
    ASSERT_EQ(
        eval("return td_utils.decypher_file(" + lua_at("c.bin") + ", " + lua_at("d.bin") + ", 'secret')"),
        "1");
    EXPECT_EQ(read_bytes(dir / "d.bin"), plain);
    // Decyphering with a wrong key still reports success, although the last letter of the key
    // differs. The result alone does not tell a caller that the key was right; only the bytes do.
    ASSERT_EQ(
        eval("return td_utils.decypher_file(" + lua_at("c.bin") + ", " + lua_at("w.bin") + ", 'secreT')"),
        "1");
    EXPECT_NE(read_bytes(dir / "w.bin"), plain);
    EXPECT_EQ(eval("return td_utils.cypher_file(" + lua_at("p.bin") + ", " + lua_at("k.bin") + ", '')"), "0")
        << "a key of 0 bytes";
    EXPECT_EQ(eval("return td_utils.cypher_file(" + lua_at("missing") + ", " + lua_at("k.bin") + ", 'k')"),
              "0");
    // Neither the empty key nor the missing input may leave an output file behind.
    EXPECT_FALSE(fs::exists(dir / "k.bin"));
}

TEST_F(FilesTest, PathsSplitIntoNameAndDirectory) {
    // The directory keeps its separator, so directory and name joined give the path again. Both
    // kinds of slash split. The last case passes a number, not a string, and gives two empty
    // texts.
    const std::pair<const char*, const char*> cases[] = {
        {"'a/b.txt'", "b.txt|a/"},
        {"'a\\\\b.txt'", "b.txt|a\\"},
        {"'b.txt'", "b.txt|"},
        {"'dir/'", "|dir/"},
        {"''", "|"},
        {"12", "|"},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(eval(std::string("local n, d = td_utils.extract_filename_from_path(") + path +
                       ") return n..'|'..d"),
                  expected)
            << path;
    // The sizes include the terminator, so an area of 3 keeps two characters: abc/ becomes ab, and
    // defg becomes de.
    char dir_area[3], name_area[3];
    tdc::ExtractFilenameFromPath("abc/defg", dir_area, sizeof(dir_area), name_area, sizeof(name_area));
    EXPECT_STREQ(dir_area, "ab");
    EXPECT_STREQ(name_area, "de");
}

}  // namespace
