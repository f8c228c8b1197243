// Punching shear of a flat slab at one column (with or without a capital):
// the record of one check, its *.KCQ line, the ordinary check (GB50010) and the
// civil-defence dynamic check (GB50038-2005), the transverse steel of an
// inverted drop panel (GB50225-2005), the report and the plan/section drawing.
//
// Units: lengths mm, q kN/m², forces printed in kN, steel areas mm².
#pragma once

#include <cstdio>
#include <string>
#include <vector>

class CBase_SGT;
class CJsRecordReader;

// βh of GB50010 6.5.1: 1.0 up to h = 800 mm, 0.9 from 2000 mm, linear between.
float PunchingBetaH(float h);

// One critical section of the check.
struct CqSection {
    enum Kind {
        NoCapRect,
        NoCapRound,
        DownColRect,
        DownColRound,
        DownEdgeRect,
        DownEdgeRound,
        UpRect,
        UpRound
    };
    Kind kind = NoCapRect;
    double umh0 = 0;         // Um·h0, mm²
    double outline = 0;      // area inside the base outline, mm²
    bool throughCap = false; // the section passes through the capital (βh of h + t)
    int upCase = 0;          // upturned rectangular column: case 1..9; 0 otherwise
};

class CChongQieData {
  public:
    CChongQieData() = default;
    void SetDefaults();

    // Reads the stored line; a field that is not a number or out of range
    // fails in the reader (naming it) and leaves the data as it was. A line
    // that ends early keeps the fields it does not reach, unless `whole` (the
    // line inside a flat-slab file), where it fails too. Returns rd.Ok().
    int ReadLine(CJsRecordReader &rd, bool whole = false);
    int WriteLine(FILE *fp) const;

    int CheckPunching();       // "Message.Box"
    int CalcTransverseRebar(); // "Message.Box"
    int WriteReport(const char *path);
    int WriteOrdinaryReport(FILE *fp);
    int WriteDynamicReport(FILE *fp);
    int WriteOrdinaryCheck(FILE *fp);
    int WriteDynamicCheck(FILE *fp);
    int WriteTransverseRebar(FILE *fp);
    // The flat-slab report's names of the two report writers.
    int WriteCheckReport(FILE *fp) { return WriteOrdinaryReport(fp); }
    int WriteDynamicCheckReport(FILE *fp) { return WriteDynamicReport(fp); }

    int DrawPlan(CBase_SGT *pen);
    int DrawPlanView(CBase_SGT *pen, float x, float y);
    int DrawSection(CBase_SGT *pen, float x, float y);

    // The critical sections of the layout, in check order (dynamic: r = a_s, else a_s + 10).
    std::vector<CqSection> Sections(bool dynamic) const;
    double PunchingForce(const CqSection &s) const; // N

    int variant = 0; // 0 ordinary, else civil-defence dynamic (not stored)
    int steam = 0;
    int stirrupGrade = 1;
    int stirrupSpacing = 120; // s
    int concreteGrade = 25;
    int Lx = 6000, Ly = 6000, h = 400;
    float q = 100.0f; // kN/m²
    float as = 35.0f;
    int colB = 800, colD = 800, colC = 800; // b (along Lx), d, c (along Ly)
    int capBx = 2000, capDc = 2000, capBy = 2000, capT = 400;
    int stirrups = 1; // 0 none, 1 provided
    int capDown = 1;  // 0 upturned (above the slab), 1 downturned
    int hasCap = 1;
    int squareCol = 1; // 0 round, 1 rectangular
    int dropPanel = 0; // 1: upturned capital as an inverted drop panel

  private:
    double Ft() const;  // N/mm², ordinary
    double Ftd() const; // N/mm², dynamic
    double StirrupFy(double fallback) const;
    // The check takes h0 = h − a_s: a cover at or beyond half the slab refuses
    // it (told, and written into fp) before any row.
    bool SlabDesignable(FILE *fp) const;
    void WriteInputEcho(FILE *fp, bool dynamic);
};
