// Lining module results and their file.
#include "lining/chenqiresult.h"

#include "lining/chenqidata0.h"
#include "lining/lining_io.h"

#include "corekit.h"
#include "folderkit/write_kind.h"

#include <algorithm>

// Holds the calculated lines in memory and moves them to and from a tagged text file. ResetLines
// has to run before values are stored, because it gives each quantity and situation a vector of
// the same length, and PointCount reads only the first of them. SaveData and LoadData must agree
// on the order of fields, situations and points. Loading replaces the held results only after the
// whole file has been accepted.
void CChenQiResult::Reset() {
    lines.clear();
    for (int s = 0; s < kSituations; ++s)
        passes[s] = 0, converged[s] = 1, segmentAdvice[s].clear();
    designValid = 1;
}

// Sizes and names the lines from the linked input; without one it assumes kind 0 and 10 segments.
// The input pointer itself survives the reset.
void CChenQiResult::ResetLines() {
    Reset();
    const int kind = input ? input->sectionKind : 0;
    const int n = input ? input->segments : 10;
    // There is one more point than segments, kept within 1 to kMaxPoints: 10 segments give 11
    // points, 150 are cut to 101 and −1 still gives one.
    const int points = n + 1 < 1 ? 1 : n + 1 > kMaxPoints ? kMaxPoints : n + 1;
    char name[3][128];
    snprintf(name[0], sizeof name[0], "顶拱(从拱脚到拱顶等分%d段)", n);
    snprintf(name[1], sizeof name[1],
             kind == 3 ? "侧拱(从底向上等分%d段)" : "侧墙(从底向上等分%d段)", n);
    if (kind >= 2)
        snprintf(name[2], sizeof name[2], "仰拱(从中心向左等分%d段)", n);
    else if (kind == 1)
        snprintf(name[2], sizeof name[2], "底板(从中心向左等分%d段)", n);
    else
        snprintf(name[2], sizeof name[2], "支座");
    lines.resize(kLines);
    for (int g = 0; g < kLines; ++g) {
        _ChenQiLineRes &l = lines[g];
        l.name = name[g];
        for (auto &q : l.values)
            for (auto &s : q)
                s.assign(points, 0.0f);
        // Starting texts only; CollectResults overwrites them with the chosen bars.
        l.bars[0] = "D10@100";
        l.bars[1] = "D10@100";
        l.bars[2] = "d8@200";
        l.bars[3] = "D16@200";
    }
}

// The point is checked against the actual length of the vector, not kMaxPoints. The returned
// pointer is into that vector, so it must not be kept across ResetLines or LoadData.
float *CChenQiResult::At(int line, int quantity, int situation, int point) {
    if (line < 0 || line >= static_cast<int>(lines.size()) || quantity < 0 ||
        quantity >= kQuantities || situation < 0 || situation >= kSituations || point < 0)
        return nullptr;
    std::vector<float> &v = lines[line].values[quantity][situation];
    return point < static_cast<int>(v.size()) ? &v[point] : nullptr;
}

// Per line it writes the name, the point count, one row per situation and point, the areas with
// the bars, and the control data. With 11 points that makes 33 value rows. areaTie, passes,
// converged, segmentAdvice and designValid are not stored.
int CChenQiResult::SaveData(const char *path) {
    FILE *fp = path ? KvFopen(path, "wt", KvWriteKind::Record) : nullptr;
    if (!fp)
        return 0;
    SetBiaoShi(fp, kChenQiResultTag);
    fprintf(fp, "%d\n", static_cast<int>(lines.size()));
    for (const _ChenQiLineRes &l : lines) {
        const int n = l.PointCount();
        fprintf(fp, "%s\n", l.name.c_str());
        fprintf(fp, "%d\n", n);
        for (int s = 0; s < kSituations; ++s)
            for (int i = 0; i < n; ++i) {
                for (int q = 0; q < kQuantities; ++q) {
                    const std::vector<float> &v = l.values[q][s];
                    // A vector shorter than the point count is filled up with zeros, so each row
                    // has its ten numbers.
                    fprintf(fp, q ? ",%f" : "%f", i < static_cast<int>(v.size()) ? v[i] : 0.0f);
                }
                fprintf(fp, "\n");
            }
        fprintf(fp, "%f,%f,%s,%s,%s,%s\n", l.areaIn, l.areaOut, l.bars[0].c_str(),
                l.bars[1].c_str(), l.bars[2].c_str(), l.bars[3].c_str());
        fprintf(fp, "%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d\n", l.ctrlPoint[0], l.ctrlPoint[1],
                l.ctrlPoint[2], l.ctrlPoint[3], l.ctrlSituation[0], l.ctrlSituation[1],
                l.ctrlSituation[2], l.ctrlSituation[3], l.ratioOk[0], l.ratioOk[1], l.ratioOk[2],
                l.ratioOk[3]);
    }
    // Buffered output can still fail at the close, so success is reported only after it.
    return fclose(fp) == 0 ? 1 : 0;
}

int CChenQiResult::LoadData(const char *path) {
    FILE *fp = path ? KvFopen(path, "rt") : nullptr;
    if (!fp)
        return 0;
    if (!CheckBiaoShi(fp, kChenQiResultTag)) {
        fclose(fp);
        return 0;
    }
    // Read into a copy: a refused file leaves the results as they were. Every
    // line is whole and every number converts, or the file is refused.
    CJsRecordReader rd(fp, path);
    int count = 0;
    lining_io::Scan(rd, "结果线数", "%d", &count); // below 1: no results
    std::vector<_ChenQiLineRes> read;
    // The range is tested before resizing, so an excessive count in the file allocates nothing.
    if (rd.Range("结果线数", std::max(count, 0), 0, kLines))
        read.resize(std::max(count, 0));
    for (_ChenQiLineRes &l : read) {
        l.name = lining_io::Text(rd.Next());
        int n = 0;
        lining_io::Scan(rd, "结果点数", "%d", &n);
        // Leaving the loop here is enough: the reader keeps the failure, and rd.Ok() after the
        // close turns it into a refusal.
        if (!rd.Range("结果点数", n, 1, kMaxPoints))
            break;
        for (auto &q : l.values)
            for (auto &s : q)
                s.assign(n, 0.0f);
        for (int s = 0; s < kSituations && rd.Ok(); ++s)
            for (int i = 0; i < n && rd.Ok(); ++i) {
                float v[kQuantities] = {};
                lining_io::Scan(rd, "N,Q,M,U,V,θ,围岩抗力,As0,As1,Av",
                                "%f,%f,%f,%f,%f,%f,%f,%f,%f,%f", &v[0], &v[1], &v[2], &v[3], &v[4],
                                &v[5], &v[6], &v[7], &v[8], &v[9]);
                for (int q = 0; q < kQuantities; ++q)
                    l.values[q][s][i] = v[q];
            }
        // One place more than the reader's longest string, for the terminating zero.
        char b[4][JSVsscanf::kVsscanfStringMax + 1] = {};
        lining_io::Scan(rd, "内侧计算配筋面积,外侧计算配筋面积,内侧配筋,外侧配筋,箍筋,分布筋",
                        "%f,%f,%s,%s,%s,%s", &l.areaIn, &l.areaOut, b[0], b[1], b[2], b[3]);
        for (int k = 0; k < 4; ++k)
            l.bars[k] = b[k];
        lining_io::Scan(rd,
                        "控制点1,控制点2,控制点3,控制点4,控制工况1,控制工况2,控制工况3,"
                        "控制工况4,配筋率1,配筋率2,配筋率3,配筋率4",
                        "%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", &l.ctrlPoint[0], &l.ctrlPoint[1],
                        &l.ctrlPoint[2], &l.ctrlPoint[3], &l.ctrlSituation[0], &l.ctrlSituation[1],
                        &l.ctrlSituation[2], &l.ctrlSituation[3], &l.ratioOk[0], &l.ratioOk[1],
                        &l.ratioOk[2], &l.ratioOk[3]);
        if (!rd.Ok())
            break;
        // With 11 points, index 11 becomes −1. Unlike a bad count, this does not refuse the file.
        for (int k = 0; k < 4; ++k) { // a point or situation out of range names none
            if (l.ctrlPoint[k] < -1 || l.ctrlPoint[k] >= n)
                l.ctrlPoint[k] = -1;
            if (l.ctrlSituation[k] < -1 || l.ctrlSituation[k] >= kSituations)
                l.ctrlSituation[k] = -1;
        }
    }
    fclose(fp);
    if (!rd.Ok())
        return rd.Refuse();
    // Reset also returns the counts and flags that the file does not hold to their defaults, so
    // none from an earlier run remain beside the loaded lines.
    Reset();
    lines = std::move(read);
    return 1;
}
