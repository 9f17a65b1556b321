#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/base/FileUtils.h"

using namespace engine;

TEST(FileUtilsTest, ReadsRegularFilesOnly) {
    char pattern[] = "/tmp/file_utils_test_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    std::filesystem::path dir = pattern;
    std::ofstream(dir / "a.txt") << "abc";
    std::filesystem::create_directories(dir / "folder");
    auto bytes = FileUtils::readFile((dir / "a.txt").string());
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "abc");
    EXPECT_FALSE(FileUtils::readFile((dir / "folder").string()));
    EXPECT_FALSE(FileUtils::readFile((dir / "missing").string()));
    std::filesystem::remove_all(dir);
}
