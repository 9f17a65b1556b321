#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace testsupport {

/// A directory that no other test, and no other run of the suites on this machine, shares: made new
/// under $TMPDIR (else /tmp) with a name nobody had, and removed with everything in it when this
/// goes. Its name starts with the running test's, to tell whose a left-over one was.
class ScratchDirectory {
public:
    ScratchDirectory() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/pim-" + testName() + "-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::system_error(errno, std::generic_category(), "cannot make a directory like " + pattern);
        }
        path_ = pattern;
    }
    ~ScratchDirectory() {
        if (!kept_) {
            std::error_code ignored;
            std::filesystem::remove_all(path_, ignored);
        }
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

    /// Leaves the directory behind at the end, for what someone must look at after a failure.
    void keep() { kept_ = true; }

    /// A folder under which nothing can be made, for anyone (root too): its parent is a plain file.
    std::filesystem::path uncreatable() const {
        const std::filesystem::path file = path_ / "a-file";
        std::ofstream(file) << "not a directory\n";
        return file / "folder";
    }

private:
    static std::string testName() {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "test";
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_') {
                c = '_';
            }
        }
        return name.substr(0, 100);
    }

    std::filesystem::path path_;
    bool kept_ = false;
};

} // namespace testsupport
