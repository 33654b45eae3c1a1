/*
 * Checks that a whole file is read byte for byte, and that a failed read returns nothing and sets
 * an error naming the path and the reason.
 */
#include "engine/platform/whole_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

using engine::ReadWholeFile;
using engine::test::TempDir;
using engine::test::WriteBytes;

TEST(WholeFileTest, ReadsEveryByteAsStored) {
  TempDir dir;
  // The length is given because the zero byte would otherwise end the string early. The \r\n pair
  // and the 0xff byte would show up any newline or text conversion.
  const std::string bytes("a\r\nb\0c\n\xff", 8);
  // The empty file must give an empty string, which is not the same as the missing value that
  // marks a failure.
  for (const std::string& content : {std::string(), bytes, std::string(100000, 'x')}) {
    SCOPED_TRACE(content.size());
    const std::string path = (dir.path() / "f.txt").string();
    WriteBytes(path, content);
    std::string error = "untouched";
    const std::optional<std::string> read = ReadWholeFile(path, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(*read, content);
    EXPECT_EQ(error, "untouched") << "success leaves the error alone";
  }
}

TEST(WholeFileTest, AFileThatCannotBeReadIsNamedWithTheReason) {
  TempDir dir;
  const std::string locked = (dir.path() / "locked.txt").string();
  WriteBytes(locked, "secret");
  std::filesystem::permissions(locked, std::filesystem::perms::none);
  struct Case {
    std::string path;
    std::string reason;
  };
  std::vector<Case> cases = {
      {(dir.path() / "missing.txt").string(), "no such file"},
      {(dir.path() / "nowhere" / "x.txt").string(), "no such file"},
      {dir.path().string(), "it is a folder"},
  };
  // Permissions do not stop the superuser.
  if (geteuid() != 0) cases.push_back({locked, "Permission denied"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string error;
    EXPECT_FALSE(ReadWholeFile(c.path, error));
    EXPECT_EQ(error, c.path + ": cannot be read: " + c.reason);
  }
}

}  // namespace
