// A small btrfs file system on a loop device, mounted for one test where this process may make
// one (root, with mkfs.btrfs and loop devices), with a subvolume "sub" in it: each subvolume has a
// device of its own for stat, while /proc/locks names every file by the file system's device.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/mount.h>
#include <unistd.h>

class KvBtrfsLoop {
  public:
    KvBtrfsLoop() {
        namespace fs = std::filesystem;
        const fs::path base =
            fs::temp_directory_path() / ("kv_btrfs_" + std::to_string(::getpid()) + "_" +
                                         std::to_string(reinterpret_cast<uintptr_t>(this)));
        image_ = base.string() + ".img";
        root_ = base.string() + ".mnt";
        std::error_code ec;
        fs::create_directories(root_, ec);
        if (::geteuid() != 0 || ec)
            return;
        const std::string make = "truncate -s 128M '" + image_ + "' && mkfs.btrfs -q '" + image_ +
                                 "' >/dev/null 2>&1 && mount -o loop '" + image_ + "' '" + root_ +
                                 "' 2>/dev/null";
        mounted_ = std::system(make.c_str()) == 0;
        if (mounted_)
            sub_ = std::system(
                       ("btrfs subvolume create '" + root_ + "/sub' >/dev/null 2>&1").c_str()) == 0;
    }
    ~KvBtrfsLoop() {
        if (mounted_)
            ::umount2(root_.c_str(), MNT_DETACH);
        std::error_code ec;
        std::filesystem::remove(root_, ec);
        std::filesystem::remove(image_, ec);
    }
    KvBtrfsLoop(const KvBtrfsLoop &) = delete;
    KvBtrfsLoop &operator=(const KvBtrfsLoop &) = delete;

    bool Mounted() const { return mounted_ && sub_; }
    // The file system's top, and its subvolume (a folder whose stat device is its own).
    std::string Root() const { return root_ + "/"; }
    std::string Sub() const { return root_ + "/sub/"; }

  private:
    std::string image_, root_;
    bool mounted_ = false, sub_ = false;
};
