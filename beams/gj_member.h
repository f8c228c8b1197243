// One member of a solved plane frame: geometry, section, material and the
// solver's results at nine stations (0 start … 8 end); it draws its outline,
// labels and diagrams. Read by the rigid-frame and flat-slab analyses.
//
// Units: coordinates, lengths and section sizes mm; moments kN·m (positive
// with tension on the right-hand side of the walk from start to end); shears
// and axial forces kN (axial positive in tension); displacements mm;
// reinforcement mm².
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

class CBase_SGT;
class CForm_YXY_Dat_Frm;
class PJ_COLUMN;

class CGangJiaGanJian {
  public:
    float textScale = 0.2f;
    float dispScale = 1.0f, momentScale = 1.0f, shearScale = 1.0f, axialScale = 1.0f;
    int sectionData[2] = {0, 0}; // the model's member kind and group, as prepared
    float H = 300, B = 500;      // steel: H = A (10² mm²), B = I (10⁴ mm⁴)
    int number = 0;
    int startNode = 0, endNode = 0;
    int arc = 0;
    int hidden = 0;
    int material = 0; // 0 reinforced concrete, 1 steel
    int grade = 30;
    float Es = 2.06e8f; // kN/m²
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    float xc = 0, yc = 0;
    float M[9] = {}, V[9] = {}, N[9] = {};
    float upper[3] = {}, lower[3] = {}, leftSide[3] = {}, rightSide[3] = {}, stirrup[3] = {};
    float ux[9] = {}, uy[9] = {};
    int barFail[3] = {},
        stirrupFail[3] = {}; // the section could not be designed (areas meaningless)
    int label = -1;
    float factor1 = 1.0f, factor2 = 1.0f;

    float GetLength() const;
    void Draw(CBase_SGT *pen, float dx, float dy) const;
    void DrawLabel(CBase_SGT *pen, float dx, float dy) const;
    void DrawMoments(CBase_SGT *pen, float dx, float dy) const;
    void DrawShears(CBase_SGT *pen, float dx, float dy) const;
    void DrawAxialForces(CBase_SGT *pen, float dx, float dy) const;
    void DrawRebar(CBase_SGT *pen, float dx, float dy) const;
    void DrawDisplacements(CBase_SGT *pen, float dx, float dy) const;
    void DrawMomentCurve(CBase_SGT *pen, float dx, float dy) const;
    void DrawShearCurve(CBase_SGT *pen, float dx, float dy) const;
    void DrawAxialGlyph(CBase_SGT *pen, float dx, float dy) const;
    void DrawDeflection(CBase_SGT *pen, float dx, float dy) const;

    // Designs the left, middle and right section (stations 0, 4, 8) with col,
    // initialised by the caller: bars under M and N in the member's plane over
    // the depth H, stirrups within one spacing (mm). memberkit's notes go to
    // report under the section's heading.
    void DesignSections(FILE *report, PJ_COLUMN *col, float spacing, float supFactor,
                        float midFactor);

    // Start angle and sweep of an arc member (radians; sweep in [0, 2π)).
    void ArcAngles(float *a0, float *sweep, float *radius) const;
    // Point at fraction f of the member (chord or arc).
    void PointAt(float f, float *x, float *y) const;

  private:
    void ValueRow(CBase_SGT *pen, float dx, float dy, const float v[3], const char *fmt,
                  float offset, bool skipMiddle = false, const int *fail = nullptr) const;
    void Curve(CBase_SGT *pen, float dx, float dy, const float *w, float k) const;
};

// Largest and smallest x and y over the end points of the members (arc
// bulges not included); m non-empty.
template <class Member>
void FrameExtents(const std::vector<Member> &ms, float *xmax, float *xmin, float *ymax,
                  float *ymin) {
    *xmax = *xmin = ms[0].x1, *ymax = *ymin = ms[0].y1;
    for (const CGangJiaGanJian &m : ms) {
        *xmax = std::max({*xmax, m.x1, m.x2}), *xmin = std::min({*xmin, m.x1, m.x2});
        *ymax = std::max({*ymax, m.y1, m.y2}), *ymin = std::min({*ymin, m.y1, m.y2});
    }
}

// "%9.1f" of a reinforcement area, or "——" right-aligned when the section
// could not be designed (report lines of the frame modules).
std::string FrameBarText(float area, int fail);

// Fills the member array from "STRUC_LD.FB" (geometry, section, material);
// 1, or 0 after tell_error(301, "读入梁信息时发生错误").
int ReadFrameStructure(std::vector<CGangJiaGanJian> &members);
// Fills the station values of load case 0 from "FORCE.FB"; 1, or 0 after a
// 301 message (file missing, no load case stored, case not read).
int ReadFrameForces(std::vector<CGangJiaGanJian> &members);
// Number, hidden flag and end node numbers of member i of the prepared model.
void TakePreparedMember(CGangJiaGanJian &m, const CForm_YXY_Dat_Frm &former, std::size_t i);
