// The project files: "Kavrell.PRJ" byte layout, validation and type mapping, item numbering, and
// "GCXX.BOX".
#include "app/gongcheng.h"
#include "app/xiangmutype.h"
#include "corekit.h"
#include "folderkit/read_kind.h"
#include "folderkit/workdir_id.h"
#include "tests/support/dir_bytes.h"
#include "tests/support/file_seam.h"
#include "tests/support/work_dir.h"
#include "winapi.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// Little-endian int32 at a byte offset of a hand-built file.
void Put32(std::string &b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A project file laid out by hand: type 0 (顶板) selected with items 3 and 1,
// type 2 (底板) selected with item 2, the 16 default type names appended.
std::string HandMadePrj(const char *header = "Vornkai Kavrell Project v4.0", bool names = true) {
    std::string b(names ? 20934 : 20450, '\0');
    std::memcpy(&b[0], header, std::strlen(header));
    Put32(b, 50 + 4 * 0, 1);  // selected[0]
    Put32(b, 50 + 4 * 2, 1);  // selected[2]
    Put32(b, 250 + 4 * 0, 2); // count[0]
    Put32(b, 250 + 4 * 2, 1); // count[2]
    Put32(b, 450 + 4 * (100 * 0 + 0), 3);
    Put32(b, 450 + 4 * (100 * 0 + 1), 1);
    Put32(b, 450 + 4 * (100 * 2 + 0), 2);
    if (names) {
        Put32(b, 20450, 16);
        // GBK names, 30 bytes each: 顶板 外墙 底板 ... (the first three spelled out)
        std::memcpy(&b[20454 + 0], "\xB6\xA5\xB0\xE5", 4);
        std::memcpy(&b[20454 + 30], "\xCD\xE2\xC7\xBD", 4);
        std::memcpy(&b[20454 + 60], "\xB5\xD7\xB0\xE5", 4);
        for (int t = 3; t < 16; ++t) {
            const std::string g = Utf8ToGbk(G_XiangMuType[t].name);
            std::memcpy(&b[20454 + 30 * t], g.data(), g.size());
        }
    }
    return b;
}

class ProjectFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        G_strWorkPath = dir_.path().toStdString() + "/";
        SetXiangMuTypes(0);
    }
    void TearDown() override { SetXiangMuTypes(0); }
    std::string Path(const char *name) const { return G_strWorkPath + name; }
    QTemporaryDir dir_;
    KvScriptedResponder responder_;
};
} // namespace

TEST_F(ProjectFiles, HandMadeFileReadsAndWritesBackIdentically) {
    const std::string fixture = HandMadePrj();
    ASSERT_TRUE(KvWriteBinaryFile(Path("Kavrell.PRJ"), fixture));
    CGongCheng p;
    ASSERT_EQ(p.ReadPrj(), 1);
    EXPECT_EQ(p.m_nSelected[0], 1);
    EXPECT_EQ(p.m_nSelected[1], 0);
    EXPECT_EQ(p.m_nCount[0], 2);
    EXPECT_EQ(p.m_nNumber[0][0], 3);
    EXPECT_EQ(p.m_nNumber[0][1], 1);
    EXPECT_EQ(p.m_nNumber[2][0], 2);
    ASSERT_EQ(p.WritePrj(), 1);
    std::string back;
    ASSERT_TRUE(KvReadBinaryFile(Path("Kavrell.PRJ"), back));
    EXPECT_EQ(back.size(), 20934u); // 20454 + 30 * 16
    EXPECT_TRUE(back == fixture);
    EXPECT_TRUE(responder_.questions.empty());
}

TEST_F(ProjectFiles, VariantTableGivesShorterFile) {
    SetXiangMuTypes(1);
    CGongCheng p;
    ASSERT_EQ(p.WritePrj(), 1);
    std::string back;
    ASSERT_TRUE(KvReadBinaryFile(Path("Kavrell.PRJ"), back));
    EXPECT_EQ(back.size(), 20724u); // 20454 + 30 * 9
}

TEST_F(ProjectFiles, OldHeaderWithoutNamesIsAccepted) {
    ASSERT_TRUE(
        KvWriteBinaryFile(Path("Kavrell.PRJ"), HandMadePrj("Vornkai Kavrell Project v2.0", false)));
    CGongCheng p;
    ASSERT_EQ(p.ReadPrj(), 1);
    EXPECT_EQ(p.m_nCount[0], 2);
    EXPECT_EQ(p.m_nNumber[2][0], 2);
}

TEST_F(ProjectFiles, BadFilesAreRefusedAndKept) {
    struct Case {
        const char *name;
        std::size_t offset;
        std::uint32_t value;
    } cases[] = {
        {"bad header", 0, 0x6B726F57}, // "Work" over "Vorn"
        {"count 101", 250 + 4 * 5, 101},
        {"negative count", 250 + 4 * 5, 0xFFFFFFFF},
        {"number 5001", 450 + 4 * (100 * 0 + 1), 5001},
        {"number 0 inside the list", 450 + 4 * (100 * 0 + 1), 0},
        {"duplicate number", 450 + 4 * (100 * 2 + 0), 3},
        {"selection flag 7", 50 + 4 * 2, 7},
        {"selection flag INT_MIN", 50 + 4 * 0, 0x80000000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string bad = HandMadePrj();
        Put32(bad, c.offset, c.value);
        ASSERT_TRUE(KvWriteBinaryFile(Path("Kavrell.PRJ"), bad));
        std::remove(Path("Kavrell.PRJ.bad").c_str());
        const std::size_t asked = responder_.questions.size();
        CGongCheng p;
        p.AddItem(0); // something in memory that a refused read must clear
        EXPECT_EQ(p.ReadPrj(), 0);
        EXPECT_EQ(p.m_nCount[0], 0);
        EXPECT_EQ(p.NextFreeNumber(), 1);
        ASSERT_EQ(responder_.questions.size(), asked + 1); // one clear message
        std::string kept;
        ASSERT_TRUE(KvReadBinaryFile(Path("Kavrell.PRJ.bad"), kept));
        EXPECT_TRUE(kept == bad);
    }
    // A missing file is a new project: no message.
    std::remove(Path("Kavrell.PRJ").c_str());
    const std::size_t asked = responder_.questions.size();
    CGongCheng p;
    EXPECT_EQ(p.ReadPrj(), 0);
    EXPECT_EQ(responder_.questions.size(), asked);
}

// A broken project file in a project only looked at: one box says that nothing was written and the
// file is left as it is; no copy is tried, and the list stays fixed.
TEST_F(ProjectFiles, ABrokenProjectFileOfALookOnlyProjectIsLeftAsItIsAndSaysSo) {
    std::string bad = HandMadePrj();
    Put32(bad, 250, 101);
    ASSERT_TRUE(KvWriteBinaryFile(Path("Kavrell.PRJ"), bad));
    const auto before = DirBytes(G_strWorkPath);
    KvNoteOpenedWorkDir(G_strWorkPath);
    KvMarkOpenedWorkDirLookOnly();
    responder_.questions.clear();
    CGongCheng p;
    EXPECT_EQ(p.ReadPrj(), 0);
    p.m_bAutoWrite = 1;
    std::string why;
    EXPECT_EQ(p.AddItem(0, &why), 0);
    KvForgetOpenedWorkDir();
    EXPECT_EQ(p.m_nCount[0], 0);
    EXPECT_NE(why.find(kKvLookOnlyText), std::string::npos) << why;
    EXPECT_TRUE(DirBytes(G_strWorkPath) == before) << "a file changed or came";
    ASSERT_EQ(responder_.questions.size(), 1u);
    const std::string &told = responder_.questions[0].text;
    EXPECT_NE(told.find("什么都没有写入，有错的工程文件保持原样"), std::string::npos) << told;
    EXPECT_EQ(told.find("不能另存"), std::string::npos) << told;
}

// An opening without a usable project file says how many item files it found and that they are
// kept; a refused file's message also names its copy.
TEST_F(ProjectFiles, OpeningWithoutAUsableProjectFileTellsOfTheItemFilesKept) {
    for (const char *name : {"&KV_0001.DAT", "&KV_0001_BAN.RTF", "&kv_0003.dat"})
        ASSERT_TRUE(KvWriteBinaryFile(Path(name), "x"));
    struct Case {
        const char *name;
        const char *prj; // nullptr: no project file
        const char *also;
    } cases[] = {{"missing", nullptr, "不存在"}, {"refused", "Vornkai", "Kavrell.PRJ.bad"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(Path("Kavrell.PRJ").c_str());
        if (c.prj) {
            ASSERT_TRUE(KvWriteBinaryFile(Path("Kavrell.PRJ"), c.prj));
        }
        responder_.questions.clear();
        CGongCheng p;
        EXPECT_EQ(p.ReadPrj(), 0);
        ASSERT_EQ(responder_.questions.size(), 1u);
        const std::string &said = responder_.questions[0].text;
        for (const char *part : {"3个项目文件", "项目数据文件2个", "保留", "读数据", c.also})
            EXPECT_NE(said.find(part), std::string::npos) << part << " in " << said;
    }
}

// A project file that can neither be read nor copied aside is never written over: the item list
// is not saved until the file is mended or moved and the project opened again.
TEST_F(ProjectFiles, AProjectFileThatCannotBeKeptAsideIsNeverWrittenOver) {
    const std::string bad = "Vornkai"; // refused: too short
    struct Case {
        const char *name;
        bool prjIsDir;    // the project file cannot be read
        bool copyBlocked; // a directory where the .bad copy would go
        bool prjIsFifo;   // nor opened without waiting, and says why
    } cases[] = {{"unreadable", true, false, false},
                 {"refused, no copy", false, true, false},
                 {"a FIFO", false, false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(dir_.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dir_.path()));
        if (c.prjIsDir) {
            ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Path("Kavrell.PRJ"))));
        } else if (c.prjIsFifo) {
            ASSERT_EQ(::mkfifo(Path("Kavrell.PRJ").c_str(), 0666), 0);
        } else {
            ASSERT_TRUE(KvWriteBinaryFile(Path("Kavrell.PRJ"), bad));
        }
        if (c.copyBlocked) {
            ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Path("Kavrell.PRJ.bad"))));
        }
        responder_.questions.clear();
        CGongCheng p;
        ::alarm(10); // an open that waits on the FIFO ends the program: the test fails
        EXPECT_EQ(p.ReadPrj(), 0);
        EXPECT_TRUE(p.m_bKeepPrj);
        ASSERT_EQ(responder_.questions.size(), 1u);
        EXPECT_NE(responder_.questions[0].text.find("不覆盖原文件"), std::string::npos);
        EXPECT_EQ(responder_.questions[0].text.find("这不是普通文件") != std::string::npos,
                  c.prjIsFifo)
            << responder_.questions[0].text;
        p.m_bAutoWrite = 1;
        p.m_nSelected[0] = 1;
        EXPECT_EQ(p.AddItem(0), 0); // refused on disk, so not in the list either
        EXPECT_EQ(p.m_nCount[0], 0);
        EXPECT_EQ(p.WritePrj(), 0);
        ::alarm(0);
        if (!c.prjIsDir && !c.prjIsFifo) {
            std::string now;
            ASSERT_TRUE(KvReadBinaryFile(Path("Kavrell.PRJ"), now));
            EXPECT_EQ(now, bad);
        }
    }
}

// The project file is written only when its bytes would change: a project that may only be read
// (here: writing the file is denied) saves an unchanged list without a word and without touching
// the file, a changed list is still refused and told, and a missing file is written.
TEST_F(ProjectFiles, OnlyAChangedListIsWritten) {
    const std::string fixture = HandMadePrj();
    struct Case {
        const char *name;
        bool present, readOnly, changed;
        int result;
        bool told;
    } const cases[] = {
        {"unchanged, read-only", true, true, false, 1, false},
        {"unchanged, writable", true, false, false, 1, false},
        {"changed, read-only", true, true, true, 0, true},
        {"changed, writable", true, false, true, 1, false},
        {"missing", false, false, false, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        kv_seam::Scope seam;
        std::remove(Path("Kavrell.PRJ").c_str());
        if (c.present) {
            ASSERT_TRUE(KvWriteBinaryFile(Path("Kavrell.PRJ"), fixture));
        }
        CGongCheng p;
        ASSERT_EQ(p.ReadPrj(), c.present ? 1 : 0);
        if (c.changed)
            p.m_nSelected[1] = 1;
        kv_seam::Reset(); // writes counted from here
        if (c.readOnly)
            kv_seam::DenyWrite(Path("Kavrell.PRJ"));
        responder_.questions.clear();
        EXPECT_EQ(p.WritePrj(), c.result);
        EXPECT_EQ(responder_.questions.size(), c.told ? 1u : 0u);
        if (c.told && !responder_.questions.empty()) {
            EXPECT_NE(responder_.questions[0].text.find("工程文件不能写入"), std::string::npos);
        }
        const bool written = c.changed && !c.readOnly;
        EXPECT_EQ(kv_seam::WritesSeen() > 0, written || !c.present);
        std::string now;
        ASSERT_TRUE(KvReadBinaryFile(Path("Kavrell.PRJ"), now));
        EXPECT_TRUE(now == (written || !c.present ? p.ToBytes() : fixture));
        CGongCheng back;
        EXPECT_EQ(back.ReadPrj(), 1);
        EXPECT_EQ(back.m_nSelected[1], written ? 1 : 0);
    }
}

TEST_F(ProjectFiles, TypesAreMappedByStoredNamesAcrossVariants) {
    CGongCheng p;
    // default table: 外墙 is type 1, 井字梁 type 8
    p.m_nSelected[1] = p.m_nSelected[8] = 1;
    EXPECT_EQ(p.AddItem(1), 1);
    EXPECT_EQ(p.AddItem(8), 2);
    ASSERT_EQ(p.WritePrj(), 1);

    SetXiangMuTypes(1); // 外墙 is type 2 here; 井字梁 is not in this table
    CGongCheng q;
    ASSERT_EQ(q.ReadPrj(), 1);
    EXPECT_EQ(q.m_nSelected[2], 1);
    EXPECT_EQ(q.m_nNumber[2][0], 1);
    EXPECT_EQ(q.m_nCount[1], 0);
    EXPECT_EQ(q.AddItem(0), 3); // the foreign item's number stays taken
    ASSERT_EQ(q.WritePrj(), 1);

    SetXiangMuTypes(0);
    CGongCheng r;
    ASSERT_EQ(r.ReadPrj(), 1);
    EXPECT_EQ(r.m_nNumber[1][0], 1); // 外墙
    EXPECT_EQ(r.m_nNumber[8][0], 2); // 井字梁 came back
    EXPECT_EQ(r.m_nNumber[0][0], 3); // 顶板 added under the variant
    EXPECT_EQ(r.m_nSelected[8], 1);
}

TEST_F(ProjectFiles, SmallestNumberUsedNeitherByTheListNorByAFile) {
    CGongCheng p;
    EXPECT_EQ(p.NextFreeNumber(), 1);
    EXPECT_EQ(p.AddItem(0), 1);
    EXPECT_EQ(p.AddItem(3), 2);
    EXPECT_EQ(p.AddItem(5), 3);
    EXPECT_EQ(p.DeleteItem(3, 0), 1);
    EXPECT_EQ(p.AddItem(7), 2);       // no file of number 2: the number is free again
    EXPECT_EQ(p.DeleteItem(3, 0), 0); // type 3 is empty now
    EXPECT_EQ(p.DeleteItem(0, 5), 0); // index past the list
    EXPECT_EQ(p.AddItem(-1), 0);
    EXPECT_EQ(p.AddItem(50), 0);

    // A deleted item's files keep its number; so does any file of a number.
    ASSERT_EQ(p.DeleteItem(7, 0), 1);
    for (const char *name : {"&KV_0002.DAT", "&kv_0004_ban.rtf", "&KV_0005X.DAT", "&KV_00061.DAT",
                             "KV_0006.DAT", "&KV_0006"})
        ASSERT_TRUE(KvWriteBinaryFile(Path(name), "x"));
    EXPECT_EQ(p.NextFreeNumber(), 2); // the list's own
    std::string why;
    EXPECT_EQ(p.AddItem(1, &why), 5);
    EXPECT_EQ(p.AddItem(1, &why), 6);
    EXPECT_EQ(why, "");

    // A work directory that cannot be listed gives no number, and says so.
    G_strWorkPath = Path("gone/");
    EXPECT_EQ(p.AddItem(1, &why), 0);
    EXPECT_NE(why.find("gone"), std::string::npos);
    EXPECT_EQ(p.m_nCount[1], 2);
}

TEST(ProjectNumbering, ItemFileNames) {
    struct Case {
        const char *name;
        int number;
    } cases[] = {
        {"&KV_0001.DAT", 1},         {"&kv_0012.dat", 12},
        {"&KV_0001_BAN.RTF", 1},     {"&KV_4999_KV_StrLdA-1.DAT", 4999},
        {"&Kv_0100.tmp", 100},       {"&KV_0001", 0}, // nothing after the base
        {"&KV_0001x.txt", 0},                         // only begins like a base
        {"&KV_00010.txt", 0},        {"&KV_001.DAT", 0},
        {"KV_0001.DAT", 0},          {"&KV-0001.DAT", 0},
        {"Kavrell.PRJ", 0},          {".Kavrell.lock", 0},
        {".Kavrell.lock.rmlock", 0}, // the work directory's lock
    };
    for (const Case &c : cases)
        EXPECT_EQ(ItemNumberOfFile(c.name), c.number) << c.name;
}

TEST_F(ProjectFiles, LimitsOfTypesAndNumbers) {
    // Deleting closes the gap in list order.
    CGongCheng q;
    for (int i = 0; i < 4; ++i)
        q.AddItem(2);
    q.DeleteItem(2, 1);
    EXPECT_EQ(q.m_nCount[2], 3);
    EXPECT_EQ(q.m_nNumber[2][0], 1);
    EXPECT_EQ(q.m_nNumber[2][1], 3);
    EXPECT_EQ(q.m_nNumber[2][2], 4);
    EXPECT_EQ(q.m_nNumber[2][3], 0);

    // A full type takes no more.
    CGongCheng full;
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(full.AddItem(4), i + 1);
    EXPECT_EQ(full.AddItem(4), 0);
    EXPECT_EQ(full.m_nCount[4], 100);
    EXPECT_EQ(full.AddItem(5), 101);

    // All 5000 numbers in use: nothing is added anywhere, and the reason is given.
    CGongCheng all;
    for (int t = 0; t < 50; ++t)
        for (int i = 0; i < 100; ++i)
            all.m_nNumber[t][i] = 100 * t + i + 1;
    std::fill(std::begin(all.m_nCount), std::end(all.m_nCount), 100);
    EXPECT_EQ(all.NextFreeNumber(), 0);
    all.DeleteItem(49, 99);
    EXPECT_EQ(all.NextFreeNumber(), 5000);
    ASSERT_TRUE(KvWriteBinaryFile(Path("&KV_5000_BAN.DXF"), "x")); // the last one held by a file
    std::string why;
    EXPECT_EQ(all.AddItem(49, &why), 0);
    EXPECT_NE(why.find("5000"), std::string::npos);
    std::remove(Path("&KV_5000_BAN.DXF").c_str());
    EXPECT_EQ(all.AddItem(49), 5000);
    EXPECT_EQ(all.AddItem(49, &why), 0);
    EXPECT_EQ(all.m_nCount[49], 100);
}

TEST_F(ProjectFiles, ProjectInformationRoundTripKeepsBlanksAndChinese) {
    CGongChengXinXi a;
    a.m_strName = "某小区 地下车库 人防工程";
    a.m_strNumber = "2026-015 A";
    a.m_strDate = "2026年12月13日 10:49:28";
    a.m_strPath = "/home/用户/工程 一/";
    ASSERT_EQ(a.WriteFile(Path("GCXX.BOX").c_str()), 1);
    std::string raw;
    ASSERT_TRUE(KvReadBinaryFile(Path("GCXX.BOX"), raw));
    EXPECT_EQ(raw.substr(0, 4), "\xC4\xB3\xD0\xA1"); // "某小" in GBK
    CGongChengXinXi b;
    ASSERT_EQ(b.ReadFile(Path("GCXX.BOX").c_str()), 1);
    EXPECT_EQ(b.m_strName, a.m_strName);
    EXPECT_EQ(b.m_strNumber, a.m_strNumber);
    EXPECT_EQ(b.m_strDate, a.m_strDate);
    EXPECT_EQ(b.m_strPath, a.m_strPath);

    // Missing file or null path: the record keeps its values.
    EXPECT_EQ(b.ReadFile(Path("NONE.BOX").c_str()), 0);
    EXPECT_EQ(b.ReadFile(nullptr), 0);
    EXPECT_EQ(b.WriteFile(nullptr), 0);
    EXPECT_EQ(b.m_strName, a.m_strName);

    // An old file with a Windows path and CR LF line ends.
    ASSERT_TRUE(
        KvWriteBinaryFile(Path("OLD.BOX"), "\xB9\xA4\xB3\xCC\r\n980001\r\nd\r\nd:\\kv\\p1\\\r\n"));
    ASSERT_EQ(b.ReadFile(Path("OLD.BOX").c_str()), 1);
    EXPECT_EQ(b.m_strName, "工程");
    EXPECT_EQ(b.m_strPath, "d:/kv/p1/");
}

// "GCXX.BOX" is GBK text or refused: a refusal names the file and the line and leaves the record
// as it was; a short file gives the defaults for the lines it lacks, never the values read before.
TEST_F(ProjectFiles, ProjectInformationIsGbkTextOrRefused) {
    struct Case {
        const char *name;
        std::string bytes;
        const char *line;
    } const cases[] = {
        {"invalid pair", "\xB9\xA4\xB3\x20x\n1\n", "第1行"},
        {"lead byte alone at the end", "a\n1\nd\n/p/\xB9", "第4行"},
        {"NUL", std::string("a\n1\0\n", 5), "第2行"},
        {"saved as UTF-8", "a\n1\n2026年2月3日\n", "第3行"},
        {"bad bytes past the four lines", "a\n1\nd\n/p/\n\xFF\n", "第5行"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(KvWriteBinaryFile(Path("GCXX.BOX"), c.bytes));
        CGongChengXinXi r;
        r.m_strName = "甲工程";
        std::string why;
        EXPECT_EQ(r.ReadFile(Path("GCXX.BOX").c_str(), &why), -1);
        EXPECT_NE(why.find(Path("GCXX.BOX")), std::string::npos) << why;
        EXPECT_NE(why.find(c.line), std::string::npos) << why;
        EXPECT_EQ(r.m_strName, "甲工程");
    }
    ASSERT_TRUE(KvWriteBinaryFile(Path("GCXX.BOX"), "\xD2\xD2\r\n")); // 乙, one line
    CGongChengXinXi r;
    r.m_strNumber = "A-1";
    r.m_strDate = "2025年1月1日 00:00:00";
    ASSERT_EQ(r.ReadFile(Path("GCXX.BOX").c_str()), 1);
    EXPECT_EQ(r.m_strName, "乙");
    EXPECT_EQ(r.m_strNumber, "980001");
    EXPECT_NE(r.m_strDate, "2025年1月1日 00:00:00");
}

TEST(ProjectInformation, DefaultsAndDateFormat) {
    const char *oldTz = std::getenv("TZ");
    const std::string keep = oldTz ? oldTz : "";
    setenv("TZ", "UTC", 1);
    tzset();
    // 2026-12-13 10:49:28 UTC
    EXPECT_EQ(CGongChengXinXi::FormatDate(1797158968LL), "2026年12月13日 10:49:28");
    EXPECT_EQ(CGongChengXinXi::FormatDate(946684800LL), "2000年1月1日 00:00:00");
    if (oldTz)
        setenv("TZ", keep.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    CGongChengXinXi d;
    EXPECT_EQ(d.m_strName, "****工程人防计算");
    EXPECT_EQ(d.m_strNumber, "980001");
}

namespace {
// Private Use Area codes of code page 936 with their code points, from its published layout: the
// three user-defined areas at their ends, and the first and a later one of the 255 more.
const struct {
    unsigned code;
    std::uint32_t cp;
} kPuaCodes[] = {
    {0xAAA1, 0xE000}, {0xAFFE, 0xE233}, {0xF8A1, 0xE234}, {0xFEFE, 0xE4C5},
    {0xA140, 0xE4C6}, {0xA7A0, 0xE765}, {0xA2AB, 0xE766}, {0xFE50, 0xE815},
};
const std::string kGong = "\xB9\xA4"; // 工 in GBK

std::string Bytes(unsigned code) {
    return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

// The bytes of a file; empty when it cannot be read.
std::string RawOf(const std::string &path) {
    std::string b;
    EXPECT_TRUE(KvReadBinaryFile(path, b)) << path;
    return b;
}
} // namespace

TEST_F(ProjectFiles, ProjectInformationKeepsPrivateUseCodes) {
    for (const auto &c : kPuaCodes) {
        SCOPED_TRACE(testing::Message() << std::hex << c.code);
        const std::string bytes = Bytes(c.code) + kGong + "\n980001\nd\n/p/\n";
        ASSERT_TRUE(KvWriteBinaryFile(Path("GCXX.BOX"), bytes));
        CGongChengXinXi info;
        std::string why;
        ASSERT_EQ(info.ReadFile(Path("GCXX.BOX").c_str(), &why), 1) << why;
        EXPECT_EQ(info.m_strName, KvUtf8Of(c.cp) + "工");
        ASSERT_EQ(info.WriteFile(Path("BACK.BOX").c_str()), 1);
        EXPECT_EQ(RawOf(Path("BACK.BOX")), bytes);
    }
    EXPECT_TRUE(responder_.questions.empty());
}

TEST_F(ProjectFiles, ProjectInformationStillRefusesBytesThatAreNoGbk) {
    const struct {
        const char *name;
        std::string bytes;
    } cases[] = {
        {"lead byte before a space", "\x81 " + kGong + "\n1\n"},
        {"FF", "a\n\xFF" + kGong + "\n"},
        {"lead byte at the end", "a\n1\nd\n/p/" + kGong + "\xAA"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(KvWriteBinaryFile(Path("GCXX.BOX"), c.bytes));
        CGongChengXinXi info;
        std::string why;
        EXPECT_EQ(info.ReadFile(Path("GCXX.BOX").c_str(), &why), -1);
        EXPECT_NE(why.find("不是GBK编码的文字"), std::string::npos) << why;
    }
}

// A type name of another variant, kept past the table in force, is written back byte for byte.
TEST_F(ProjectFiles, ProjectFileTypeNameKeepsPrivateUseCodes) {
    const int foreign = G_nXiangMuType; // the first position past the table
    for (const auto &c : kPuaCodes) {
        SCOPED_TRACE(testing::Message() << std::hex << c.code);
        std::string prj = CGongCheng().ToBytes();
        ASSERT_EQ(prj.size(), CGongCheng::kArraysEnd + 4u + CGongCheng::kNameBytes * foreign);
        Put32(prj, CGongCheng::kArraysEnd, foreign + 1);      // one name more
        Put32(prj, CGongCheng::kHeaderSize + 4 * foreign, 1); // its type selected
        std::string field = Bytes(c.code) + kGong;
        field.resize(CGongCheng::kNameBytes, '\0');
        prj += field;
        ASSERT_TRUE(KvWriteBinaryFile(Path("Kavrell.PRJ"), prj));

        CGongCheng p;
        ASSERT_EQ(p.ReadPrj(), 1);
        EXPECT_EQ(p.m_strForeign[foreign], KvUtf8Of(c.cp) + "工");
        EXPECT_EQ(p.m_nSelected[foreign], 1);
        ASSERT_EQ(p.WritePrj(), 1);
        EXPECT_TRUE(RawOf(Path("Kavrell.PRJ")) == prj);
    }
    EXPECT_TRUE(responder_.questions.empty());
}

// Opened again and again without 确认, a refused project file leaves one copy of each content, and
// every message names the copy that holds it.
TEST_F(ProjectFiles, RefusedProjectFileIsKeptOnceForEachContent) {
    const struct {
        const char *content; // refused: too short
        const char *copy;
    } openings[] = {
        {"Vornkai", "Kavrell.PRJ.bad"},          {"Vornkai", "Kavrell.PRJ.bad"},
        {"Vornkai", "Kavrell.PRJ.bad"},          {"Vornkai Kavrell", "Kavrell.PRJ.bad2"},
        {"Vornkai Kavrell", "Kavrell.PRJ.bad2"},
    };
    for (const auto &o : openings) {
        SCOPED_TRACE(o.copy);
        ASSERT_TRUE(KvWriteBinaryFile(Path("Kavrell.PRJ"), o.content));
        responder_.questions.clear();
        CGongCheng p;
        EXPECT_EQ(p.ReadPrj(), 0);
        ASSERT_EQ(responder_.questions.size(), 1u);
        EXPECT_NE(responder_.questions[0].text.find("原文件已另存为" + Path(o.copy)),
                  std::string::npos)
            << responder_.questions[0].text;
        EXPECT_EQ(RawOf(Path(o.copy)), o.content);
    }
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files).size(), 3); // the file and two copies
}

// Another writer changed "Kavrell.PRJ" after this window read it (another KV window with the lock
// bypassed, another program, a copy put back): this window never writes its old list over it.
// Its own changes (an item added, an item deleted, a type selected) go into the other writer's
// list, whose additions and deletions stay; the user is told. The file starts as 顶板 [1, 2],
// 外墙 [3], and every item's data file is in the work directory (numbers are never reused).
TEST_F(ProjectFiles, ChangesBesideThisWindowAreKeptAndItsOwnAreMerged) {
    using List = std::vector<int>;
    struct Start {
        List roof, wall;
    };
    auto write = [this](const Start &s, bool typeTwo) {
        CGongCheng p;
        p.m_nSelected[0] = p.m_nSelected[1] = 1;
        p.m_nSelected[2] = typeTwo ? 1 : 0;
        for (int n : s.roof)
            p.m_nNumber[0][p.m_nCount[0]++] = n;
        for (int n : s.wall)
            p.m_nNumber[1][p.m_nCount[1]++] = n;
        ASSERT_TRUE(KvWriteBinaryFile(Path("Kavrell.PRJ"), p.ToBytes()));
    };
    auto list = [](const CGongCheng &p, int t) {
        return List(p.m_nNumber[t], p.m_nNumber[t] + p.m_nCount[t]);
    };

    enum Mine { kAdds, kDeletes, kSelects, kOnlyCloses, kComputes2 };
    enum Theirs { kAdded, kDeleted, kReplaced, kNobody };
    struct Case {
        const char *name;
        Mine mine;
        Theirs theirs;
        List roof, wall; // the lists read back at the end
        bool selectedFloor;
        const char *said = nullptr; // in the box
    } cases[] = {
        // Ours is added to 顶板 after the other's item 4: number 5.
        {"adds x added", kAdds, kAdded, {1, 2, 5}, {3, 4}, false},
        // Item 2 deleted there: its data file stays, so ours is 4.
        {"adds x deleted", kAdds, kDeleted, {1, 4}, {3}, false},
        {"deletes 3 x added", kDeletes, kAdded, {1, 2}, {4}, false},
        {"deletes 3 x deleted", kDeletes, kDeleted, {1}, {}, false},
        {"selects 底板 x added", kSelects, kAdded, {1, 2}, {3, 4}, true},
        {"selects 底板 x deleted", kSelects, kDeleted, {1}, {3}, true},
        {"only closes x added", kOnlyCloses, kAdded, {1, 2}, {3, 4}, false},
        {"only closes x deleted", kOnlyCloses, kDeleted, {1}, {3}, false},
        // Nobody else wrote: this window's list as it is, and no word.
        {"adds x nobody", kAdds, kNobody, {1, 2, 4}, {3}, false},
        {"deletes 3 x nobody", kDeletes, kNobody, {1, 2}, {}, false},
        // Item 2 computed here after this window's last read: the other's deletion of it does
        // not drop it, and the box names it; it stays where it stood.
        {"computes 2 x deleted", kComputes2, kDeleted, {1, 2}, {3}, false, "保留项目2"},
        {"computes 2 x deleted, 4 added",
         kComputes2,
         kReplaced,
         {1, 2, 4},
         {3},
         false,
         "保留项目2"},
        {"computes 2 x added", kComputes2, kAdded, {1, 2}, {3, 4}, false, "没有要并入的改动"},
        {"computes 2 x nobody", kComputes2, kNobody, {1, 2}, {3}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(QString::fromStdString(G_strWorkPath)).removeRecursively();
        QDir().mkpath(QString::fromStdString(G_strWorkPath));
        for (const char *f : {"&KV_0001.dat", "&KV_0002.dat", "&KV_0003.dat"})
            ASSERT_TRUE(KvWriteBinaryFile(Path(f), "x"));
        write({{1, 2}, {3}}, false);
        CGongCheng window;
        ASSERT_EQ(window.ReadPrj(), 1);
        window.m_bAutoWrite = 1; // as an open project
        responder_.questions.clear();

        if (c.theirs == kAdded) {
            ASSERT_TRUE(KvWriteBinaryFile(Path("&KV_0004.dat"), "x"));
            write({{1, 2}, {3, 4}}, false);
        } else if (c.theirs == kDeleted) {
            write({{1}, {3}}, false);
        } else if (c.theirs == kReplaced) {
            ASSERT_TRUE(KvWriteBinaryFile(Path("&KV_0004.dat"), "x"));
            write({{1, 4}, {3}}, false);
        }
        switch (c.mine) {
        case kAdds:
            EXPECT_EQ(window.AddItem(0), c.roof.back());
            break;
        case kDeletes:
            ASSERT_EQ(window.m_nNumber[1][0], 3);
            EXPECT_EQ(window.DeleteItem(1, 0), 1);
            break;
        case kSelects:
            window.m_nSelected[2] = 1;
            break;
        case kOnlyCloses:
            break;
        case kComputes2:
            ASSERT_TRUE(KvWriteBinaryFile(Path("&KV_0002.dat"), "computed"));
            window.NoteItemWritten(2);
            break;
        }
        EXPECT_EQ(window.WritePrj(), 1); // the window closes

        CGongCheng back;
        ASSERT_EQ(back.ReadPrj(), 1);
        EXPECT_EQ(list(back, 0), c.roof);
        EXPECT_EQ(list(back, 1), c.wall);
        EXPECT_EQ(back.m_nSelected[2], c.selectedFloor ? 1 : 0);
        EXPECT_EQ(list(window, 0), c.roof); // the window goes on with that list
        EXPECT_EQ(list(window, 1), c.wall);
        if (c.theirs == kNobody) {
            EXPECT_TRUE(responder_.questions.empty());
        } else {
            ASSERT_EQ(responder_.questions.size(), 1u);
            EXPECT_NE(responder_.questions[0].text.find(Path("Kavrell.PRJ")), std::string::npos);
            EXPECT_NE(responder_.questions[0].text.find("改写"), std::string::npos);
            if (c.said) {
                EXPECT_NE(responder_.questions[0].text.find(c.said), std::string::npos)
                    << responder_.questions[0].text;
            }
        }
    }
}

// The project file is written only into the directory the project was opened in: after that
// folder was renamed and a new one made at its path, neither the list nor the file of the new
// one is read or written, and the caller is told once per refusal.
TEST_F(ProjectFiles, NothingIsWrittenThroughThePathOfAReplacedFolder) {
    namespace fs = std::filesystem;
    const std::string p = G_strWorkPath;
    CGongCheng prj;
    int told = 0;
    prj.m_onDirMoved = [&told] { ++told; };
    prj.m_nSelected[0] = 1;
    KvNoteOpenedWorkDir(p);
    ASSERT_EQ(prj.WritePrj(), 1);
    prj.m_bAutoWrite = 1;
    ASSERT_EQ(prj.AddItem(0), 1);

    const std::string old = p.substr(0, p.size() - 1) + "-old/";
    fs::rename(p, old);
    fs::create_directories(p);
    CGongCheng theirs;
    theirs.m_nSelected[0] = 1;
    theirs.m_nCount[0] = 2;
    theirs.m_nNumber[0][0] = 7, theirs.m_nNumber[0][1] = 8;
    ASSERT_TRUE(KvWriteBinaryFile(p + CGongCheng::kFileName, theirs.ToBytes()));
    const auto newBefore = DirBytes(p), oldBefore = DirBytes(old);

    EXPECT_EQ(prj.AddItem(0), 0);
    EXPECT_EQ(prj.m_nCount[0], 1) << "their list [7, 8] was not taken";
    EXPECT_EQ(prj.DeleteItem(0, 0), 0);
    EXPECT_EQ(prj.m_nCount[0], 1) << "the list as last written";
    EXPECT_EQ(prj.WritePrj(), 0);
    EXPECT_EQ(told, 3);
    EXPECT_EQ(DirBytes(p), newBefore);
    EXPECT_EQ(DirBytes(old), oldBefore);
    EXPECT_TRUE(responder_.questions.empty());

    // Once the folder's own path is the work path again, it is written as before.
    G_strWorkPath = old;
    EXPECT_EQ(prj.WritePrj(), 1);
    CGongCheng back;
    ASSERT_EQ(back.ReadPrj(), 1);
    EXPECT_EQ(back.m_nCount[0], 1);
    KvForgetOpenedWorkDir();
    G_strWorkPath = p;
    fs::remove_all(old);
}

// Item numbers are taken from the folder KV opened, by its held descriptor: a folder made since at
// its path, with other items, is not listed in its place.
TEST_F(ProjectFiles, ItemFilesAreListedInTheHeldFolder) {
    namespace fs = std::filesystem;
    const std::string p = G_strWorkPath;
    ASSERT_TRUE(KvWriteBinaryFile(p + "&KV_0001.DAT", "1\n"));
    ASSERT_TRUE(KvWriteBinaryFile(p + "&kv_0002_1.dxf", "2\n"));
    KvNoteOpenedWorkDir(p);
    const std::string old = p.substr(0, p.size() - 1) + "-old/";
    fs::rename(p, old);
    fs::create_directories(p);
    std::ofstream(p + "&KV_0009.DAT") << "9\n"; // by the path's text: the new folder

    std::vector<KvItemFile> files;
    ASSERT_TRUE(ItemFilesInWorkDir(files));
    std::vector<int> numbers;
    for (const KvItemFile &f : files)
        numbers.push_back(f.number);
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (std::vector<int>{1, 2}));

    KvForgetOpenedWorkDir();
    fs::remove_all(old);
}

// A project file that this window read or wrote and that cannot be read now is not known to have
// changed: 新增 and the write say it could not be read, and why (a folder in its place, a size
// beyond a project file's, another user's link into a third owner's folder), and nothing is
// added or written over it.
TEST_F(ProjectFiles, AProjectFileThatCannotBeReadIsToldAsUnreadNotAsChanged) {
    namespace fs = std::filesystem;
    const std::string prj = Path(CGongCheng::kFileName);
    const struct {
        const char *name;
        std::function<void()> make;
        std::string says;
    } rows[] = {
        {"a folder in its place", [&prj] { fs::create_directory(prj); }, "文件夹"},
        {"beyond a project file's size",
         [&prj] {
             WriteRaw(prj, "");
             fs::resize_file(prj, KvReadLimit(KvReadKind::Project) + 1);
         },
         KvTooLargeText(KvReadKind::Project)},
        {"another user's link into a third owner's folder",
         [this, &prj] {
             const std::string theirs = Path("theirs");
             fs::create_directory(theirs);
             WriteRaw(theirs + "/x.PRJ", "x");
             ASSERT_EQ(::chown((theirs + "/x.PRJ").c_str(), kv_seam::kForeignId + 2, 0), 0);
             ASSERT_EQ(::chown(theirs.c_str(), kv_seam::kForeignId + 2, 0), 0);
             fs::create_symlink(theirs + "/x.PRJ", prj);
             ASSERT_EQ(::lchown(prj.c_str(), kv_seam::kForeignId, 0), 0);
         },
         "本用户通过别人的链接只做链接的所有者自己也能做的事"},
    };
    if (::geteuid() != 0)
        GTEST_SKIP() << "a link of another user is planted as root";
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        fs::remove_all(prj);
        CGongCheng p;
        p.m_nSelected[0] = 1;
        ASSERT_EQ(p.WritePrj(), 1);
        p.m_bAutoWrite = 1;
        fs::remove(prj);
        r.make();
        responder_.questions.clear();
        EXPECT_EQ(p.AddItem(0), 0);
        EXPECT_EQ(p.m_nCount[0], 0);
        EXPECT_EQ(p.WritePrj(), 0);
        ASSERT_EQ(responder_.questions.size(), 2u);
        for (const KvQuestion &q : responder_.questions) {
            EXPECT_NE(q.text.find("工程文件" + prj + "现在读不出（"), std::string::npos) << q.text;
            EXPECT_NE(q.text.find(r.says), std::string::npos) << q.text;
            EXPECT_EQ(q.text.find("改动"), std::string::npos) << q.text;
        }
    }
}
