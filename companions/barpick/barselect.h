// Rebar selection for required areas: the bar lists of a design-code year and
// CFunKV's choice of an arrangement. No Qt.
//
// Areas: mode 0 in mm² (a number of bars), mode 1 in mm²/m (bars at a spacing).
#pragma once

#include <string>
#include <vector>

struct KvBarRequest {
    int code = 2010; // design-code year
    int grade = 3;   // rebar grade number of that year (1..4: what CFunKV chooses from)
    int mode = 1;    // 0 number of bars, 1 bars at a spacing
    int dMin = 10, dMax = 25, dPref = 0; // diameter range and preferred diameter, mm
};

struct KvBarRow {
    double required = 0; // As asked for
    std::string bars;    // arrangement text ("4D20", "D12@150"); "" when none fits
    double provided = 0; // its area
};

// Grade numbers the selection can use under a code year (those of the year, at most 4).
std::vector<int> SelectableGrades(int code);
// Candidate diameters of a grade under a code year, mm.
std::vector<int> GradeDiameters(int code, int grade);

// The proposal for one required area (sets the code year in force to req.code).
KvBarRow ProposeBars(const KvBarRequest &req, double required);
// Area of an arrangement text under the request's grade and mode; false when
// the text is no arrangement.
bool BarTextArea(const KvBarRequest &req, const std::string &text, double &area);

// The table as text, one row per line, columns separated by tabs:
// (GBK holds no "²": units read "mm2") header "需要面积<TAB>选筋<TAB>实配面积<TAB>实配/需要",
// numbers "%.1f" and "%.3f".
std::string BarTableText(const KvBarRequest &req, const std::vector<KvBarRow> &rows);
