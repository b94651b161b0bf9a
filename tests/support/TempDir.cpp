/*
 * Makes a private test directory under a base folder by trying random names until one can be newly
 * created, and removes it with its contents when destroyed. Name and WriteFile build paths inside
 * it.
 */
#include "tests/support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

TempDir::TempDir() : TempDir(std::filesystem::temp_directory_path().string()) {}

TempDir::TempDir(const std::string& base) {
    std::random_device random;
    // Up to 100 random names are tried; create_directory returns false when the name already
    // exists, so a clash just moves on to the next attempt.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path candidate =
            std::filesystem::path(base) / ("quillory-test-" + std::to_string(random()));
        std::error_code error;
        // Made by this call or not at all, so no other test shares it.
        if (std::filesystem::create_directory(candidate, error)) {
            // A failure to set the mode goes into error and is ignored, so the directory is kept
            // either way.
            std::filesystem::permissions(candidate, std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::replace, error);
            path = candidate.string();
            return;
        }
    }
    throw std::runtime_error("cannot make a directory in " + base);
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Errors are swallowed so that the destructor never throws.
    std::filesystem::remove_all(path, ignored);
}

std::string TempDir::Name(const std::string& name) const {
    return path + static_cast<char>(std::filesystem::path::preferred_separator) + name;
}

std::string TempDir::WriteFile(const std::string& name, const std::string& bytes) const {
    const std::string file = path + "/" + name;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The stream's state covers both the open and the write, so a failure of either one throws.
    if (!out)
        throw std::runtime_error("cannot write " + file);
    return file;
}
