// CLiningHorseshoe: the closed horseshoe family (the horseshoe, the horseshoe
// with a flat floor and the curved-wall lining). Going round the left half
// from the lowest point on the axis: a bottom member (an invert arc about a
// centre on the axis, or a flat floor), a side arc, and a crown arc about a
// centre on the axis up to the apex. Closed and symmetric: analysed on the
// left half as one chain from a symmetry cut at the bottom's middle to a
// symmetry cut at the apex, n segments per member, nodes in the order bottom,
// side, crown (3n + 3). Member pairs of memberRebar: 0 bottom, 1 side, 2 crown.
//
// A shape of the family supplies its parameter lines and report, its three
// members (BottomMember, SideMember, CrownMember, usually through the helpers
// below), the geometry the drawings need (SideArc, CrownArc, HalfWidth,
// TotalHeight), its dimension check, the grouting under its bottom and the
// dimensions of its sketch. Everything else (driver, spring iteration, tables,
// outline, grouting, result, deformed and seismic drawings) is the base's.
#pragma once

#include "lining/lining.h"
#include "lining/shapes/figure.h"

#include <vector>

class CLiningHorseshoe : public CLining {
  public:
    int Calculate(FILE *report) override;
    int DrawCalcSketch(CBase_SGT *pen) override;
    int DrawOutline(CBase_SGT *pen) override;
    // Crown grouting along the crown's outer face; the other parts' grouting
    // under the bottom (DrawBottomGrout) and onto each side arc's outer face
    // below the horizontal through its centre.
    int DrawGroutLoads(CBase_SGT *pen) override;
    int DrawResultDiagram(CBase_SGT *pen, int kind, int n, const double *nodes, int pass) override;
    int DrawDeformedShape(CBase_SGT *pen, int n, const double *nodes, int pass) override;
    int DrawSeismicDiagram(CBase_SGT *pen, int kind, int n, int pass) override;
    int GetBoundRect(CFRect *rect) override; // −HalfWidth..HalfWidth, 0..TotalHeight

    // A circular arc of the left half (metres, model frame: origin at the
    // lowest point on the axis): centre, radius and the polar angles (rad)
    // of its first and last node in chain order.
    struct Arc {
        float cx = 0, cy = 0, r = 0, first = 0, last = 0;
    };
    // One member of the chain with its table and its figure.
    struct Member {
        LiningChainMember link;   // runner, n, Δs, joint angle from the member before, spring
        const char *heading = ""; // its table's heading, fprintf'ed with n
        int kind = -1;            // memberKind of its table; −1 leaves it as it is
        FigureMember figure;      // centre line, spring, thicknesses (firstNode set by Members)
    };
    // Bottom, side and crown with n segments each (n ≥ 1), in chain order.
    std::vector<Member> Members(int n);
    ChainFigure Figure(int n);

    // The spring iteration of the half model with n segments per member;
    // nodes 3n + 3 (U, V, W in metres and radians). The runner's error or 0;
    // −1 for n < 1. No dimension check (Calculate makes it first).
    int Analyse(int n, std::vector<double> &nodes, LiningIteration &it);

    virtual Arc SideArc() const = 0;       // left side arc: first = foot, last = top
    virtual Arc CrownArc() const = 0;      // first = left springing, last = apex (π/2)
    virtual float HalfWidth() const = 0;   // half width of the bounding rectangle
    virtual float TotalHeight() const = 0; // the apex above the lowest point

  protected:
    // 0, or −1 after a message (code 201, RefuseShapeValue) naming the value
    // that makes no section.
    virtual int CheckGeometry() = 0;
    virtual Member BottomMember(int n) = 0; // from the axis to the side arc's foot
    virtual Member SideMember(int n) = 0;
    virtual Member CrownMember(int n) = 0;
    // The other parts' grouting p under the bottom, arrows of length d
    // (metres); called with the pen's state saved and p ≥ 0.001.
    virtual void DrawBottomGrout(CBase_SGT *pen, float p, float d) = 0;
    // The sketch's dimensions after the outline (colour set); none by default.
    virtual void DrawDimensions(CBase_SGT *) {}
    // Largest thickness that normalises the seismic diagrams: of all members.
    virtual float SeismicMaxThickness() const;

    // ---- helpers for the shapes' members
    using Runner = std::function<int(const int *, const int *, double *, double *)>;
    static Member MakeMember(int n, const MemberSpan &span, float joint, const char *heading,
                             int kind, Runner run, std::function<NodeGeom(float)> at);
    // An invert arc (radius, half angle, thickness t1 = t2, spring) about
    // (0, R), from the lowest point to the left.
    Member InvertMember(int n, const ArcMember &arc, const char *heading, int kind);
    // The side arc of SideArc() (arc.R its radius) over arc.phi on the
    // engine's side-arch runner from its foot (elevation arc.y0) up to its
    // top, thickness t1 → t2, turned by joint from the bottom; endAngle as the
    // runner takes it.
    Member SideArcMember(int n, const ArcMember &arc, float endAngle, float joint,
                         const char *heading, int kind);
    // The crown of CrownArc() (arc.R its radius) over its half angle arc.phi
    // from the left springing (elevation arc.y0, the left edge of the bounding
    // rectangle) to the apex, thickness t1 → t2, turned by joint from the side arc.
    Member CrownArcMember(int n, const ArcMember &arc, float joint, const char *heading, int kind);
    // The other parts' grouting under an invert arc of radius R, half angle
    // aDeg and thickness t about (0, R), with its label.
    void DrawInvertGrout(CBase_SGT *pen, float R, float aDeg, float t);
};

// The family's shapes on an invert arc (the horseshoe and the curved-wall
// lining): the invert, side and crown values they share, their parameter
// lines (base line; invert; the side arc's line; crown) and report, the
// invert member and its grouting. A shape adds its side arc's own values.
class CLiningInvertHorseshoe : public CLiningHorseshoe {
  public:
    void ReadData(CJsRecordReader &rd) override;
    int SaveData(FILE *fp) override;
    int ReportParams(FILE *fp) override;

    float invertRadius = 9.0f;     // m, R1
    float invertHalfAngle = 15.0f; // degrees, α1
    float invertThickness = 0.6f;  // m, t1
    float invertSpring = 500;      // MN/m³
    float sideRadius = 9.0f;       // R2
    float sideThickness = 0.6f;    // t2, also the crown's at the springing
    float sideSpring = 500;
    float crownHalfAngle = 60.0f; // α3
    float crownThickness = 0.6f;  // t3 at the apex
    float crownSpring = 500;

  protected:
    virtual void ReadSideLine(CJsRecordReader &rd) = 0; // the side arc's parameter line
    virtual void WriteSideLine(FILE *fp) = 0;           // with its line end
    virtual void ReportSideShape(FILE *fp) = 0;         // report lines after the side radius
    // The values shared by the shapes that make no section: 0, or −1 after
    // the message naming the value.
    int CheckInvertAndCrown();
    Member BottomMember(int n) override; // "底拱", memberKind BottomKind()
    virtual int BottomKind() const = 0;
    void DrawBottomGrout(CBase_SGT *pen, float p, float d) override;
};
