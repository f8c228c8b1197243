// A descriptor is written and read whole across short transfers, a read stops at its limit, and
// a write that writes nothing fails rather than looping for ever, in the file layer too.
#include "../support/file_seam.h"
#include "../support/other_user.h"
#include "../support/work_dir.h"
#include "corekit.h"
#include "folderkit/fd_io.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {
class FdIo : public KvWorkDirTest {
  protected:
    FdIo() : KvWorkDirTest("kv_fdio_") {}
    kv_seam::Scope seam_;
};

// Bytes that show a piece lost, repeated or put out of place.
std::string Pattern(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>((i * 131 + i / 251) & 0xff);
    return s;
}
} // namespace

// A pipe hands its bytes over in pieces of at most its buffer: the reader goes on to the end, and
// a regular file reads back what was written.
TEST_F(FdIo, WritesAndReadsWholeAcrossShortTransfers) {
    const std::string data = Pattern(300000); // several pipe buffers
    int p[2];
    ASSERT_EQ(::pipe(p), 0);
    bool written = false;
    std::thread writer([&] {
        for (size_t at = 0; at < data.size(); at += 70001) // pieces the reader sees apart
            written = KvWriteWholeFd(p[1], data.substr(at, 70001));
        ::close(p[1]);
    });
    std::string got = "left over";
    EXPECT_TRUE(KvReadWholeFd(p[0], got));
    writer.join();
    ::close(p[0]);
    EXPECT_TRUE(written);
    EXPECT_EQ(got.size(), data.size());
    EXPECT_TRUE(got == data);

    const std::string path = (dir / "whole").string();
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(KvWriteWholeFd(fd, data));
    ASSERT_EQ(::lseek(fd, 0, SEEK_SET), 0);
    EXPECT_TRUE(KvReadWholeFd(fd, got));
    EXPECT_TRUE(got == data);
    ::close(fd);
}

// A file of exactly the limit is read; one byte more is refused as too long.
TEST_F(FdIo, AReadStopsAtItsLimit) {
    const std::string path = (dir / "ten").string();
    WriteRaw(path, "0123456789");
    struct Row {
        size_t limit;
        bool whole;
    };
    for (const Row &r : {Row{10, true}, Row{9, false}, Row{0, false}}) {
        SCOPED_TRACE(r.limit);
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        std::string got;
        errno = 0;
        EXPECT_EQ(KvReadWholeFd(fd, got, r.limit), r.whole);
        if (r.whole) {
            EXPECT_EQ(got, "0123456789");
        } else {
            EXPECT_EQ(errno, EFBIG);
            EXPECT_EQ(got.size(), r.limit + 1) << "no more read than shows it too long";
        }
        ::close(fd);
    }
}

// A write() that returns 0 writes nothing and never will: the pair fails with EIO, and a save of
// the file layer fails keeping the old file. Each runs in a child that an alarm ends, so that a
// loop shows as a failure, not a hang.
TEST_F(FdIo, AWriteThatWritesNothingFails) {
    const std::string path = (dir / "record.dat").string();
    WriteRaw(path, "old bytes");
    kv_user::Child child([&] {
        ::alarm(10);
        const int fd = ::open((dir / "scratch").string().c_str(),
                              O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            return 'o';
        kv_seam::FailWriteFrom(1, 0);
        errno = 0;
        const bool pair = KvWriteWholeFd(fd, "new bytes");
        const int err = errno;
        ::close(fd);
        kv_seam::FailWriteFrom(1, 0);
        const bool saved = KvWriteBinaryFile(path, "new bytes");
        kv_seam::Reset();
        return pair ? 'p' : err != EIO ? 'e' : saved ? 's' : '1';
    });
    EXPECT_EQ(child.Result(), '1')
        << "x: looped until the alarm, p: the pair took it as written, e: not EIO, s: saved";
    child.Release();
    EXPECT_EQ(ReadRaw(path), "old bytes");
}
