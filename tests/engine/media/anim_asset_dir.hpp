#pragma once
// A scratch asset root for one test: files written into it, the previous root put back after.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/assets.hpp"

namespace test_media {

class asset_dir {
public:
    asset_dir() : previous_(engine::assets::root()) {
        // Never the same folder twice: loaded clips and sounds are cached by file.
        static int made = 0;
        dir_ = std::filesystem::temp_directory_path() /
               ("arrowkeep-media-" + std::to_string(::getpid()) + "-" + std::to_string(++made) +
                "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "scenes");
        engine::assets::set_root(dir_);
    }
    ~asset_dir() {
        engine::assets::set_root(previous_);
        std::filesystem::remove_all(dir_);
    }
    asset_dir(const asset_dir&) = delete;
    asset_dir& operator=(const asset_dir&) = delete;

    void write(const std::string& path, const std::string& text) const {
        auto file = dir_ / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }

private:
    std::filesystem::path previous_, dir_;
};

}  // namespace test_media
