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

TEST(FileUtilsTest, ARelativeRootFindsWhatItFoundBefore) {
    char pattern[] = "/tmp/file_utils_test_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    std::filesystem::path dir = pattern;
    std::filesystem::create_directories(dir / "assets" / "hd");
    std::ofstream(dir / "assets" / "hd" / "sheet.plist") << "x";
    std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    FileUtils& files = FileUtils::instance();
    std::string savedRoot = files.getResourceRoot(), savedDirectory = files.getResourceDirectory();
    for (const char* root : {"assets", "./assets", "assets/"}) {
        files.setResourceRoot(root);
        files.setResourceDirectory("hd");
        EXPECT_EQ(files.getResourceRoot(), (dir / "assets").string()) << root;
        std::string found = files.fullPathFor("sheet.plist");
        EXPECT_EQ(found, (dir / "assets" / "hd" / "sheet.plist").string()) << root;
        // A path built from one that was found (a sheet's texture beside it) is found as it is.
        EXPECT_EQ(files.fullPathFor(found), found) << root;
    }
    std::filesystem::current_path(before);
    files.setResourceRoot(savedRoot);
    files.setResourceDirectory(savedDirectory);
    std::filesystem::remove_all(dir);
}
