#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/storage/UserDefault.h"

/// Points the store at a fresh folder of its own for each test.
class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        directory_ = std::filesystem::temp_directory_path() /
                     ("pim-game-" + std::to_string(::getpid()) + "-" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(directory_);
        engine::UserDefault::instance().open(directory_.string());
    }
    void TearDown() override {
        engine::UserDefault::instance().close();
        std::filesystem::remove_all(directory_);
    }
    /// Closes and opens the store again from its file.
    void reopen() {
        engine::UserDefault::instance().close();
        engine::UserDefault::instance().open(directory_.string());
    }

    std::filesystem::path directory_;
};
