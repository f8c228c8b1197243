/*
 * Stands between the selection window and the program's own bar code: lists what a code year
 * offers, lets CFunKV pick an arrangement, and measures it through CGangJin. BarTextArea is the
 * one measure for proposed and typed arrangements, so their areas agree.
 */
#include "companions/barpick/barselect.h"

#include "companions/common/exchange.h"
#include "corekit.h"
#include "matcodes.h"
#include "services/funkv.h"

#include <algorithm>

namespace {
constexpr int kSelectableGrades = 4; // CFunKV chooses among grades 1..4
}

std::vector<int> SelectableGrades(int code) {
    std::vector<int> grades;
    GF_GetCradeList(code, grades, 1);
    grades.erase(std::remove_if(grades.begin(), grades.end(),
                                [](int g) { return g < 1 || g > kSelectableGrades; }),
                 grades.end());
    return grades;
}

std::vector<int> GradeDiameters(int code, int grade) {
    std::vector<int> list;
    GF_GetGangJinDimList(code, grade, list);
    return list;
}

KvBarRow ProposeBars(const KvBarRequest &req, double required) {
    // SelectBars is given no year, so the year in force is set first; it stays set after the
    // return.
    G_guifan = req.code;
    KvBarRow row;
    row.required = required;
    CFunKV::SelectBars(static_cast<unsigned>(req.grade), req.dMin, req.dMax, req.dPref,
                       static_cast<float>(required), req.mode, row.bars);
    // Empty bars fail here, which leaves provided at 0.
    double area = 0;
    if (BarTextArea(req, row.bars, area))
        row.provided = area;
    return row;
}

bool BarTextArea(const KvBarRequest &req, const std::string &text, double &area) {
    CGangJin g(req.mode, req.grade, 0, 0, 0);
    // On refusal the caller's area is left untouched.
    if (text.empty() || !g.FromString(text) || g.IsEmpty())
        return false;
    area = g.Area();
    return true;
}

std::string BarTableText(const KvBarRequest &req, const std::vector<KvBarRow> &rows) {
    const char *unit = req.mode == 0 ? "mm2" : "mm2/m";
    std::string t =
        std::string("需要面积(") + unit + ")\t选筋\t实配面积(" + unit + ")\t实配/需要\n";
    for (const KvBarRow &r : rows) {
        t += KvFormatNumber("%.1f", r.required) + "\t" + (r.bars.empty() ? "-" : r.bars) + "\t";
        // Both branches give two columns, so a row without bars still has four: "800.0", "-", "-",
        // "-".
        t += r.bars.empty()
                 ? "-\t-"
                 : KvFormatNumber("%.1f", r.provided) + "\t" +
                       (r.required > 0 ? KvFormatNumber("%.3f", r.provided / r.required) : "-");
        t += "\n";
    }
    return t;
}
