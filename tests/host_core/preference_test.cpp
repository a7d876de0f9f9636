// The preference store: the file format, writing it safely, its default
// location, and the AI Preference suite over it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>

#include "host/core/codes.h"
#include "host/core/preference_file.h"
#include "host/core/reset.h"
#include "host/core/warnings.h"
#include "host/suites/preference.h"
#include "host/suites/tables.h"

namespace {

namespace fs = std::filesystem;

// ---- File format ------------------------------------------------------------

struct ParseCase {
  // The case's name, used below as the suffix of each instance's test name.
  const char* name;
  const char* text;
  // The entries the parse must keep.
  host::PreferenceEntries entries;
  // How many lines the parse must report as problems.
  std::size_t problems;
};

// Lets gtest show a failing case by its text instead of as raw bytes.
void PrintTo(const ParseCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

// As the cases show, a later line for the same key replaces the earlier one, a key needs text both
// before and after its slash, and a value must read in full as a number: "-1.5" is kept, while
// "three", an empty value and "3x" each count as one problem and keep nothing.
const ParseCase kParse[] = {
    {"Empty", "", {}, 0},
    {"CommentsAndBlankLines", "# comment\n\n   \nTidyline/mode=3\n", {{"Tidyline/mode", "3"}}, 0},
    {"CarriageReturns", "Tidyline/mode=3\r\nA/b=-1.5\r\n", {{"Tidyline/mode", "3"}, {"A/b", "-1.5"}}, 0},
    {"SpacesAroundKeyAndValue", "  Tidyline/mode = 4  \n", {{"Tidyline/mode", "4"}}, 0},
    {"TheLaterLineWins", "Tidyline/mode=3\nTidyline/mode=4\n", {{"Tidyline/mode", "4"}}, 0},
    {"NoFinalLineBreak", "Tidyline/mode=3", {{"Tidyline/mode", "3"}}, 0},
    {"KeyWithSlashes", "a/key/with/slashes=1\n", {{"a/key/with/slashes", "1"}}, 0},
    {"LineWithoutEquals", "Tidyline/mode\nTidyline/mode=2\n", {{"Tidyline/mode", "2"}}, 1},
    {"KeysWithoutPrefixOrName", "mode=3\n/mode=3\nTidyline/=3\n", {}, 3},
    {"ValuesNotWholeNumbers", "Tidyline/mode=three\nTidyline/mode=\nTidyline/mode=3x\n", {}, 3},
};

class ParsePreferences : public ::testing::TestWithParam<ParseCase> {};

// Only the number of problems is checked here; their wording is checked by ProblemsNameTheLine.
TEST_P(ParsePreferences, KeepsGoodLinesAndNamesEachBadOne) {
  const host::ParsedPreferences parsed = host::ParsePreferences(GetParam().text);
  EXPECT_EQ(parsed.entries, GetParam().entries);
  EXPECT_EQ(parsed.problems.size(), GetParam().problems);
}

// The name generator makes each instance read as its case, for example
// Text/ParsePreferences.KeysWithoutPrefixOrName/CarriageReturns style names built from
// ParseCase::name.
INSTANTIATE_TEST_SUITE_P(Text, ParsePreferences, ::testing::ValuesIn(kParse),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PreferenceFormat, ProblemsNameTheLine) {
  const auto parsed = host::ParsePreferences("A/b=1\nbroken\n");
  ASSERT_EQ(parsed.problems.size(), 1u);
  EXPECT_EQ(parsed.problems[0].rfind("line 2: ", 0), 0u) << parsed.problems[0];
}

// FormatPreferences output must parse back to exactly the same entries with no problems, here a
// negative integer and a decimal.
TEST(PreferenceFormat, FormattedEntriesReadBackUnchanged) {
  const host::PreferenceEntries entries{{"Tidyline/mode", "-1"}, {"Other/angle", "22.5"}};
  const auto parsed = host::ParsePreferences(host::FormatPreferences(entries));
  EXPECT_EQ(parsed.entries, entries);
  EXPECT_TRUE(parsed.problems.empty());
}

// Each refused name holds something the parser would split on, drop or trim: an equals sign, a
// line break, a carriage return, a leading '#', a leading or trailing space, or nothing at all.
TEST(PreferenceFormat, NamesThatWouldNotReadBackAreNotStorable) {
  EXPECT_TRUE(host::IsStorableName("Tidyline/mode"));
  for (const char* name : {"a=b/c", "a/b\nc=1", "a/b\r", "#a/b", " a/b", "a/b ", ""})
    EXPECT_FALSE(host::IsStorableName(name)) << '"' << name << '"';
}

// ---- Files on disk -----------------------------------------------------------

class PreferenceFiles : public ::testing::Test {
 protected:
  // The host is reset and each test gets its own random folder; `file` sits in a "config"
  // subfolder that does not exist yet, so writes must create it.
  void SetUp() override {
    host::ResetHost();
    std::random_device random;
    folder = fs::temp_directory_path() / ("tidyline-preferences-" + std::to_string(random()));
    fs::create_directories(folder);
    file = folder / "config" / "preferences";
  }
  // Resetting here too keeps this test's preference file setting from reaching the next test, and
  // the folder goes with everything written into it.
  void TearDown() override {
    host::ResetHost();
    fs::remove_all(folder);
  }

  std::string Read(const fs::path& path) const {
    std::ifstream in{path, std::ios::binary};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Writes raw text, bypassing WritePreferenceFile, to set up files the store did not format
  // itself.
  void Write(const fs::path& path, const std::string& text) const {
    fs::create_directories(path.parent_path());
    std::ofstream{path, std::ios::binary} << text;
  }
  // Counts the entries of a folder; the tests use it to catch a temporary file left beside the
  // preference file.
  std::size_t FilesIn(const fs::path& dir) const {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator{dir}) ++count;
    return count;
  }

  fs::path folder;
  fs::path file;
};

// The second write leaves only its own entries, and the config folder holds exactly one file.
TEST_F(PreferenceFiles, WriteCreatesTheFolderAndReplacesTheFileWhole) {
  ASSERT_EQ(host::WritePreferenceFile(file, {{"Tidyline/mode", "3"}}), "");
  ASSERT_EQ(host::WritePreferenceFile(file, {{"Tidyline/mode", "4"}}), "");
  EXPECT_EQ(host::ReadPreferenceFile(file).entries, (host::PreferenceEntries{{"Tidyline/mode", "4"}}));
  EXPECT_EQ(FilesIn(file.parent_path()), 1u) << "no temporary file is left beside it";
}

TEST_F(PreferenceFiles, AFileThatAlreadyHoldsTheEntriesIsNotReplaced) {
  ASSERT_EQ(host::WritePreferenceFile(file, {{"Tidyline/mode", "3"}}), "");
  // A second name for the file as it is now: a replacement gets a new file
  // under the first name, and the two no longer name the same one.
  const fs::path earlier = folder / "earlier";
  // A hard link keeps naming the file it was made for, so fs::equivalent tells afterwards whether
  // a write replaced the file or left it alone.
  fs::create_hard_link(file, earlier);

  ASSERT_EQ(host::WritePreferenceFile(file, {{"Tidyline/mode", "3"}}), "");
  EXPECT_TRUE(fs::equivalent(file, earlier)) << "the same entries leave the file alone";

  ASSERT_EQ(host::WritePreferenceFile(file, {{"Tidyline/mode", "4"}}), "");
  EXPECT_FALSE(fs::equivalent(file, earlier)) << "other entries replace it";
  EXPECT_EQ(host::ReadPreferenceFile(file).entries, (host::PreferenceEntries{{"Tidyline/mode", "4"}}));

  // The same entries in other text (a comment a user added) are written
  // again, in the file's own form.
  Write(file, "# mine\nTidyline/mode=4\n");
  // The entries match but the text does not, so the write replaces the file with FormatPreferences
  // output and the user's comment is gone.
  ASSERT_EQ(host::WritePreferenceFile(file, {{"Tidyline/mode", "4"}}), "");
  EXPECT_EQ(Read(file), host::FormatPreferences({{"Tidyline/mode", "4"}}));
}

TEST_F(PreferenceFiles, FailedWriteLeavesNoTemporaryFile) {
  // With a folder at the file's path the write must fail, and the config folder still holds just
  // that one folder afterwards.
  fs::create_directories(file);  // a folder where the file should be
  EXPECT_NE(host::WritePreferenceFile(file, {{"Tidyline/mode", "3"}}), "");
  EXPECT_EQ(FilesIn(file.parent_path()), 1u);

  // Here the parent of the file is a plain file, so no folder can be made for it and the write
  // must fail.
  const fs::path underAFile = folder / "plain" / "preferences";
  Write(folder / "plain", "not a folder");
  EXPECT_NE(host::WritePreferenceFile(underAFile, {{"Tidyline/mode", "3"}}), "");
}

// A file that does not exist reads as no entries and no problems, not as an error.
TEST_F(PreferenceFiles, MissingFileIsEmptyWithoutProblems) {
  const auto parsed = host::ReadPreferenceFile(file);
  EXPECT_TRUE(parsed.entries.empty());
  EXPECT_TRUE(parsed.problems.empty());
}

// Sets an environment variable for its scope, or removes it when given null, and on destruction
// restores the earlier value or its absence.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : name_{name} {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnvironment() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the string literals used here
  // do.
  const char* name_;
  std::optional<std::string> old_;
};

// XDG_CONFIG_HOME is followed only when it is an absolute path; a relative one falls back to
// HOME/.config, and with neither set the result is an empty path.
TEST(PreferenceLocation, FollowsXdgThenHome) {
  {
    ScopedEnvironment xdg{"XDG_CONFIG_HOME", "/xdg"};
    ScopedEnvironment home{"HOME", "/home/u"};
    EXPECT_EQ(host::DefaultPreferenceFile(), fs::path{"/xdg/tidyline/preferences"});
  }
  {
    ScopedEnvironment xdg{"XDG_CONFIG_HOME", "relative/ignored"};
    ScopedEnvironment home{"HOME", "/home/u"};
    EXPECT_EQ(host::DefaultPreferenceFile(), fs::path{"/home/u/.config/tidyline/preferences"});
  }
  {
    ScopedEnvironment xdg{"XDG_CONFIG_HOME", nullptr};
    ScopedEnvironment home{"HOME", nullptr};
    EXPECT_EQ(host::DefaultPreferenceFile(), fs::path{});
  }
}

// ---- The suite over the store ---------------------------------------------------

TEST_F(PreferenceFiles, IntegerEntriesSurviveARestartOfTheHost) {
  host::SetPreferenceFile(file);
  std::int32_t value = 17;
  // A missing entry still returns kNoError and leaves the value untouched, so a caller presets its
  // default before asking.
  ASSERT_EQ(host::kPreferenceTable.GetInteger("Tidyline", "mode", &value), tl::kNoError);
  EXPECT_EQ(value, 17) << "an absent entry leaves the value as it was";

  // PutInteger writes through to the file at once, as a line "Tidyline/mode=-65536".
  ASSERT_EQ(host::kPreferenceTable.PutInteger("Tidyline", "mode", -65536), tl::kNoError);
  EXPECT_EQ(Read(file).find("Tidyline/mode=-65536\n") != std::string::npos, true) << Read(file);

  // The reset drops everything the host held in memory, so the value read next can only come from
  // the file.
  host::ResetHost();
  host::SetPreferenceFile(file);
  ASSERT_EQ(host::kPreferenceTable.GetInteger("Tidyline", "mode", &value), tl::kNoError);
  EXPECT_EQ(value, -65536);
}

TEST_F(PreferenceFiles, DamagedLinesAreSkippedWithAWarning) {
  Write(file, "Tidyline/mode=3\nthis line is damaged\nTidyline/size=big\n");
  host::SetPreferenceFile(file);
  std::int32_t mode = 1;
  ASSERT_EQ(host::kPreferenceTable.GetInteger("Tidyline", "mode", &mode), tl::kNoError);
  EXPECT_EQ(mode, 3);
  ASSERT_EQ(host::Warnings().size(), 2u);
  EXPECT_NE(host::Warnings()[0].find("line 2"), std::string::npos) << host::Warnings()[0];
  EXPECT_NE(host::Warnings()[1].find("line 3"), std::string::npos) << host::Warnings()[1];
}

TEST_F(PreferenceFiles, EntryThatIsNoIntegerReadsAsAbsent) {
  // 2.5 is no integer and 4294967296 is 2^32, outside the range of int32_t; both reads succeed yet
  // leave the value at 1, while GetReal still reads 2.5 from the same entry.
  Write(file, "Tidyline/mode=2.5\nTidyline/big=4294967296\n");
  host::SetPreferenceFile(file);
  std::int32_t value = 1;
  EXPECT_EQ(host::kPreferenceTable.GetInteger("Tidyline", "mode", &value), tl::kNoError);
  EXPECT_EQ(host::kPreferenceTable.GetInteger("Tidyline", "big", &value), tl::kNoError);
  EXPECT_EQ(value, 1);
  double real = 0.0;
  EXPECT_EQ(host::kPreferenceTable.GetReal("Tidyline", "mode", &real), tl::kNoError);
  EXPECT_EQ(real, 2.5);
}

TEST_F(PreferenceFiles, HostConstrainAngleIsZeroUntilSet) {
  host::SetPreferenceFile(file);
  double angle = 99.0;
  // A null prefix asks for the host's own preferences: constrain/angle reads 0 until
  // SetHostPreference sets it, and setting it writes nothing to the plug-ins' file.
  ASSERT_EQ(host::kPreferenceTable.GetReal(nullptr, "constrain/angle", &angle), tl::kNoError);
  EXPECT_EQ(angle, 0.0);
  host::SetHostPreference(host::kConstrainAngleKey, 30.0);
  ASSERT_EQ(host::kPreferenceTable.GetReal(nullptr, "constrain/angle", &angle), tl::kNoError);
  EXPECT_EQ(angle, 30.0);
  EXPECT_FALSE(fs::exists(file)) << "the host's own preferences are not the plug-ins' file";
}

TEST_F(PreferenceFiles, UnstorableNamesAndMissingArgumentsAreRefused) {
  host::SetPreferenceFile(file);
  // This name would add a second line holding its own key, so it is refused; a null name or a null
  // result pointer gets kBadParameter too, and nothing reaches the file.
  EXPECT_EQ(host::kPreferenceTable.PutInteger("Tidyline", "mode=1\nEvil/key", 3), host::kBadParameter);
  EXPECT_EQ(host::kPreferenceTable.PutInteger("Tidyline", nullptr, 3), host::kBadParameter);
  EXPECT_EQ(host::kPreferenceTable.GetInteger("Tidyline", "mode", nullptr), host::kBadParameter);
  EXPECT_EQ(host::kPreferenceTable.GetReal(nullptr, nullptr, nullptr), host::kBadParameter);
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(PreferenceFiles, WriteFailureIsReportedAndTheValueKeptForThisRun) {
  // With a folder at the file's path, PutInteger returns kPreferenceWriteFailed and leaves a
  // warning, yet the new value still reads back for the rest of this run.
  fs::create_directories(file);  // the file cannot be replaced
  host::SetPreferenceFile(file);
  EXPECT_EQ(host::kPreferenceTable.PutInteger("Tidyline", "mode", 2), host::kPreferenceWriteFailed);
  EXPECT_FALSE(host::Warnings().empty());
  std::int32_t value = 1;
  ASSERT_EQ(host::kPreferenceTable.GetInteger("Tidyline", "mode", &value), tl::kNoError);
  EXPECT_EQ(value, 2);
}

}  // namespace
