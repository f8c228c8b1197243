// Test helper: a copy of a record's old bytes put beside it as its writer
// leaves it, the copy's own inode in its head.
#pragma once

#include "folderkit/write_kind.h"
#include "work_dir.h"

#include <filesystem>
#include <string>

#include <sys/stat.h>

// Writes content at p (the file kept where it is, made where it is not); a
// whole copy of the present format gets the inode of p as its own.
inline void PlantCopy(const std::filesystem::path &p, const std::string &content) {
    if (!std::filesystem::exists(p))
        WriteRaw(p, "");
    KvInPlaceBackup copy;
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0 || !KvParseInPlaceBackup(content, copy) || copy.format != 3)
        return WriteRaw(p, content);
    copy.copyIno = st.st_ino;
    WriteRaw(p, KvInPlaceBackupContent(copy));
}
