// Test helper: every entry under a directory with its bytes, to show that a
// step changed no file (a directory is listed by its name and "<dir>").
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

inline std::map<std::string, std::string> DirBytes(const std::filesystem::path &dir) {
    std::map<std::string, std::string> out;
    for (const auto &e : std::filesystem::recursive_directory_iterator(dir)) {
        const std::string name = std::filesystem::relative(e.path(), dir).string();
        if (e.is_directory()) {
            out[name] = "<dir>";
            continue;
        }
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        out[name] = ss.str();
    }
    return out;
}
