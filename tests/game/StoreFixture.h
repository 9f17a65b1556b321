#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "ScratchDirectory.h"
#include "engine/storage/UserDefault.h"

/// Points the store at a fresh folder of its own for each test.
class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override { engine::UserDefault::instance().open(directory_.string()); }
    void TearDown() override { engine::UserDefault::instance().close(); }
    /// Closes and opens the store again from its file.
    void reopen() {
        engine::UserDefault::instance().close();
        engine::UserDefault::instance().open(directory_.string());
    }

    testsupport::ScratchDirectory scratch_;
    /// The store's folder; the store makes it.
    const std::filesystem::path directory_ = scratch_ / "store";
};
