// Test helpers for a file that must not be written: the form the older
// platform gave it (CRLF line ends) and what shows it was rewritten (its
// bytes, inode or modification time).
#pragma once

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include <sys/stat.h>

// The text with every LF made CRLF.
inline std::string KvWithCrlf(const std::string &lf) {
    std::string out;
    for (char c : lf)
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

// What a write of the file changes: replaced, the inode; written in place, the
// bytes or the modification time.
struct KvFileStamp {
    std::string bytes;
    ino_t inode = 0;
    long long mtimeSec = 0, mtimeNsec = 0;
    bool operator==(const KvFileStamp &) const = default;
};

inline KvFileStamp KvStampOf(const std::filesystem::path &p) {
    KvFileStamp s;
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    s.bytes = ss.str();
    struct stat st {};
    if (::stat(p.c_str(), &st) == 0) {
        s.inode = st.st_ino;
        s.mtimeSec = st.st_mtim.tv_sec;
        s.mtimeNsec = st.st_mtim.tv_nsec;
    }
    return s;
}

inline void PrintTo(const KvFileStamp &s, std::ostream *os) {
    *os << "{" << s.bytes.size() << " bytes, inode " << s.inode << ", mtime " << s.mtimeSec << "."
        << s.mtimeNsec << "}";
}
