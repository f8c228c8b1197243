// Module frame: the names of a module's files, the clean-up before a run and
// the copy of a module's files under another item's base.
#include "corekit.h"

#include "tests/support/work_dir.h"

#include <gtest/gtest.h>

namespace {

class Frame : public KvWorkDirTest {
  protected:
    Frame() : KvWorkDirTest("corekit_module") {}
};

struct Data : CJsDataBase {
    float value = 1.5f;
    int SaveData(const char *path) override {
        FILE *fp = KvFopen(path, "wt");
        if (!fp)
            return 0;
        SetBiaoShi(fp, "Test_V10", 1);
        std::fprintf(fp, "%f\n", value);
        return std::fclose(fp) == 0;
    }
    int LoadData(const char *path) override {
        FILE *fp = KvFopen(path, "rt");
        if (!fp)
            return 0;
        char buf[64];
        const int ok = CheckBiaoShi(fp, "Test_V10", 1) && fgets_skip_comment(buf, sizeof buf, fp) &&
                       JSVsscanf::vsscanf(buf, "%f", &value) == 1;
        std::fclose(fp);
        return ok;
    }
};

TEST_F(Frame, FileNamesFollowTheFileBase) {
    Data d;
    d.fileBase = "&KV_0001_CHENQI";
    d.SetDrawingTitles({"尺寸荷载简图", "变形图"});
    EXPECT_EQ(d.drawingCount, 2);
    EXPECT_EQ(d.GetDataFileName(), "&KV_0001_CHENQI.JSD");
    EXPECT_EQ(d.GetResFileName(), "&KV_0001_CHENQI.JSR");
    // Drawing n is number n + 1, as the item record names its drawings.
    EXPECT_EQ(d.GetJtFileName(0), "&KV_0001_CHENQI_jt_01.dxf");
    EXPECT_EQ(d.GetJtFileName(10), "&KV_0001_CHENQI_jt_11.dxf");
    EXPECT_EQ(d.GetJssFileName(0), "&KV_0001_CHENQI.rtf");
    Data bare; // no base: the module name, or a fixed one
    EXPECT_EQ(bare.GetDataFileName(), "MODULE.JSD");
    bare.moduleName = "MKQ";
    EXPECT_EQ(bare.GetResFileName(), "MKQ.JSR");
}

TEST_F(Frame, RemoveResultFilesKeepsTheDataFile) {
    Data d;
    d.fileBase = "&KV_0002_MKQ";
    d.SetDrawingTitles({"a", "b", "c"});
    ASSERT_EQ(d.SaveData_Ex(), 1);
    for (const std::string &f :
         {d.GetResFileName(), d.GetJtFileName(0), d.GetJtFileName(2), d.GetJssFileName(0)})
        WriteRaw(dir / f, "x");
    EXPECT_EQ(d.Remove_Result_Files(), 4);
    EXPECT_TRUE(std::filesystem::exists(dir / d.GetDataFileName()));
    EXPECT_FALSE(std::filesystem::exists(dir / d.GetJtFileName(2)));
    EXPECT_EQ(d.Remove_Result_Files(), 0);
}

TEST_F(Frame, DataFileRoundTripAndCopyUnderAnotherBase) {
    Data d;
    d.fileBase = "&KV_0003_BEAM";
    d.SetDrawingTitles({"a"});
    d.value = 7.25f;
    ASSERT_EQ(d.SaveData_Ex(), 1);
    WriteRaw(dir / d.GetJtFileName(0), "drawing");
    ASSERT_EQ(d.CopyModelFiles("&KV_0009_BEAM"), 1);
    EXPECT_EQ(ReadRaw(dir / "&KV_0009_BEAM_jt_01.dxf"), "drawing");

    Data copy;
    copy.fileBase = "&KV_0009_BEAM";
    ASSERT_EQ(copy.LoadData_Ex(), 1);
    EXPECT_FLOAT_EQ(copy.value, 7.25f);
    Data missing;
    missing.fileBase = "&KV_0010_BEAM";
    EXPECT_EQ(missing.LoadData_Ex(), 0);
    EXPECT_FLOAT_EQ(missing.value, 1.5f);
}

// A module file is missing only when no entry of its name is there, in any
// case; one that is there but empty, a directory or refused by its reader is
// refused, and the object keeps its value.
TEST_F(Frame, LoadDataExTellsAMissingFileFromARefusedOne) {
    struct Case {
        const char *name;
        const char *entry; // file name written; null: none
        const char *bytes; // null: a directory holding a file
        int expect;
        float value;
    } cases[] = {
        {"missing", nullptr, "", kKvModuleFileMissing, 1.5f},
        {"read, other case", "&kv_0004_beam.jsd", "Test_V10\n7.25\n", kKvModuleFileRead, 7.25f},
        {"empty", "&KV_0004_BEAM.JSD", "", kKvModuleFileRefused, 1.5f},
        {"a directory", "&KV_0004_BEAM.JSD", nullptr, kKvModuleFileRefused, 1.5f},
        {"no number", "&KV_0004_BEAM.JSD", "Test_V10\nabc\n", kKvModuleFileRefused, 1.5f},
        {"another tag", "&KV_0004_BEAM.JSD", "Other_V10\n7.25\n", kKvModuleFileRefused, 1.5f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        if (c.entry && c.bytes) {
            WriteRaw(dir / c.entry, c.bytes);
        } else if (c.entry) {
            std::filesystem::create_directory(dir / c.entry);
            WriteRaw(dir / c.entry / "x", "x");
        }
        Data d;
        d.fileBase = "&KV_0004_BEAM";
        EXPECT_EQ(d.LoadData_Ex(), c.expect);
        EXPECT_FLOAT_EQ(d.value, c.value);
    }
}

TEST_F(Frame, ModuleDrawingHasTheTextStyleOfTheModules) {
    CBase_SGT model;
    KvNewModuleDrawing(model);
    EXPECT_EQ(model.m_CurStyle, "HZ");
}

} // namespace
