// CLiningPortal: the portal-arch lining shapes (types 3, 4 and 5): a bottom
// part (floor slab, floor with rounded corners, inverted arch), two straight
// side walls and a circular crown arch springing from the wall tops; closed
// and symmetric, analysed on the left half as a chain from the bottom centre
// (a symmetry cut) over the wall to the crown (a symmetry cut).
#pragma once

#include "lining/lining.h"
#include "lining/shapes/figure.h"

#include <vector>

class CLiningPortal : public CLining {
  public:
    void
    ReadData(CJsRecordReader &rd) override; // base line, the bottom's lines, wall and crown lines
    int SaveData(FILE *fp) override;
    int ReportParams(FILE *fp) override;
    int Calculate(FILE *report) override;
    int DrawResultDiagram(CBase_SGT *pen, int kind, int n, const double *nodes, int pass) override;
    int DrawDeformedShape(CBase_SGT *pen, int n, const double *nodes, int pass) override;
    int DrawGroutLoads(CBase_SGT *pen) override; // crown grouting along the outer face
    int DrawSeismicDiagram(CBase_SGT *pen, int kind, int n, int pass) override;
    int GetBoundRect(CFRect *rect) override; // ∓ the wall axis, 0 to the top

    virtual float CrownRadius() const = 0;
    float TotalHeight() const;                 // the top above the lowest point
    void ArchCentre(float *x, float *y) const; // the crown's centre; nothing for a null pointer
    virtual float WallFoot() const = 0;        // the wall foot above the lowest point
    virtual float WallX() const = 0;           // the wall axis off the vertical axis

    // A member of the chain with its table and its centre line.
    struct Part {
        LiningChainMember link;
        const char *heading; // fprintf'ed with n
        int kind;            // result line: 2 floor or invert, 1 wall, 0 crown
        float spring, tFirst, tLast;
        std::function<NodeGeom(float)> at;
        FigureLabelRule label, deformedLabel; // where its values are written; none: the figure's
    };
    std::vector<Part> Parts(int n); // in chain order

    float wallHeight = 6.0f; // m
    float wallThickness = 0.6f;
    float wallSpring = 500;    // MN/m³
    float crownHalfAngle = 60; // degrees
    float crownSpringingThickness = 0.6f;
    float crownThickness = 0.6f;
    float crownSpring = 500;

  protected:
    virtual void ReadBottom(CJsRecordReader &rd) = 0; // its lines, range-checked
    virtual void WriteBottom(FILE *fp) = 0;
    virtual void ReportBottomSizes(FILE *fp) = 0;
    virtual void ReportBottomSprings(FILE *fp) = 0;
    virtual int CheckBottom() = 0; // 0, or −1 after a code-201 message
    virtual void BottomParts(int n, std::vector<Part> &out) = 0;
    virtual float WallJoint() const = 0; // turn from the bottom into the wall, rad
    virtual const char *WallHeading() const { return "\n侧墙(从底向上等分%d段):\n\n"; }
    // The other parts' grouting p under the bottom (arrow length d, metres;
    // pen pushed, colour set); gives where the walls' arrows start.
    virtual float DrawBottomGrout(CBase_SGT *pen, float p, float d) = 0;
    // A flat bottom (a floor slab or an invert too flat to be an arc) has its
    // seismic value written under its middle on both passes.
    virtual bool FlatBottom() const { return true; }
    // Where the parts' values stand on the result drawings (set on the parts
    // in chain order); by default at the figure's places.
    virtual void SetLabelRules(std::vector<Part> &) const {}
    static Part MakePart(int n, const MemberSpan &span, float joint, const char *heading, int kind,
                         std::function<int(const int *, const int *, double *, double *)> run,
                         std::function<NodeGeom(float)> at);
};
