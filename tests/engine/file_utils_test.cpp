#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>

#include "ScratchDirectory.h"
#include "engine/base/FileUtils.h"
#include "engine/base/WholeFile.h"

using namespace engine;

TEST(FileUtilsTest, ReadsRegularFilesWholeAndRefusesTheRest) {
    testsupport::ScratchDirectory scratch;
    const std::filesystem::path& dir = scratch.path();
    // Larger than any one read a short-sighted reader would make, and not a multiple of a page.
    std::string large(3 * 1024 * 1024 + 17, '\0');
    for (std::size_t i = 0; i < large.size(); ++i) {
        large[i] = static_cast<char>(i * 31 + i / 4096);
    }
    std::ofstream(dir / "a.txt") << "abc";
    std::ofstream(dir / "empty");
    std::ofstream(dir / "large", std::ios::binary) << large;
    std::filesystem::create_directories(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    const struct {
        const char* name;
        std::optional<std::string> expected;
    } cases[] = {
        {"a.txt", "abc"}, {"empty", ""}, {"large", large},
        // A FIFO with no writer would block a plain open for ever.
        {"folder", std::nullopt}, {"fifo", std::nullopt}, {"missing", std::nullopt},
    };
    for (const auto& c : cases) {
        auto bytes = FileUtils::readFile((dir / c.name).string());
        ASSERT_EQ(bytes.has_value(), c.expected.has_value()) << c.name;
        if (bytes) {
            EXPECT_TRUE(std::string(bytes->begin(), bytes->end()) == *c.expected) << c.name;
        }
    }
    std::string error;
    std::string text;
    EXPECT_FALSE(readWholeFile((dir / "folder").string(), text, error));
    EXPECT_EQ(error, "it is a directory");
    EXPECT_FALSE(readWholeFile((dir / "fifo").string(), text, error));
    EXPECT_EQ(error, "it is not a regular file");
    ASSERT_TRUE(readWholeFile((dir / "large").string(), text, error));
    EXPECT_TRUE(text == large);
    // A file that says it is empty and is not (the kernel's, or one still being written) is read on
    // to its end.
    ASSERT_TRUE(readWholeFile("/proc/self/status", text, error));
    EXPECT_NE(text.find("Name:"), std::string::npos);
    EXPECT_NE(text.find("VmRSS:"), std::string::npos);
}

TEST(FileUtilsTest, ARelativeRootFindsWhatItFoundBefore) {
    testsupport::ScratchDirectory scratch;
    const std::filesystem::path& dir = scratch.path();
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
}
