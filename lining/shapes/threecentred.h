// CLiningThreeCentred: the closed linings with straight vertical side walls
// between a three-centred bottom and a three-centred top (types 6 and 7).
// Along the left half, from the lowest point up: the invert (radius R1 about
// (0, R1), half angle θ1), a lower side arc, the wall (x = −B), an upper side
// arc and the crown (radius R3, half angle θ3) up to the top on the axis.
// Each shape finds its side arcs from its own data (SolveGeometry); the
// chain, the analysis, the member tables and the drawings are shared here.
//
// Frame: metres, origin at the lowest point of the centre line, x to the
// right, y up. Arc angles are measured about each arc's own centre: the
// bottom arcs' from the downward vertical, the top arcs' from the upward one.
#pragma once

#include "lining/lining.h"
#include "lining/shapes/figure.h"

#include <utility>
#include <vector>

// The geometry of the left half (left-hand centres; the right half mirrors x).
struct ThreeCentredGeometry {
    float c1x = 0, c1y = 0; // invert centre
    float c2x = 0, c2y = 0; // lower side arc centre
    float c3x = 0, c3y = 0; // crown centre
    float c4x = 0, c4y = 0; // upper side arc centre
    float p1x = 0, p1y = 0; // invert end (on the right half: x > 0)
    float p2x = 0, p2y = 0; // wall bottom (B, yb)
    float p3x = 0, p3y = 0; // wall top (B, yt)
    float p4x = 0, p4y = 0; // crown end (on the right half)
    float topX = 0, topY = 0;
    float R1 = 0, R2 = 0, R3 = 0, R4 = 0;
    float theta1 = 0, phi2 = 0, theta3 = 0, phi4 = 0; // radians
    // Turns of the chain from the lower side arc into the wall and from the
    // wall into the upper side arc (rad, positive clockwise on the left half).
    float kinkBottom = 0, kinkTop = 0;
};

class CLiningThreeCentred : public CLining {
  public:
    int Calculate(FILE *report) override;
    int DrawCalcSketch(CBase_SGT *pen) override;
    int DrawOutline(CBase_SGT *pen) override;
    int DrawGroutLoads(CBase_SGT *pen) override;
    int DrawResultDiagram(CBase_SGT *pen, int kind, int n, const double *nodes, int pass) override;
    int DrawDeformedShape(CBase_SGT *pen, int n, const double *nodes, int pass) override;
    int GetBoundRect(CFRect *rect) override; // −B..B, 0 to the top
    int DrawSeismicDiagram(CBase_SGT *pen, int kind, int n, int pass) override;

    // The section's geometry from the current data; stores the shape's
    // computed fields. Never fails: degenerate data give degenerate arcs.
    virtual ThreeCentredGeometry SolveGeometry() = 0;
    // 0 when the data give a usable section, else −1 after one code-201 message.
    virtual int CheckInput() = 0;

    // The spring iteration with n segments per member; nodes: the five
    // members' n + 1 states each in chain order (U, V, W in metres and
    // radians). Runs at most maxIterations + 1 passes. The runner's error or
    // 0; −1 for n < 1.
    int Analyse(int n, std::vector<double> &nodes, LiningIteration &it);

    float invertRadius = 3.0f;    // m, R1
    float invertHalfAngle = 10;   // degrees, θ1
    float invertSpring = 500;     // MN/m³, invert and lower side arcs
    float bottomHalfWidth = 3.0f; // m, B: wall centre lines off the axis
    float invertThickness = 0.6f; // m
    float wallHeight = 6.0f;      // m, H
    float wallThickness = 0.6f;
    float wallSpring = 500;
    float crownRadius = 3.0f;  // m, R3
    float crownHalfAngle = 30; // degrees, θ3
    float crownSpring = 500;   // crown and upper side arcs
    float crownThickness = 0.6f;

  protected:
    // One chain member with its table and its centre line.
    struct Part {
        LiningChainMember link;
        const char *heading; // fprintf'ed with n
        float spring, tFirst, tLast;
        FigureMember figure;
    };
    std::vector<Part> Parts(int n, const ThreeCentredGeometry &g);
    ChainFigure Figure(int n, const ThreeCentredGeometry &g);

    // Thicknesses at the ends of the side arcs and the table headings.
    virtual float LowerArcEndThickness() const = 0;   // at the wall bottom
    virtual float UpperArcStartThickness() const = 0; // at the wall top
    virtual const char *LowerArcHeading() const = 0;
    virtual const char *UpperArcHeading() const = 0;
    // Sketch: the heights along the left side at x (metres) and any other
    // dimension of the shape's own; whether the side arcs get their angle
    // dimensions; the level of the half width's dimension line above the
    // lowest point (metres, besides 5 text heights lower); the side of the
    // thickness dimensions' texts.
    virtual void DrawOwnDimensions(CBase_SGT *pen, const ThreeCentredGeometry &g, float x) = 0;
    // The sketch's dimensions: half width, radii and arc angles, thicknesses
    // and the shape's own.
    void DrawSketchDimensions(CBase_SGT *pen);
    virtual int DimensionSideArcAngles() const = 0;
    virtual float HalfWidthDimensionLevel() const = 0;
    virtual int ThicknessDimensionSide() const = 0;
    // The wall's rules for its result and its deformed-shape labels.
    virtual std::pair<FigureLabelRule, FigureLabelRule> WallLabels() const = 0;

    // Checks shared by both shapes, naming the value: radii, half angles
    // (0 < θ < 90°), wall height and thicknesses. 0 or −1.
    int CheckDimensions();
    // Range checks of the values both shapes read, after the line that holds them.
    void ReadInvertValues(CJsRecordReader &rd); // R1, θ1, k1, B, t1
    void ReadWallValues(CJsRecordReader &rd);   // H, tw, kw
    void ReadCrownValues(CJsRecordReader &rd);  // R3, θ3, k3, t3
    // Lines of the parameter report: R1, θ1, invert and wall sizes, R3; the
    // last lines, the three springs and the modulus.
    void ReportArcAndWallSizes(FILE *fp) const;
    void ReportSpringsAndModulus(FILE *fp) const;
};
