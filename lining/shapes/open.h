// CLiningOpen: the family of lining shapes that stand open on two supports
// (the arch, the portal arch without floor, the high-wall arch and the open
// horseshoe). A symmetric section under symmetric loads is analysed on its
// left half (support to crown, symmetry cut at the crown); otherwise the
// whole chain from the left support over the crown to the right support.
// Supports: 0 hinge, 1 fixed, 2 elastic (spring under the foot).
#pragma once

#include "lining/lining.h"
#include "lining/shapes/figure.h"

#include <vector>

// One member of an open shape's chain.
struct OpenMember {
    LiningChainMember link;   // runner, segments, Δs, joint angle, radius, spring
    const char *heading = ""; // its table's heading, fprintf'ed with n
    int kind = -1;            // memberKind of its table; −1 leaves it
    FigureMember figure;      // centre line, spring, thicknesses, side
};

class CLiningOpen : public CLining {
  public:
    CLiningOpen() { resistanceCheckLevel = 0; } // spring pattern checked at the nodes

    int Calculate(FILE *report) override;
    int DrawCalcSketch(CBase_SGT *pen) override;
    int DrawOutline(CBase_SGT *pen) override;
    int DrawResultDiagram(CBase_SGT *pen, int kind, int n, const double *nodes, int pass) override;
    int DrawDeformedShape(CBase_SGT *pen, int n, const double *nodes, int pass) override;
    // Seismic effect along the side of the pass (1 left, 0 right) from its
    // support to the apex, normalised on SeismicReach(). 1.
    int DrawSeismicDiagram(CBase_SGT *pen, int kind, int n, int pass) override;
    int IsOpenOnSupports() override { return 1; }
    int IsGeometrySymmetric() override { return symmetric ? 1 : 0; }

    // Support of a side (1 left, 0 right; the left one when symmetric).
    int SupportType(int side) const;
    float SupportSpring(int side) const;
    // The three boundary rows of the support on a side, coupling signs reversed
    // at the left support; the foot thickness is the shape's.
    int GetSideSupportMatrix(double *rows, int side);
    // The members of the half (whole 0) or whole model with n segments each,
    // in chain order.
    std::vector<OpenMember> Members(int n, int whole);

    int symmetric = 1;
    int supportTypeLeft = 0;
    float supportSpringLeft = 500; // MN/m³
    int supportTypeRight = 0;
    float supportSpringRight = 500;

  protected:
    // Range checks of the symmetry flag, the support types (an enumeration)
    // and springs, after the line that holds them.
    void ReadSupportValues(CJsRecordReader &rd);
    // 0, or −1 after a message (code 201) naming the value that makes the
    // geometry degenerate.
    virtual int CheckGeometry() = 0;
    virtual void BuildMembers(int n, int whole, std::vector<OpenMember> &out) = 0;
    virtual float FootThickness(int side) const = 0;
    // Dimensions of the calculation sketch after the outline.
    virtual void DrawDimensions(CBase_SGT *) {}
    // The reinforcement labels of the outline (shown in the reinforcement
    // drawing only): by default each member's pair at its middle.
    virtual void DrawMemberRebarLabels(CBase_SGT *pen, const ChainFigure &fig);
    // Length (m) that the seismic value of the thickest section reaches at
    // diagram scale 1: the larger half width of the bounding rectangle.
    virtual float SeismicReach();
    // 1: the half model stores its support values in the module's result
    // object (the portal arch without floor).
    virtual int StoresSupportValues() const { return 0; }

    // A member of n segments over the span, turned by `joint` from the one
    // before; its runner fills the segments from the flags.
    using Runner = std::function<int(const int *, const int *, double *, double *)>;
    static OpenMember Arm(int n, const MemberSpan &span, float joint, int side, const char *heading,
                          int kind, Runner run, std::function<NodeGeom(float)> at);
    // Report lines of a support: type name, and the spring for an elastic one.
    static void ReportSupport(FILE *fp, const char *typeLine, const char *springLine, int type,
                              float spring);
    ChainFigure Figure(int n, int whole);

  private:
    void WriteMemberReport(int n, int whole, std::vector<OpenMember> &members, const double *nodes,
                           FILE *report);
    void WriteSupportBlock(FILE *report, const double *node, const char *reaction,
                           const char *displacement);
    void StoreSupportValues(const double *node);
};
