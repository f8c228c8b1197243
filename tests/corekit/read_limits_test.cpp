// Every kind of file is read up to the largest its format lets KV write and no further: a file one
// byte past its kind's limit is refused by its size, named, before a byte of it is read.
#include "../support/work_dir.h"
#include "app/gongcheng.h"
#include "corekit.h"
#include "corekit/rtf.h"
#include "folderkit/read_kind.h"
#include "framefem.h"
#include "layoutkit.h"
#include "lining/chenqiresult.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {
class ReadLimits : public KvWorkDirTest {
  protected:
    ReadLimits() : KvWorkDirTest("kv_readlimits_") {}

    // A sparse file of `size` bytes: no disk and no memory however large.
    std::string Sparse(const std::string &name, std::uintmax_t size) {
        const std::string path = G_strWorkPath + name;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        EXPECT_GE(fd, 0) << path;
        EXPECT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0) << path;
        ::close(fd);
        return path;
    }
};

constexpr std::size_t kEol = 2;          // CR LF
constexpr std::size_t kRecordLine = 290; // bytes of a record line's buffer
constexpr std::size_t kFrameField = 17;  // "-1.234567891e-05" ("%.10g") and its comma
constexpr std::size_t kSmallEnough = std::size_t{32} << 20; // read at its limit in a test

// What each format lets KV write at most, from the format's own counts.
struct Row {
    const char *name;
    KvReadKind kind;
    std::size_t format; // bytes the format's counts allow
    bool exact;         // the format fixes the length: the limit is that length
};

const Row kRows[] = {
    {"project file", KvReadKind::Project,
     CGongCheng::kHeaderSize + CGongCheng::kTypes *(4 + 4) +
         CGongCheng::kTypes *CGongCheng::kItemsPerType * 4 + 4 +
         CGongCheng::kTypes *CGongCheng::kNameBytes,
     true},
    // The item's head (name, results, end) before the lining results: each result line has
    // its name, its point count, its points of each situation and two lines of bars.
    {"item record", KvReadKind::Record,
     (2 + CJsBaseData::kMaxResults + 2 +
      CChenQiResult::kLines * (2 + CChenQiResult::kSituations * CChenQiResult::kMaxPoints + 2)) *
         (kRecordLine + kEol),
     false},
    {"settings file", KvReadKind::Settings, 4096 * (PATH_MAX + kEol), false},
    {"exchange file", KvReadKind::Exchange, 4096 * (PATH_MAX + kEol), false},
    // Ten drawings of a module, each a picture of raw RGBA pixels written in hex.
    {"book", KvReadKind::Book, std::size_t{10} * 2 * 4 * kRtfPictureMaxPixels *kRtfPictureMaxPixels,
     false},
    // A polyline of a million vertices, each "  0/VERTEX/  8/0/ 10/x/ 20/y" with CR LFs.
    {"drawing", KvReadKind::Drawing, std::size_t{1000000} * 37, false},
    {"layout model", KvReadKind::Layout,
     std::size_t{2 * kLayoutMaxNodes + kLayoutMaxMembers + kLayoutMaxLoads} *
         (kLayoutMaxLine + kEol),
     false},
    // Five sections and the members' loads of 200,000 items each; a member line has 14 fields.
    {"frame model", KvReadKind::FrameModel, std::size_t{6} * 200000 * (14 * kFrameField + kEol),
     false},
    // The solver's 1,000,000 nodes, 200,000 members of 16 values and 2,000,000 loads of 8.
    {"frame solver input", KvReadKind::FrameSolve,
     std::size_t{1000000} * 3 * kFrameField + std::size_t{200000} * 16 * kFrameField +
         std::size_t{2000000} * 8 * kFrameField,
     false},
    {"frame forces", KvReadKind::FrameForces,
     16 + std::size_t{kFrmCases + 1} * 200000 * kFrmForceValues * 4, true},
    // 100 cases of 4,000,000 beams, 18 floats each.
    {"grid forces", KvReadKind::GridForces, 16 + std::size_t{100} * 4000000 * 18 * 4, true},
    {"message file", KvReadKind::Scratch, std::size_t{100000} * (kRecordLine + kEol), false},
    {"lock record", KvReadKind::Lock, 8192, true},
};
} // namespace

TEST_F(ReadLimits, EachKindReadsWhatItsFormatAllowsAndRefusesAByteMore) {
    for (const Row &row : kRows) {
        SCOPED_TRACE(row.name);
        const std::size_t limit = KvReadLimit(row.kind);
        if (row.exact)
            EXPECT_EQ(limit, row.format);
        else
            EXPECT_GE(limit, row.format);

        const std::string over = Sparse("over.bin", std::uintmax_t{limit} + 1);
        std::string bytes = "untouched";
        errno = 0;
        EXPECT_FALSE(KvReadBinaryFile(over, bytes, row.kind));
        EXPECT_EQ(errno, EFBIG);
        EXPECT_EQ(bytes, "untouched");
        std::string text = "untouched";
        EXPECT_FALSE(KvReadTextFile(over, text, row.kind));
        EXPECT_EQ(text, "untouched");
        const std::string why = KvUnreadableReason(over, row.kind);
        EXPECT_NE(why.find("文件太大"), std::string::npos) << why;
        EXPECT_NE(why.find(std::to_string(limit)), std::string::npos) << why;

        if (limit <= kSmallEnough) {
            const std::string at = Sparse("at.bin", limit);
            EXPECT_TRUE(KvReadBinaryFile(at, bytes, row.kind));
            EXPECT_EQ(bytes.size(), limit);
            EXPECT_EQ(KvUnreadableReason(at, row.kind), "");
        }
    }
}

// The forms without a kind read a record: a stream, the item reader and the check before it.
TEST_F(ReadLimits, FormsWithoutAKindReadARecord) {
    const std::size_t limit = KvReadLimit(KvReadKind::Record);
    const std::string over = Sparse("&KV_0001.dat", std::uintmax_t{limit} + 1);
    errno = 0;
    EXPECT_EQ(KvFopen(over, "rt"), nullptr);
    EXPECT_EQ(errno, EFBIG);
    std::string bytes;
    EXPECT_FALSE(KvReadBinaryFile(over, bytes));
    CJsBaseData record;
    EXPECT_EQ(record.LoadData(over.c_str()), 0);
    EXPECT_NE(KvUnreadableReason(over).find("文件太大"), std::string::npos);

    const std::string at = Sparse("&KV_0002.dat", limit);
    FILE *fp = KvFopen(at, "rb");
    ASSERT_NE(fp, nullptr);
    std::fclose(fp);
    // A book of that size is far within its own kind.
    const std::string book = Sparse("&KV_0003.rtf", std::uintmax_t{limit} + 1);
    fp = KvFopen(book, "rb", KvReadKind::Book);
    ASSERT_NE(fp, nullptr);
    std::fclose(fp);
}

// An item's files are read by the kind their names give.
TEST_F(ReadLimits, AnItemFileIsReadByTheKindOfItsName) {
    const struct {
        const char *name;
        KvReadKind kind;
    } cases[] = {
        {"&KV_0001.dat", KvReadKind::Record},
        {"&KV_0001.RTF", KvReadKind::Book},
        {"&KV_0001.out", KvReadKind::Book},
        {"&KV_0001_1.DXF", KvReadKind::Drawing},
        {"GJ1_KV_StrLdA-1.DAT", KvReadKind::FrameModel},
        {"GJ1_KV_JGVIEWDH.DAT", KvReadKind::Layout},
        {"GJ1_KV_SYS_INF.PRO", KvReadKind::Layout},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KvReadKindOfName(c.name), c.kind) << c.name;
}
