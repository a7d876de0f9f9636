// Writing through a temporary file and a rename.
#include "files/atomic_write.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tests/files/temp_folder.h"

namespace tl::files {
namespace {

namespace fs = std::filesystem;

class AtomicWrite : public TempFolderTest {
 protected:
  std::string Contents(const fs::path& p) {
    std::string bytes, error;
    EXPECT_TRUE(ReadWholeFile(p, bytes, error)) << error;
    return bytes;
  }
  std::size_t Entries() {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()));
  }
};

TEST_F(AtomicWrite, ReplacesTheFileAndKeepsItsPermissions) {
  fs::path target = folder_ / "out.svg";
  std::ofstream(target) << "old";
  ::chmod(target.c_str(), 0640);
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(target, "new contents", error)) << error;
  EXPECT_EQ(Contents(target), "new contents");
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Entries(), 1u) << "no temporary file is left";
}

TEST_F(AtomicWrite, CreatesANewFileAndWritesThroughALink) {
  fs::path real = folder_ / "real.svg";
  fs::path link = folder_ / "link.svg";
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(real, "one", error)) << error;
  fs::create_symlink(real, link);
  ASSERT_TRUE(WriteFileAtomically(link, "two", error)) << error;
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Contents(real), "two");
  EXPECT_TRUE(SameFile(real, link));
  EXPECT_FALSE(SameFile(real, folder_ / "missing.svg"));
}

TEST_F(AtomicWrite, PiecesAreWrittenInOrderWhateverTheirSizes) {
  fs::path target = folder_ / "out.svg";
  const std::string big(700 * 1024, 'b');  // more than the writer gathers at once
  // Pieces of each size about the writer's block, told apart by their
  // bytes, past the MiB steps at which the disk is told to start writing.
  std::vector<std::string> pieces;
  for (const std::size_t size : {std::size_t{1}, std::size_t{65535}, std::size_t{65536}, std::size_t{300000}})
    for (char c = 'c'; c < 'k'; ++c) pieces.push_back(std::string(size, c));
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(
      target,
      [&](const ByteSink& sink) {
        bool ok = sink("<svg>") && sink("") && sink(big) && sink("a");
        for (const std::string& piece : pieces) ok = ok && sink(piece);
        return ok && sink("</svg>");
      },
      error))
      << error;
  std::string expected = "<svg>" + big + "a";
  for (const std::string& piece : pieces) expected += piece;
  expected += "</svg>";
  EXPECT_TRUE(Contents(target) == expected);
}

TEST_F(AtomicWrite, AProducerThatGivesUpLeavesTheOldFile) {
  fs::path target = folder_ / "out.svg";
  std::ofstream(target) << "old";
  const std::string big(700 * 1024, 'b');
  std::string error;
  EXPECT_FALSE(WriteFileAtomically(target, [&](const ByteSink& sink) { return sink(big) && false; }, error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(Contents(target), "old");
  EXPECT_EQ(Entries(), 1u) << "no temporary file is left";
}

// A signal that ends the program in mid-write, in a child process: the
// signal still ends it, the old file stays, and no temporary file is left;
// a signal the program ignores is left ignored, and the write completes.
TEST_F(AtomicWrite, ASignalInMidWriteLeavesTheOldFileAndNoTemporary) {
  const struct {
    int signal;
    bool ignored;
  } cases[] = {{SIGINT, false}, {SIGTERM, false}, {SIGHUP, false}, {SIGHUP, true}};
  const fs::path target = folder_ / "out.svg";
  const std::string big(700 * 1024, 'b');
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.ignored ? ", ignored" : ""));
    std::ofstream(target) << "old";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (c.ignored) ::signal(c.signal, SIG_IGN);
      std::string error;
      const bool written = WriteFileAtomically(
          target, [&](const ByteSink& sink) { return sink(big) && ::raise(c.signal) == 0 && sink("</svg>"); }, error);
      ::_exit(written ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (c.ignored) {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      EXPECT_EQ(Contents(target), big + "</svg>");
    } else {
      ASSERT_TRUE(WIFSIGNALED(status)) << "the signal did not end the program";
      EXPECT_EQ(WTERMSIG(status), c.signal);
      EXPECT_EQ(Contents(target), "old");
    }
    EXPECT_EQ(Entries(), 1u) << "a temporary file was left behind";
  }
}

TEST_F(AtomicWrite, FailuresLeaveNothingBehind) {
  std::string error;
  EXPECT_FALSE(WriteFileAtomically(folder_ / "no-such-folder" / "out.svg", "x", error));
  EXPECT_NE(error.find("no-such-folder"), std::string::npos) << error;

  fs::create_directory(folder_ / "a-folder");
  error.clear();
  EXPECT_FALSE(WriteFileAtomically(folder_ / "a-folder", "x", error));
  EXPECT_NE(error.find("Is a directory"), std::string::npos) << error;
  EXPECT_TRUE(fs::is_directory(folder_ / "a-folder"));
  EXPECT_EQ(Entries(), 1u);

  std::string bytes;
  EXPECT_FALSE(ReadWholeFile(folder_ / "missing.svg", bytes, error));
  EXPECT_NE(error.find("missing.svg"), std::string::npos);
}

// A reader's twin is the same bytes, whether it is copied as the file comes
// in (from 1 MiB) or after: sizes about a read's piece (64 KiB) and the
// point where a second thread takes over, in bytes that show any piece
// copied out of place.
TEST_F(AtomicWrite, ATwinHoldsTheSameBytesAsTheRead) {
  std::minstd_rand random(7);
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{65535}, std::size_t{65537},
                                 std::size_t{(1 << 20) - 1}, std::size_t{1 << 20}, std::size_t{(3 << 20) + 12345}}) {
    SCOPED_TRACE(std::to_string(size) + " bytes");
    std::string file(size, '\0');
    for (char& c : file) c = static_cast<char>(random());
    const fs::path path = folder_ / "in.svg";
    std::ofstream(path, std::ios::binary) << file;
    std::string bytes = "left over", twin = "left over", error;
    ASSERT_TRUE(ReadWholeFile(path, bytes, twin, error)) << error;
    EXPECT_TRUE(bytes == file);
    EXPECT_TRUE(twin == file);
  }
  std::string bytes, twin, error;
  EXPECT_FALSE(ReadWholeFile(folder_ / "missing.svg", bytes, twin, error));
  EXPECT_NE(error.find("missing.svg"), std::string::npos) << error;
}

}  // namespace
}  // namespace tl::files
