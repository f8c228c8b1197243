// The solver files of the cross-beam grid and the flat slab that cannot be
// written stop the run with a word naming the file: a directory in the file's
// place, or a colleague's file this user may neither write nor replace nor
// remove (a sticky group folder, through the file seam).
#include "beams/jzl_calc.h"
#include "beams/wllg_calc.h"
#include "beams/wllg_record.h"

#include "corekit.h"
#include "tests/support/file_seam.h"
#include "tests/support/messages.h"
#include "tests/support/work_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include <unistd.h>

namespace {
class ScratchRefused : public KvWorkDirTest {
  protected:
    ScratchRefused() : KvWorkDirTest("kv_scratch_refused_") {}
    kv_seam::Scope seam_;
};

int CrossBeams() {
    JZL_BOX_STRUCT_KV r;
    r.SetFileName("J1");
    return CalcCrossBeams(&r);
}

int FlatSlab() {
    CWuLeiLouGai_NeiLi r;
    r.spanList = "6";
    r.punching.hasCap = 0;
    for (int k = 0; k < 4; ++k)
        r.q1[k] = r.q2[k] = 0;
    r.civilDefence = 1;
    r.punching.variant = 1;
    r.SetFileName("T");
    return CalcFlatSlab(&r);
}
} // namespace

TEST_F(ScratchRefused, AFileThatCannotBeWrittenStopsTheRunByName) {
    struct Case {
        const char *module;
        std::function<int()> run;
        const char *file;
        const char *what;
    } cases[] = {
        {"cross beams", CrossBeams, "YXY_JS.DAT", "有限元数据文件"},
        {"cross beams", CrossBeams, "YS.FB", "有限元支座文件"},
        {"cross beams", CrossBeams, "FORCE.FB", "有限元内力文件"},
        {"flat slab", FlatSlab, "YXY_JS.DAT", "有限元数据文件"},
        {"flat slab", FlatSlab, "STRUC_LD.FB", "有限元文件"},
        {"flat slab", FlatSlab, "FORCE.FB", "有限元内力文件"},
    };
    for (const Case &c : cases)
        for (const bool colleague : {false, true}) {
            SCOPED_TRACE(std::string(c.module) + " / " + c.file +
                         (colleague ? " / a colleague's" : " / a directory"));
            kv_seam::Reset();
            const std::filesystem::path place = dir / c.file;
            std::filesystem::remove_all(place);
            // A colleague's earlier run left the file whole (a good run, its end's removal
            // refused): its model must never pass for this run's.
            std::string old;
            if (colleague) {
                kv_seam::FailUnlink(place.string());
                ASSERT_EQ(c.run(), 1);
                old = ReadRaw(place);
                ASSERT_FALSE(old.empty());
                kv_seam::MakeForeign(place.string());
                kv_seam::KeepFromReplacing(place.string());
            } else {
                std::filesystem::create_directory(place);
            }
            KvMessageRecorder rec;
            EXPECT_EQ(c.run(), 0);
            EXPECT_NE(JS_ERROR_CODE, 0);
            bool named = false, owner = false;
            for (const auto &[code, text] : rec.lines)
                if (code == 301 &&
                    text.find(std::string(c.what) + " " + c.file + " 不能写入") == 0 &&
                    text.find("\n" + place.string() + "\n") != std::string::npos) {
                    named = true;
                    owner = text.find("能删除它") != std::string::npos;
                }
            EXPECT_TRUE(named) << (rec.lines.empty() ? "" : rec.lines.front().second);
            if (colleague) {
                EXPECT_EQ(ReadRaw(place), old);
                // As root the file is made the colleague's: the word names who can remove it.
                if (::geteuid() == 0) {
                    EXPECT_TRUE(owner);
                }
            } else {
                EXPECT_TRUE(std::filesystem::is_directory(place));
            }
            kv_seam::Reset();
            std::filesystem::remove_all(place);
        }
}
