// Every module's default item computed as the dialogs compute it: the
// calculation writes its text report and drawings, which become an RTF book
// with the drawings expanded (KvFinishReport); the lining and door-frame-wall
// modules write their books with the RTF writer. An item record is then saved
// as "<file base>.dat" in the work directory, its results listed in it, as a
// project item's data file is. Used by kv_book_dump and the project-book bench.
#pragma once

#include "app/gongcheng.h"
#include "app/report_convert.h"
#include "app/xiangmutype.h"
#include "beams/gj_calc.h"
#include "beams/jzl_calc.h"
#include "beams/lxl_calc.h"
#include "beams/wllg_calc.h"
#include "bench_frame.h"
#include "corekit.h"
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

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace kvbench {

inline std::string Work(const std::string &name) {
    return G_strWorkPath + name;
}

inline void SaveItem(CJsBaseData &r) {
    r.SaveData(Work(r.m_strFileName + ".dat").c_str());
}

template <class Rec, class Calc, class Write>
void Member(const std::string &base, Calc calc, Write write) {
    Rec r;
    r.SetFileName(base);
    calc(r);
    KvRunFiles files(r);
    WriteMemberResults(r, files, [&r, &write](FILE *fp, CBase_SGT *pen) { write(r, fp, pen); });
    SaveItem(r);
}

template <class Rec, class Drawer> void Shell(const std::string &base) {
    Rec r;
    r.SetFileName(base);
    KvRunBook book(r);
    r.WriteReport();
    Drawer(r).DrawAll();
    KvFinishReport(book);
    SaveItem(r);
}

inline void Slab(const std::string &base) {
    Member<BAN_JS_STRUCT>(
        base, [](auto &r) { CalcSlab(r); },
        [](auto &r, FILE *f, CBase_SGT *p) { WriteSlabResults(r, f, p); });
}
inline void Wall(const std::string &base) {
    Member<QIANG_JS_STRUCT>(
        base, [](auto &r) { CalcWall(r); },
        [](auto &r, FILE *f, CBase_SGT *p) { WriteWallResults(r, f, p); });
}
inline void Column(const std::string &base) {
    Member<ZHU_PJ_STRUCT>(
        base, [](auto &r) { CalcColumnSection(r); },
        [](auto &r, FILE *f, CBase_SGT *p) { WriteColumnResults(r, f, p); });
}
inline void Beam(const std::string &base) {
    Member<BEAM_JS_STRUCT>(
        base, [](auto &r) { CalcBeamSection(r); },
        [](auto &r, FILE *f, CBase_SGT *p) { WriteBeamResults(r, f, p); });
}
inline void DoorFrame(const std::string &base) {
    Member<MKQ_JS_STRUCT>(
        base, [](auto &r) { CalcDoorFrameWall(r); },
        [](auto &r, FILE *f, CBase_SGT *p) { WriteDoorFrameWallResults(r, f, p); });
}
inline void ContinuousBeam(const std::string &base) {
    Box_LXL_STRUCT b;
    b.SetFileName(base);
    CBase_SGT model;
    model.New_MemDxf();
    model.Add_STyle("HZ", "txt", "hztxt", 0, 0.75f);
    model.Write_Tables();
    KvRunBook book(b);
    FILE *fp = KvFopen(Work(b.GetRtfFileName(0)), "wt");
    CalcContinuousBeam(&b, fp, &model);
    if (fp)
        std::fclose(fp);
    model.Write_MemDxf_To_File(Work(b.GetDxfFileName(0)).c_str(), 1);
    KvFinishReport(book);
    SaveItem(b);
}
inline void CrossBeams(const std::string &base) {
    JZL_BOX_STRUCT_KV r;
    r.SetFileName(base);
    KvRunBook book(r);
    CalcCrossBeams(&r);
    KvFinishReport(book);
    SaveItem(r);
}
inline void FlatSlab(const std::string &base) {
    CWuLeiLouGai_NeiLi r;
    r.SetFileName(base);
    KvRunBook book(r);
    CalcFlatSlab(&r);
    KvFinishReport(book);
    SaveItem(r);
}
inline void RigidFrame(const std::string &base) {
    GJ_JS_STRUCT r;
    r.SetFileName(base);
    KvBenchWriteFrame(r.ModelName(), 2, 2);
    KvRunBook book(r);
    CalcRigidFrame(&r);
    KvFinishReport(book);
    SaveItem(r);
}
inline void RectShell(const std::string &base) {
    Shell<CTotalData1, CRectShellDrawer>(base);
}
inline void HexShell(const std::string &base) {
    Shell<CTotalData, CHexShellDrawer>(base);
}
inline void CircShell(const std::string &base) {
    Shell<CTotalData2, CCirShellDrawer>(base);
}
inline void Lining(const std::string &base) {
    CChenQiData0 in;
    CChenQiResult res;
    CChenQiJiSuan calc;
    in.sectionKind = 1;
    in.fileBase = base;
    res.input = &in;
    calc.data = &in;
    calc.result = &res;
    calc.Calculate();
    CRTF book;
    book.Open(Work(in.GetJssFileName(0)).c_str());
    calc.WriteCalcBook(0, &book);
    book.Close();
}
inline void DoorWall(const std::string &base) {
    CMkqData data;
    CMkqResult result;
    CMkqJiSuan calc;
    calc.data = &data;
    calc.result = &result;
    data.fileBase = base;
    JS_ERROR_CODE = 0;
    calc.Calculate();
    CRTF book;
    book.Open(Work(data.GetJssFileName(0)).c_str());
    calc.WriteCalcBook(0, &book);
    book.Close();
}

// The item types of the default table in its order, each by the module that
// computes its items.
using BookWriter = void (*)(const std::string &base);
inline const std::vector<BookWriter> &DefaultTypeWriters() {
    static const std::vector<BookWriter> writers = {
        Slab,       Wall,     Slab,       Wall,      Wall,     DoorFrame, DoorFrame, ContinuousBeam,
        CrossBeams, FlatSlab, RigidFrame, RectShell, HexShell, CircShell, Beam,      Column};
    return writers;
}

// A project in the work directory: the cover "FM.RTF" in `exeDir` (made the
// program directory) and one computed item of every type of the default table.
inline void MakeProject(const std::filesystem::path &exeDir) {
    G_strExePath = exeDir.string() + "/";
    std::filesystem::create_directories(exeDir);
    std::filesystem::copy_file(KV_SHIPPED_DIR "FM.RTF", exeDir / "FM.RTF",
                               std::filesystem::copy_options::overwrite_existing);
    SetXiangMuTypes(0);
    G_GongCheng.m_bAutoWrite = 0;
    G_GongCheng.Clear();
    const auto &writers = DefaultTypeWriters();
    for (int i = 0; i < G_nXiangMuType && i < static_cast<int>(writers.size()); ++i) {
        const int number = i + 1;
        char base[16];
        std::snprintf(base, sizeof base, "&KV_%04d", number);
        writers[i](base);
        G_GongCheng.m_nSelected[i] = 1;
        G_GongCheng.m_nNumber[i][G_GongCheng.m_nCount[i]++] = number;
    }
}

} // namespace kvbench
