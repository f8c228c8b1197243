// Writes the calculation book of every module's default item into the
// directory given as the argument, by the roads the dialogs take: the
// calculation writes its text report and drawings, which become an RTF book
// with the drawings expanded (KvFinishReport); the lining and door-frame-wall
// modules write their books with the RTF writer. Two builds' books are then
// compared byte for byte (scripts/compare_books.sh).
#include "app/report_convert.h"
#include "beams/gj_calc.h"
#include "beams/jzl_calc.h"
#include "beams/lxl_calc.h"
#include "beams/wllg_calc.h"
#include "bench_frame.h"
#include "corekit.h"
#include "corekit_qt/rtf_picture.h"
#include "doorwall/mkqjisuan.h"
#include "framefem.h"
#include "lining/chenqidata0.h"
#include "lining/chenqijisuan.h"
#include "lining/chenqiresult.h"
#include "members/beam_section.h"
#include "members/column_section.h"
#include "members/doorframe_wall.h"
#include "members/slab.h"
#include "members/ui/slab_dlgs.h"
#include "members/wall.h"
#include "shells/shell.h"
#include "shells/shell_draw.h"

#include <QApplication>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

std::string Work(const std::string &name) {
    return G_strWorkPath + name;
}

template <class Rec, class Calc, class Write>
void Member(const char *base, Calc calc, Write write) {
    Rec r;
    r.SetFileName(base);
    calc(r);
    WriteMemberResults(r, [&r, &write](FILE *fp, CBase_SGT *pen) { write(r, fp, pen); });
}

template <class Rec, class Drawer> void Shell(const char *base) {
    Rec r;
    r.SetFileName(base);
    r.WriteReport();
    Drawer(r).DrawAll();
    KvFinishReport(Work(r.GetRtfFileName(0)).c_str());
}

void Books() {
    Member<BAN_JS_STRUCT>(
        "SLAB", [](auto &r) { CalcSlab(r); },
        [](auto &r, FILE *f, CBase_SGT *p) { WriteSlabResults(r, f, p); });
    Member<QIANG_JS_STRUCT>(
        "WALL", [](auto &r) { CalcWall(r); },
        [](auto &r, FILE *f, CBase_SGT *p) { WriteWallResults(r, f, p); });
    Member<ZHU_PJ_STRUCT>(
        "COLUMN", [](auto &r) { CalcColumnSection(r); },
        [](auto &r, FILE *f, CBase_SGT *p) { WriteColumnResults(r, f, p); });
    Member<BEAM_JS_STRUCT>(
        "BEAM", [](auto &r) { CalcBeamSection(r); },
        [](auto &r, FILE *f, CBase_SGT *p) { WriteBeamResults(r, f, p); });
    Member<MKQ_JS_STRUCT>(
        "DOORFRAME", [](auto &r) { CalcDoorFrameWall(r); },
        [](auto &r, FILE *f, CBase_SGT *p) { WriteDoorFrameWallResults(r, f, p); });
    {
        Box_LXL_STRUCT b;
        b.SetFileName("LXL");
        CBase_SGT model;
        model.New_MemDxf();
        model.Add_STyle("HZ", "txt", "hztxt", 0, 0.75f);
        model.Write_Tables();
        FILE *fp = KvFopen(Work(b.GetRtfFileName(0)), "wt");
        CalcContinuousBeam(&b, fp, &model);
        if (fp)
            std::fclose(fp);
        model.Write_MemDxf_To_File(Work(b.GetDxfFileName(0)).c_str(), 1);
        KvFinishReport(Work(b.GetRtfFileName(0)).c_str());
    }
    {
        JZL_BOX_STRUCT_KV r;
        r.SetFileName("JZL");
        CalcCrossBeams(&r);
        KvFinishReport(Work(r.GetRtfFileName(0)).c_str());
    }
    {
        CWuLeiLouGai_NeiLi r;
        r.SetFileName("WLLG");
        CalcFlatSlab(&r);
        KvFinishReport(Work(r.GetRtfFileName(0)).c_str());
    }
    {
        GJ_JS_STRUCT r;
        r.SetFileName("GJ");
        KvBenchWriteFrame(r.ModelName(), 2, 2);
        CalcRigidFrame(&r);
        KvFinishReport(Work(r.GetRtfFileName(0)).c_str());
    }
    Shell<CTotalData1, CRectShellDrawer>("SHELL1");
    Shell<CTotalData, CHexShellDrawer>("SHELL2");
    Shell<CTotalData2, CCirShellDrawer>("SHELL3");
    {
        CChenQiData0 in;
        CChenQiResult res;
        CChenQiJiSuan calc;
        in.sectionKind = 1;
        in.fileBase = "LINING";
        res.input = &in;
        calc.data = &in;
        calc.result = &res;
        calc.Calculate();
        CRTF book;
        book.Open(Work(in.GetJssFileName(0)).c_str());
        calc.WriteCalcBook(0, &book);
        book.Close();
    }
    {
        CMkqData data;
        CMkqResult result;
        CMkqJiSuan calc;
        calc.data = &data;
        calc.result = &result;
        data.fileBase = "MKQ";
        JS_ERROR_CODE = 0;
        calc.Calculate();
        CRTF book;
        book.Open(Work(data.GetJssFileName(0)).c_str());
        calc.WriteCalcBook(0, &book);
        book.Close();
    }
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallRtfPictureRenderer();
    std::filesystem::create_directories(argv[1]);
    G_strWorkPath = std::filesystem::absolute(argv[1]).string() + "/";
    G_guifan = 2010;
    SetMessageSink([](int, const std::string &) {});
    Books();
    return 0;
}
