// Rigid-frame record: the *.GJ file against hand-written files of both
// versions, refused files, and the editor's model files carried to a new name.
#include "beams/gj_record.h"

#include "corekit.h"
#include "folderkit/workdir_id.h"
#include "tests/support/file_seam.h"
#include "tests/support/messages.h"
#include "tests/support/work_dir.h"
#include "winapi.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>

#include <unistd.h>

namespace {
class GjRecord : public KvWorkDirTest {
  protected:
    GjRecord() : KvWorkDirTest("kv_gj_") {}
    std::string Path(const char *name) { return (dir / name).string(); }
    KvScriptedResponder responder;
    KvMessageRecorder messages;
};
} // namespace

TEST_F(GjRecord, NewRecordHasDefaultsAndSevenResults) {
    GJ_JS_STRUCT r;
    EXPECT_EQ(r.m_strName, "刚架计算 GJ1");
    EXPECT_EQ(r.m_strFileName, "NONAME");
    EXPECT_EQ(r.concreteGrade, 25);
    EXPECT_EQ(r.rebarGrade, 3);
    EXPECT_EQ(r.stirrupSpacing, 200);
    EXPECT_FLOAT_EQ(r.as, 35.0f);
    r.SetFileName("A1");
    ASSERT_EQ(r.GetResultCount(), 7);
    EXPECT_EQ(r.GetLabel(0), "计算简图");
    EXPECT_EQ(r.GetDxfFileName(0), "A1_JT_GJ.DXF");
    EXPECT_EQ(r.GetLabel(5), "配筋图");
    EXPECT_EQ(r.GetDxfFileName(5), "A1_PJ_GJ.DXF");
    EXPECT_EQ(r.GetDxfFileName(6), "A1_ALL_GJ.DXF");
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(r.GetRtfFileName(i), "A1_GJ.RTF");
    // The "_GJ" of the result names stays for a civil-defence frame; the model files change.
    r.civilDefence = 1;
    r.SetFileName("A1");
    EXPECT_EQ(r.GetDxfFileName(1), "A1_D_GJ.DXF");
    EXPECT_EQ(r.ModelName(), "A1_KV");
}

TEST_F(GjRecord, SavesTheFixedLayout) {
    GJ_JS_STRUCT r;
    r.concreteGrade = 30, r.steam = 1, r.midFactor = 1.1f, r.endFactor = 0.9f, r.rebarGrade = 2;
    r.stirrupGrade = 1, r.stirrupSpacing = 150, r.textScale = 1.5f, r.diagramScale = 2.0f,
    r.pDelta = 1;
    r.as = 40.0f;
    r.m_strName = "GJ-1";
    ASSERT_EQ(r.SaveData(Path("F.GJ").c_str()), 1);
    const std::string text = ReadRaw(Path("F.GJ"));
    EXPECT_EQ(
        text.rfind("VU_ZU_V30\n30,1,1.100000,0.900000,2,1,150,1.500000,2.000000,1,40.000000\n", 0),
        0u)
        << text;
    EXPECT_NE(text.find("##Name,GJ-1"), std::string::npos);
    EXPECT_EQ(r.m_strFileName, "F");
}

// The flags in front of the grade and the load-case factors are not in the file:
// a load leaves them as they were.
TEST_F(GjRecord, RoundTripKeepsUnstoredValues) {
    GJ_JS_STRUCT a;
    a.concreteGrade = 35, a.pDelta = 1, a.as = 45.5f, a.stirrupGrade = 2, a.midFactor = 1.2f;
    ASSERT_EQ(a.SaveData(Path("R.GJ").c_str()), 1);
    GJ_JS_STRUCT b;
    b.civilDefence = 1, b.insertDiagrams = 1, b.insertSketch = 0, b.caseFactor[3] = 0.7f;
    ASSERT_EQ(b.LoadData(Path("R.GJ").c_str()), 1);
    EXPECT_EQ(b.concreteGrade, 35);
    EXPECT_EQ(b.pDelta, 1);
    EXPECT_FLOAT_EQ(b.as, 45.5f);
    EXPECT_FLOAT_EQ(b.midFactor, 1.2f);
    EXPECT_EQ(b.civilDefence, 1);
    EXPECT_EQ(b.insertDiagrams, 1);
    EXPECT_EQ(b.insertSketch, 0);
    EXPECT_FLOAT_EQ(b.caseFactor[3], 0.7f);
    EXPECT_EQ(b.m_strFileName, "R");
    EXPECT_EQ(b.GetDxfFileName(2), "R_M_GJ.DXF");
}

TEST_F(GjRecord, Version20DropsPDeltaAndCover) {
    // The tag is searched for inside the first line.
    KvWriteTextFile(Path("OLD.GJ"),
                    "刚架 VU_ZU_V20 数据\r\n// "
                    "comment\r\n30,0,1.0,1.0,3,2,200,1.0,1.0,1,50.0\r\n##Name,旧\r\n##End\r\n");
    GJ_JS_STRUCT r;
    ASSERT_EQ(r.LoadData(Path("OLD.GJ").c_str()), 1);
    EXPECT_EQ(r.concreteGrade, 30);
    EXPECT_EQ(r.stirrupGrade, 2);
    EXPECT_EQ(r.pDelta, 0);
    EXPECT_FLOAT_EQ(r.as, 35.0f);
    EXPECT_EQ(r.m_strName, "旧");
}

TEST_F(GjRecord, HpbGradeOfAnOldFileIsNoted) {
    WriteRaw(Path("HPB.GJ"), "VU_ZU_V20\n30,0,1.0,1.0,3,1,200,1.0,1.0\n##Name,x\n##End\n");
    GJ_JS_STRUCT r;
    ASSERT_EQ(r.LoadData(Path("HPB.GJ").c_str()), 1);
    bool noted = false;
    for (const auto &m : messages.lines)
        noted |= m.second == "钢筋HPB235自动调整为HPB300";
    EXPECT_TRUE(noted);
}

// Refused files leave the record as it was.
TEST_F(GjRecord, RefusedFilesKeepTheRecord) {
    struct Case {
        const char *name, *text;
        bool mismatch; // "文件类型不匹配 !" box rather than a reader message
    } cases[] = {
        {"wrong tag", "KV_WLLG_V30\n30,0,1,1,3,1,200,1,1,0,35\n", true},
        {"empty", "", true},
        {"short line", "VU_ZU_V30\n30,0,1,1\n", false},
        {"no data line", "VU_ZU_V30\n", false},
        {"bad grade", "VU_ZU_V30\n5,0,1,1,3,1,200,1,1,0,35\n", false},
        {"bad rebar", "VU_ZU_V30\n30,0,1,1,9,1,200,1,1,0,35\n", false},
        {"zero spacing", "VU_ZU_V30\n30,0,1,1,3,1,0,1,1,0,35\n", false},
        {"pdelta 2", "VU_ZU_V30\n30,0,1,1,3,1,200,1,1,2,35\n", false},
        {"negative cover", "VU_ZU_V30\n30,0,1,1,3,1,200,1,1,0,-5\n", false},
        {"huge factor", "VU_ZU_V30\n30,0,1e30,1,3,1,200,1,1,0,35\n", false},
        {"zero text scale", "VU_ZU_V30\n30,0,1,1,3,1,200,0,1,0,35\n", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteRaw(Path("B.GJ"), c.text);
        GJ_JS_STRUCT r;
        r.SetFileName("KEEP");
        r.concreteGrade = 40;
        const size_t asked = responder.questions.size(), told = messages.lines.size();
        EXPECT_EQ(r.LoadData(Path("B.GJ").c_str()), 0);
        EXPECT_EQ(r.concreteGrade, 40);
        EXPECT_EQ(r.m_strFileName, "KEEP");
        if (c.mismatch) {
            ASSERT_EQ(responder.questions.size(), asked + 1);
            EXPECT_EQ(responder.questions.back().text, "文件类型不匹配 !\n" + Path("B.GJ"));
        } else {
            ASSERT_GT(messages.lines.size(), told);
            EXPECT_NE(messages.lines.back().second.find("B.GJ"), std::string::npos);
        }
    }
    GJ_JS_STRUCT r;
    EXPECT_EQ(r.LoadData(Path("MISSING.GJ").c_str()), 0);
}

// A line may end after the drawing scales (an older layout): the p-δ flag and
// the cover it lacks take 0 and 35.0, not the values of the record read
// before. A field that is there but no number refuses the file by its name.
TEST_F(GjRecord, MissingTailTakesDefaultsUnreadableFieldIsRefused) {
    const struct {
        const char *name, *text;
        int pDelta;
        float as;
        const char *refusal; // empty: loads
    } cases[] = {
        {"V30 whole", "VU_ZU_V30\n30,0,1,1,3,2,200,1,1,1,45\n", 1, 45.0f, ""},
        {"V30 cut after 9 fields", "VU_ZU_V30\n30,0,1,1,3,2,200,1,1\n", 0, 35.0f, ""},
        {"V30 cut after p-δ", "VU_ZU_V30\n30,0,1,1,3,2,200,1,1,1\n", 1, 35.0f, ""},
        {"V20 of 9 fields", "VU_ZU_V20\n30,0,1,1,3,2,200,1,1\n", 0, 35.0f, ""},
        {"cover abc", "VU_ZU_V30\n30,0,1,1,3,2,200,1,1,0,abc\n", 0, 0, "第11项 配筋计算as \"abc\""},
        {"p-δ x", "VU_ZU_V30\n30,0,1,1,3,2,200,1,1,x,40\n", 0, 0, "第10项 p --δ效应 \"x\""},
        {"V20 cover abc", "VU_ZU_V20\n30,0,1,1,3,2,200,1,1,0,abc\n", 0, 0, "第11项"},
        {"cut after 8 fields", "VU_ZU_V30\n30,0,1,1,3,2,200,1\n", 0, 0, "第9项 图形比例 缺失"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WriteRaw(Path("T.GJ"), c.text);
        GJ_JS_STRUCT r;
        r.pDelta = 1, r.as = 50.0f, r.stirrupGrade = 3;
        const size_t told = messages.lines.size();
        const bool loads = !*c.refusal;
        EXPECT_EQ(r.LoadData(Path("T.GJ").c_str()), loads ? 1 : 0);
        if (loads) {
            EXPECT_EQ(r.stirrupGrade, 2);
            EXPECT_EQ(r.pDelta, c.pDelta);
            EXPECT_FLOAT_EQ(r.as, c.as);
            continue;
        }
        EXPECT_EQ(r.stirrupGrade, 3);
        EXPECT_EQ(r.pDelta, 1);
        EXPECT_FLOAT_EQ(r.as, 50.0f);
        ASSERT_EQ(messages.lines.size(), told + 1);
        const std::string &m = messages.lines.back().second;
        EXPECT_NE(m.find(Path("T.GJ") + " 第2行"), std::string::npos) << m;
        EXPECT_NE(m.find(c.refusal), std::string::npos) << m;
    }
}

TEST_F(GjRecord, CopyEditorFilesCarriesTheModelToTheNewName) {
    GJ_JS_STRUCT r;
    r.civilDefence = 1;
    r.SetFileName("OLD");
    const std::string binary("A\0\r\n\xff\x80 end", 10);
    const char *endings[] = {"_JGVIEWDH.DAT", "_JGVIEWJH.DAT", "_StrLdB-1.DAT", "_StrLdA-1.DAT",
                             "_SYS_INF.PRO"};
    for (int k = 0; k < 5; ++k)
        if (k != 2)
            WriteRaw(Path(("OLD_KV" + std::string(endings[k])).c_str()), binary + char('0' + k));
    // A file of another model at the new name is not left beside the copies
    // when the old name has no such file.
    WriteRaw(Path("NEW_KV_StrLdB-1.DAT"), "stale");
    EXPECT_EQ(r.CopyEditorFiles(Path("NEW.GJ").c_str()), 1);
    EXPECT_EQ(r.m_strFileName, "NEW");
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(endings[k]);
        const std::filesystem::path copy = Path(("NEW_KV" + std::string(endings[k])).c_str());
        if (k == 2)
            EXPECT_FALSE(std::filesystem::exists(copy));
        else
            EXPECT_EQ(ReadRaw(copy), binary + char('0' + k));
    }
    // The general frame's files are named "_GJ".
    r.civilDefence = 0;
    WriteRaw(Path("NEW_GJ_StrLdA-1.DAT"), "model");
    r.CopyEditorFiles("OTHER");
    EXPECT_EQ(ReadRaw(Path("OTHER_GJ_StrLdA-1.DAT")), "model");
}

// A file of another model at the new name that a link leads to: the name goes, the link as a
// link whoever made it, and the file it led to keeps its bytes; the copy is then made.
TEST_F(GjRecord, AStaleFileAtTheNewNameLosesOnlyItsLink) {
    struct Row {
        const char *what;
        uid_t linkOwner; // and the file's
    };
    const Row rows[] = {{"this user's link", ::geteuid()},
                        {"another member's link", kv_seam::kForeignId}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        if (row.linkOwner != ::geteuid() && ::geteuid() != 0)
            continue; // another user's link needs root to be made
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "lib");
        for (const char *ending : kGjModelEndings)
            if (std::string(ending) != "_StrLdB-1.DAT")
                WriteRaw(Path(("OLD_KV" + std::string(ending)).c_str()), ending);
        const std::filesystem::path stale = dir / "lib" / "stale",
                                    link = Path("NEW_KV_StrLdB-1.DAT");
        WriteRaw(stale, "another model");
        std::filesystem::create_symlink(stale, link);
        ASSERT_EQ(::lchown(link.c_str(), row.linkOwner, row.linkOwner), 0);
        ASSERT_EQ(::chown(stale.c_str(), row.linkOwner, row.linkOwner), 0);
        GJ_JS_STRUCT r;
        r.civilDefence = 1;
        r.SetFileName("OLD");
        const size_t asked = responder.questions.size();

        EXPECT_EQ(r.CopyEditorFiles(Path("NEW.GJ").c_str()), 1);
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
        EXPECT_EQ(ReadRaw(stale), "another model");
        EXPECT_EQ(r.m_strFileName, "NEW");
        EXPECT_EQ(ReadRaw(Path("NEW_KV_StrLdA-1.DAT")), "_StrLdA-1.DAT");
        EXPECT_EQ(responder.questions.size(), asked);
    }
}

TEST_F(GjRecord, CopyOntoItselfKeepsTheFile) {
    WriteRaw(Path("S_GJ_StrLdA-1.DAT"), "frame model");
    EXPECT_FALSE(
        CopyFileBytes(Path("S_GJ_StrLdA-1.DAT").c_str(), Path("S_GJ_StrLdA-1.DAT").c_str()));
    // Names in the work directory match whatever their case.
    EXPECT_FALSE(
        CopyFileBytes(Path("S_GJ_StrLdA-1.DAT").c_str(), Path("s_gj_strlda-1.dat").c_str()));
    EXPECT_EQ(ReadRaw(Path("S_GJ_StrLdA-1.DAT")), "frame model");
    GJ_JS_STRUCT r;
    r.SetFileName("S");
    EXPECT_EQ(r.CopyEditorFiles(Path("S.GJ").c_str()), 1);
    EXPECT_EQ(ReadRaw(Path("S_GJ_StrLdA-1.DAT")), "frame model");
    EXPECT_FALSE(CopyFileBytes(Path("NONE").c_str(), Path("T").c_str()));
    EXPECT_FALSE(std::filesystem::exists(Path("T")));
}

// With one target that cannot be written nothing is copied, the record keeps
// its name and the box names the file.
TEST_F(GjRecord, CopyEditorFilesIsAllOrNothing) {
    kv_seam::Scope seam;
    for (const char *blocked : {"NEW_KV_JGVIEWDH.DAT", "NEW_KV_JGVIEWJH.DAT", "NEW_KV_StrLdB-1.DAT",
                                "NEW_KV_StrLdA-1.DAT", "NEW_KV_SYS_INF.PRO"}) {
        SCOPED_TRACE(blocked);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        for (const char *ending : kGjModelEndings) {
            WriteRaw(Path(("OLD_KV" + std::string(ending)).c_str()), std::string("new ") + ending);
            WriteRaw(Path(("NEW_KV" + std::string(ending)).c_str()), std::string("old ") + ending);
        }
        const std::filesystem::path target = Path(blocked);
        kv_seam::DenyWrite(target.string());
        std::map<std::string, std::string> before;
        for (const auto &e : std::filesystem::directory_iterator(dir))
            if (e.is_regular_file())
                before[e.path().filename().string()] = ReadRaw(e.path());
        GJ_JS_STRUCT r;
        r.civilDefence = 1;
        r.SetFileName("OLD");
        const size_t asked = responder.questions.size();
        EXPECT_EQ(r.CopyEditorFiles(Path("NEW.GJ").c_str()), 0);
        EXPECT_EQ(r.m_strFileName, "OLD");
        for (const auto &[name, bytes] : before)
            EXPECT_EQ(ReadRaw(dir / name), bytes) << name;
        ASSERT_EQ(responder.questions.size(), asked + 1);
        EXPECT_NE(responder.questions.back().text.find(target.string()), std::string::npos)
            << responder.questions.back().text;
        kv_seam::Reset();
    }
}

// Whether the old and new model names are one file is looked at in the project's held folder,
// never at the path's text: with the folder moved away and another at its path, where the two
// names are one file, the project's own new name still gets the old model.
TEST_F(GjRecord, CopyEditorFilesLooksAtTheNamesInTheHeldFolder) {
    namespace fs = std::filesystem;
    for (const char *ending : kGjModelEndings)
        WriteRaw(Path(("OLD_KV" + std::string(ending)).c_str()), std::string("model") + ending);
    KvNoteOpenedWorkDir(G_strWorkPath);
    const fs::path moved = dir.string() + ".moved";
    fs::rename(dir, moved);
    fs::create_directories(dir);
    const std::string first = "OLD_KV" + std::string(kGjModelEndings[0]),
                      firstNew = "NEW_KV" + std::string(kGjModelEndings[0]);
    WriteRaw(dir / first, "another folder's");
    fs::create_hard_link(dir / first, dir / firstNew);
    GJ_JS_STRUCT r;
    r.civilDefence = 1;
    r.SetFileName("OLD");
    EXPECT_EQ(r.CopyEditorFiles(Path("NEW.GJ").c_str()), 1);
    KvForgetOpenedWorkDir();
    for (const char *ending : kGjModelEndings)
        EXPECT_EQ(ReadRaw(moved / ("NEW_KV" + std::string(ending))), std::string("model") + ending)
            << ending;
    EXPECT_EQ(ReadRaw(dir / firstNew), "another folder's");
    fs::remove_all(moved);
}
