/*
 * Pins down how JSON text is formatted, parsed, read leniently and moved to and from disk. The
 * first tests call pure functions on tables of inputs; the later ones use a temporary folder for
 * the file reader and the atomic writers. Refusals are checked by their wording as well as their
 * result, because the error string is the only account of the cause a caller gets. Cases that need
 * a refused write run their check through a helper that takes away the permission or the space,
 * and they skip when the machine cannot provide that.
 */
#include "persistence/json_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <random>

#include "persistence/failing_folders.h"
#include "support/unprivileged.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

// Reads the bytes unchanged. A missing file gives an empty string, so callers compare with a text
// that is not empty.
std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces what the file held. The stream closes on return, so the code under test sees the
// complete text.
void spit(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Gives each test its own folder. Two suites share it through aliases, because TEST_F takes the
// suite name from the name it is given.
class TempFolder : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/orvane_json_io_XXXXXX";
        folder = ::mkdtemp(pattern);
    }
    void TearDown() override {
        // An ordinary user cannot empty a folder without write permission, so the owner's rights
        // are put back before the removal. Errors go to ec and are dropped, so a failed clean-up
        // does not fail the test.
        std::error_code ec;
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(folder, ec);
    }
    // Sorted because a directory iterator gives no fixed order. Hidden files are listed too, so a
    // temporary file left behind shows up whatever its name.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(folder)) out.push_back(entry.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    fs::path folder;
};

// A finite real carries a point or an exponent, so 120.0 does not turn into the integer 120. Plain
// digits run from 0.0001 up to 1e15, and 1e-05 and 1e16 take the exponent form. NaN cannot be
// written in JSON and becomes null.
TEST(FormatReal, ShortestRoundTripFormWithAPoint) {
    struct Case {
        double in;
        const char* want;
    };
    for (const Case& c : std::initializer_list<Case>{{0.62, "0.62"},
                                                     {120.0, "120.0"},
                                                     {1.0, "1.0"},
                                                     {-0.0, "-0.0"},
                                                     {0.131, "0.131"},
                                                     {1.0192857142857144, "1.0192857142857144"},
                                                     {0.0001, "0.0001"},
                                                     {1e-05, "1e-05"},
                                                     {1.5e-07, "1.5e-07"},
                                                     {1e15, "1000000000000000.0"},
                                                     {1e16, "1e+16"},
                                                     {-2.5e300, "-2.5e+300"},
                                                     {170.5922459893048, "170.5922459893048"},
                                                     {std::nan(""), "null"}}) {
        EXPECT_EQ(format_real(c.in), c.want);
    }
}

TEST(FormatReal, EveryRealReadsBackExactlyAndNeverLongerThanTheLibrary) {
    // The fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937_64 random(7);
    for (int i = 0; i < 200000; ++i) {
        // Odd rounds take 64 random bits as a double, which reaches huge, tiny and subnormal
        // values. Even rounds divide a number below 10000000 by one from 1 to 997, which gives
        // everyday sizes with long fractions.
        const double value = (i % 2)
                                 ? std::bit_cast<double>(random())
                                 : static_cast<double>(random() % 10000000) / static_cast<double>(1 + random() % 997);
        // Random bits can also form NaN or infinity, which have no JSON number to read back.
        if (!std::isfinite(value)) continue;
        const std::string text = format_real(value);
        // Compared with plain equality and no tolerance: the shortest text must still give back
        // the same double.
        ASSERT_EQ(Json::parse(text).get<double>(), value) << text;
        ASSERT_NE(text.find_first_of(".e"), std::string::npos) << text;
        ASSERT_LE(text.size(), Json(value).dump().size() + 2) << text;  // +2: "1e+15" is written out in full
    }
}

TEST(DumpJson, MatchesTheLibraryLayoutAndEscapesNonAscii) {
    // The sample mixes empty and nested containers, a quote and a backslash in a key, control
    // characters and non-ASCII text, so layout and escaping are compared in one go.
    const Json value = Json::parse(R"({"a": 1, "b": [], "c": {}, "d": [true, null, -3, "x"],
        "e": {"f": {"g": "Grün ✓ 😀"}}, "h\"\\": "tab\tnew\nline\u007f"})");
    EXPECT_EQ(dump_json(value), value.dump(2, ' ', true));
    EXPECT_EQ(dump_json(Json("Grün ✓ 😀")), R"("Gr\u00fcn \u2713 \ud83d\ude00")");
    // The integer 2 and the real 2.0 must stay different on paper, or a real would come back as an
    // integer.
    EXPECT_EQ(dump_json(Json::parse(R"({"n": 2, "r": 2.0, "l": [0.5]})")),
              "{\n  \"n\": 2,\n  \"r\": 2.0,\n  \"l\": [\n    0.5\n  ]\n}");
    // Bytes that are not UTF-8 are written as the replacement character, never dropped
    // silently and never an exception on saving.
    EXPECT_EQ(dump_json(Json(std::string("a\xff") + "b")), R"("a\ufffdb")");
}

// What was wrong and where, in words: never the parser's own tags and jargon.
TEST(ParseJson, SaysWhereTheTextWentWrong) {
    struct Case {
        const char* text;
        const char* want;
    };
    // The column is where the reader stopped, counted from 1. In the first text that is the brace
    // after "tru", in the second the last digit of 30, which stands where a colon belongs. A text
    // that ends early is reported one past its last character, so six characters give column 7 and
    // an empty text gives column 1.
    for (const Case& c : std::initializer_list<Case>{
             {"{\"a\": tru}", "Invalid JSON at line 1, column 10"},
             {"{\n  \"grand\": 12,\n  \"fps\" 30\n}", "Invalid JSON at line 3, column 10"},
             {"{\"a\": ", "Invalid JSON: the text ends too early, at line 1, column 7"},
             {"", "Invalid JSON: the text ends too early, at line 1, column 1"},
         }) {
        std::string error;
        EXPECT_FALSE(parse_json_text(c.text, &error)) << c.text;
        EXPECT_EQ(error, c.want) << c.text;
        EXPECT_EQ(error.find("json.exception"), std::string::npos) << error;
        EXPECT_EQ(error.find("syntax error"), std::string::npos) << error;
    }
}

TEST(ParseJson, RefusesWhatIsNotJsonOrNestedTooDeep) {
    std::string error;
    EXPECT_FALSE(parse_json_text("{\"a\": ", &error));
    EXPECT_NE(error.find("Invalid JSON"), std::string::npos);
    // This text also ends too early, so the wording proves that the depth limit stopped it first.
    EXPECT_FALSE(parse_json_text(std::string(100000, '['), &error));
    EXPECT_NE(error.find("nested deeper"), std::string::npos);
    // The limit is inclusive: exactly JSON_MAX_DEPTH levels still parse.
    const std::string deep_but_fine = std::string(JSON_MAX_DEPTH, '[') + std::string(JSON_MAX_DEPTH, ']');
    EXPECT_TRUE(parse_json_text(deep_but_fine));
    // Brackets inside texts do not count as nesting.
    EXPECT_TRUE(parse_json_text("{\"k\": \"" + std::string(2000, '[') + "\\\"\"}"));
    // The three leading bytes are the UTF-8 byte order mark, which is skipped.
    EXPECT_TRUE(parse_json_text("\xEF\xBB\xBF{\"bom\": 1}"));
}

TEST(LenientReading, TruthValues) {
    for (const char* falsy : {"false", "0", "0.0", "null", "\"\"", "[]", "{}"}) {
        EXPECT_FALSE(truth(Json::parse(falsy))) << falsy;
    }
    // Texts and containers are judged by being empty or not, never by content, so "no", "0" and
    // [0] are all true. The long number is the largest unsigned 64-bit value.
    for (const char* truthy :
         {"true", "1", "-1", "0.5", "\"no\"", "\"0\"", "[0]", "{\"a\": 0}", "18446744073709551615"}) {
        EXPECT_TRUE(truth(Json::parse(truthy))) << truthy;
    }
}

TEST(LenientReading, NumbersOrFallback) {
    struct Case {
        const char* in;
        double real;
        long long whole;
    };
    // A text may have outer blanks, one sign and an exponent, but hexadecimal, a double sign, nan
    // and inf are refused. Whole numbers are cut towards zero: -2.7 gives -2 and " 12.5 " gives
    // 12. The fallback -99 appears in no input, so it can only mean a refusal.
    for (const Case& c : std::initializer_list<Case>{{"12", 12, 12},
                                                     {"-2.7", -2.7, -2},
                                                     {"\" 12.5 \"", 12.5, 12},
                                                     {"\"+3\"", 3, 3},
                                                     {"\"1e2\"", 100, 100},
                                                     {"true", 1, 1},
                                                     {"\"abc\"", -99, -99},
                                                     {"\"0x10\"", -99, -99},
                                                     {"\"+-1\"", -99, -99},
                                                     {"\"nan\"", -99, -99},
                                                     {"\"inf\"", -99, -99},
                                                     {"\"\"", -99, -99},
                                                     {"null", -99, -99},
                                                     {"[1]", -99, -99}}) {
        const Json value = Json::parse(c.in);
        EXPECT_EQ(real_or(value, -99), c.real) << c.in;
        EXPECT_EQ(integer_or(value, -99), c.whole) << c.in;
    }
    EXPECT_EQ(integer_or(Json::parse("18446744073709551615"), -1), -1);
}

TEST(LenientReading, ClampedNumbersKeepTheCurrentValueWhenNotANumber) {
    // The arguments are the value, the lowest, the highest and the current setting. Only something
    // that is no number returns the current setting; a number out of range goes to the nearer end,
    // so 5 becomes 1.0.
    EXPECT_EQ(clamp_real_or("abc", 0.01, 1.0, 0.62), 0.62);
    EXPECT_EQ(clamp_real_or(5, 0.01, 1.0, 0.62), 1.0);
    EXPECT_EQ(clamp_real_or("-3", 0.01, 1.0, 0.62), 0.01);
    EXPECT_EQ(clamp_integer_or(nullptr, 50, 5000, 150), 150);
    EXPECT_EQ(clamp_integer_or(20, 50, 5000, 150), 50);
    // The fraction is cut off, not rounded: 400.9 gives 400.
    EXPECT_EQ(clamp_integer_or(400.9, 50, 5000, 150), 400);
    // Numbers at the edges of the 64-bit range must land on the matching end and not wrap round to
    // the other one.
    EXPECT_EQ(clamp_integer_or(Json::parse("18446744073709551615"), 50, 5000, 150), 5000);
    EXPECT_EQ(clamp_integer_or(Json::parse("-9223372036854775807"), 50, 5000, 150), 50);
}

TEST(LenientReading, TextHelpers) {
    EXPECT_EQ(text_of(nullptr), "");
    EXPECT_EQ(text_of(5), "5");
    // A real keeps its point as text, so 2.0 and 2 can be told apart.
    EXPECT_EQ(text_of(2.0), "2.0");
    EXPECT_EQ(text_of("x"), "x");
    // Only the outer blanks and quotes go; the blank inside the path belongs to the name.
    EXPECT_EQ(unquoted_text("  \"/a b/c.json\" \n"), "/a b/c.json");
    // Only the case changes; the blanks around the word stay.
    EXPECT_EQ(lower_text(" BPM "), " bpm ");
}

using ReadJsonFile = TempFolder;

TEST_F(ReadJsonFile, ReadsOnlyRegularFilesUpToTheCap) {
    spit(folder / "c.json", "{\"a\": 1}");
    spit(folder / "empty.json", "");
    // These five bytes and the six of over_cap.json sit on either side of a cap of 5, which shows
    // that the cap itself is still allowed.
    spit(folder / "at_cap.json", "[1,2]");
    spit(folder / "over_cap.json", "[1,22]");
    {
        // Sparse: larger than the default cap without using the disk.
        const int fd = ::open((folder / "huge.json").c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        // One byte over the default cap is the smallest size that must be refused.
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(JSON_MAX_FILE_BYTES) + 1), 0);
        ::close(fd);
    }
    // Opening a fifo for reading normally blocks until a writer appears, so a reader that took it
    // for a plain file would hang here.
    ASSERT_EQ(::mkfifo((folder / "fifo.json").c_str(), 0644), 0);
    fs::create_directory(folder / "folder.json");
    // A link is judged by what it points to: this one leads to an endless device and is refused,
    // while link.json leads to a regular file and is read.
    fs::create_symlink("/dev/zero", folder / "zero.json");
    fs::create_symlink(folder / "c.json", folder / "link.json");

    struct Case {
        fs::path path;
        std::optional<std::size_t> cap;
        const char* error;  // nullptr: read and parsed
    };
    for (const Case& c :
         std::initializer_list<Case>{{folder / "c.json", std::nullopt, nullptr},
                                     {folder / "empty.json", std::nullopt, "Invalid JSON"},
                                     {folder / "at_cap.json", 5, nullptr},
                                     {folder / "over_cap.json", 5, "file too large (limit 5 bytes)"},
                                     {folder / "huge.json", std::nullopt, "file too large (limit 64 MiB)"},
                                     {folder / "fifo.json", std::nullopt, "not a regular file"},
                                     {folder / "folder.json", std::nullopt, "not a regular file"},
                                     {"/dev/zero", std::nullopt, "not a regular file"},
                                     {folder / "zero.json", std::nullopt, "not a regular file"},
                                     {folder / "link.json", std::nullopt, nullptr},
                                     // Reports a size of 0 but holds more: the cap still holds while reading.
                                     {"/proc/self/status", 16, "file too large (limit 16 bytes)"},
                                     {folder / "missing.json", std::nullopt, "No such file or directory"}}) {
        std::string error;
        // Without a cap in the case the argument is left out, so the reader's own default is
        // tested too.
        const auto data = c.cap ? read_json_file(c.path, &error, *c.cap) : read_json_file(c.path, &error);
        if (!c.error) {
            ASSERT_TRUE(data) << c.path << ": " << error;
            EXPECT_TRUE(data->is_object() || data->is_array()) << c.path;
            continue;
        }
        EXPECT_FALSE(data) << c.path;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.path << ": " << error;
        // The reason alone is not enough: the message must also name the file it is about.
        EXPECT_NE(error.find(c.path.string()), std::string::npos) << error;
    }
}

using AtomicWrite = TempFolder;

TEST_F(AtomicWrite, ReplacesTheFileAndLeavesNothingBeside) {
    const fs::path target = folder / "c.json";
    spit(target, "old");
    ::chmod(target.c_str(), 0640);
    ASSERT_TRUE(write_json_atomic(target, Json{{"a", 1}}, nullptr, true));
    // The layout is that of dump_json plus a final line break, which dump_json itself does not
    // add.
    EXPECT_EQ(slurp(target), "{\n  \"a\": 1\n}\n");
    // The file must keep the 0640 it had before, not take on the mode a newly created file would
    // get.
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(names(), std::vector<std::string>{"c.json"});
}

TEST_F(AtomicWrite, ALongNameStillHasRoomForItsTemporaryFile) {
    // 250 letters and ".json" make 255 bytes, the longest name common file systems accept. A
    // temporary name built by adding to this one would be too long to create.
    const fs::path target = folder / (std::string(250, 'n') + ".json");
    ASSERT_TRUE(write_text_atomic(target, "x"));
    EXPECT_EQ(slurp(target), "x");
}

TEST_F(AtomicWrite, WritesThroughASymbolicLink) {
    fs::create_directory(folder / "real");
    spit(folder / "real" / "c.json", "old");
    fs::create_symlink(folder / "real" / "c.json", folder / "link.json");
    ASSERT_TRUE(write_text_atomic(folder / "link.json", "new"));
    // Renaming a new file over the link would replace the link and leave the real file old, so
    // both ends are checked.
    EXPECT_TRUE(fs::is_symlink(folder / "link.json"));
    EXPECT_EQ(slurp(folder / "real" / "c.json"), "new");
}

TEST_F(AtomicWrite, AReadOnlyFileIsNotReplaced) {
    // File permissions do not stop root, so the write runs as an ordinary user.
    enum Outcome { kept = 0, replaced, no_reason, changed, permissions_ignored };
    const fs::path target = folder / "c.json";
    std::string why;
    const auto outcome = testing::as_unprivileged(
        folder,
        [&] {
            // The file is created inside the callback so that it belongs to the same user who then
            // tries to replace it.
            spit(target, "old");
            // If the file is still writable after chmod, the permissions do not bind this user and
            // the case would prove nothing, so it ends in a skip.
            if (::chmod(target.c_str(), 0444) != 0 || ::access(target.c_str(), W_OK) == 0) return permissions_ignored;
            std::string error;
            // Renaming over a file needs write permission on the folder only. The refusal
            // therefore has to come from looking at the permissions of the file itself.
            if (write_text_atomic(target, "new", &error)) return replaced;
            if (error.find("Permission denied") == std::string::npos) {
                // The outcome is just a number, so the unexpected message is printed here before
                // it is lost.
                std::fprintf(stderr, "error: %s\n", error.c_str());
                return no_reason;
            }
            return slurp(target) == "old" ? kept : changed;
        },
        &why);
    if (!outcome) GTEST_SKIP() << why;
    if (*outcome == permissions_ignored) GTEST_SKIP() << "file permissions do not stop this user";
    EXPECT_EQ(*outcome, kept) << "1: replaced anyway, 2: the error gives no reason, 3: the contents changed";
    EXPECT_EQ(slurp(target), "old");
}

TEST_F(AtomicWrite, AMissingFolderFailsWithAReason) {
    std::string error;
    // The writer does not create missing parent folders; it reports them.
    EXPECT_FALSE(write_text_atomic(folder / "nope" / "c.json", "x", &error));
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
}

TEST_F(AtomicWrite, AFailingFolderKeepsTheOldFileWhole) {
    const fs::path target = folder / "c.json";
    const std::string old_text = "{\"old\": true}";
    // Far more than the 64 bytes the "full" folder allows, so the write cannot complete there.
    const std::string big(100000, 'x');
    for (const testing::FolderFailure failure : {testing::FolderFailure::read_only, testing::FolderFailure::full}) {
        spit(target, old_text);
        std::string why;
        const auto status = testing::with_failing_folder(
            folder, failure,
            [&] {
                std::string error;
                // The exit codes are 1 for a write that went through, 2 for a failure without a
                // reason and 3 for changed contents. They must stay clear of 200, which the helper
                // uses for a folder it could not make.
                if (write_text_atomic(target, big, &error)) return 1;
                if (error.empty()) return 2;
                return slurp(target) == old_text ? 0 : 3;
            },
            &why);
        if (!status) GTEST_SKIP() << why;
        EXPECT_EQ(*status, 0) << static_cast<int>(failure);
        // Checked again from the parent process, whose view of the folder was never changed by the
        // child's mounts or limits.
        EXPECT_EQ(slurp(target), old_text);
        // A failed write must not leave its temporary file behind either.
        EXPECT_EQ(names(), std::vector<std::string>{"c.json"});
    }
}

}  // namespace
}  // namespace orvane

namespace orvane {
namespace {

TEST(JsonMendTest, LoneSurrogatesCostOneCharacterAndDuplicatesAreNamed) {
    struct Case {
        const char* text;
        const char* name;  // the first key as read
        int lone;
        std::vector<std::string> duplicates;
    };
    // A surrogate without its partner becomes U+FFFD, the bytes ef bf bd, and is counted once,
    // while a proper pair becomes one four-byte character and is not counted. A repeated key is
    // listed by its bare name at whatever depth it occurs, so the inner "n" appears as "n".
    const Case cases[] = {
        {R"({"pad\ud800": {}})", "pad\xef\xbf\xbd", 1, {}},
        {R"({"\udc00x": {}})", "\xef\xbf\xbdx", 1, {}},
        {R"({"\ud83d\ude00": {}})", "\xf0\x9f\x98\x80", 0, {}},  // a proper pair stays
        {R"({"a\\ud800": {}})", "a\\ud800", 0, {}},              // an escaped backslash, no escape
        {R"({"A": {"n": 1}, "B": {}, "A": {"n": 2}})", "A", 0, {"A"}},
        {R"({"A": {"n": 1, "n": 2}})", "A", 0, {"n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ParseNotes notes;
        std::string error;
        const auto parsed = parse_json_text(c.text, &error, &notes);
        ASSERT_TRUE(parsed) << error;
        EXPECT_EQ(parsed->begin().key(), c.name);
        EXPECT_EQ(notes.lone_surrogates, c.lone);
        EXPECT_EQ(notes.duplicate_keys, c.duplicates);
        // The two must agree, so a caller may test either one to learn whether there is something
        // to tell.
        EXPECT_EQ(notes.empty(), notes.text().empty());
    }
}

TEST(JsonMendTest, ARefusalSaysWhereAndNoParserNumbering) {
    std::string error;
    EXPECT_FALSE(parse_json_text("{\n  \"a\": 1,\n  \"b\" 2\n}", &error));
    // Column 7 of the third line is the 2, found where a colon had to come.
    EXPECT_NE(error.find("line 3, column 7"), std::string::npos) << error;
    EXPECT_EQ(error.find("json.exception"), std::string::npos) << error;
}

TEST(JsonMendTest, NothingIsWrittenThatTheLimitWouldRefuseToReadBack) {
    // The process number in the name keeps test runs at the same time from sharing one file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("orvane_limit_" + std::to_string(::getpid()) + ".json")).string();
    // A leftover file of the same name would make the later check for absence fail.
    std::filesystem::remove(path);
    std::string error;
    // The 100 letters alone exceed the limit of 64 given as the last argument, so the write is
    // refused before a file appears.
    EXPECT_FALSE(write_json_atomic(path, Json{{"a", std::string(100, 'x')}}, &error, false, 64));
    EXPECT_NE(error.find("more than the 64 bytes the console reads back"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(path));
    // The same path and limit accept a small object, so the refusal above was due to size alone.
    // Reading it back under the same limit closes the circle.
    EXPECT_TRUE(write_json_atomic(path, Json{{"a", 1}}, &error, false, 64)) << error;
    EXPECT_TRUE(read_json_file(path, &error, 64)) << error;
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace orvane
