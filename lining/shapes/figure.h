// Shared by the lining shapes: the checks of their dimensions, and the figure
// of a lining's analysed chain (every member's centre line as a function of
// its run) with the drawings made from it (centre line, faces, result
// diagrams, deformed shape, support marks).
#pragma once

#include "lining/lining.h"

#include <functional>
#include <vector>

// A point of a member's centre line (metres, model frame), its direction of
// travel along the chain and its outward normal (towards the rock).
struct NodeGeom {
    float x, y, tx, ty, nx, ny;
};

// Where the value at a member end is written: off the drawn point by (dx, dy)
// text heights, or not at all.
struct FigureLabelPlace {
    bool show = true;
    float dx = 1, dy = 1;
};
// end 0 is the member's first node, 1 its last; pass as drawn; (px, py) the
// drawn point and (cx, cy) the centre-line point in drawing units, mirrored
// on a mirrored pass.
using FigureLabelRule =
    std::function<FigureLabelPlace(int end, int pass, float px, float py, float cx, float cy)>;
// Rules put together from these; an empty rule inside them shows nothing.
// (left, dy) when the drawn point lies left of the centre line (or on it,
// with tieLeft), else (right, dy).
FigureLabelRule BesideLabel(float dy, float left = -5, float right = 1, bool tieLeft = false);
// `over` when the drawn point lies above the centre-line point (or on it,
// with tieOver), else `under`.
FigureLabelRule OverUnderLabel(FigureLabelPlace over, FigureLabelPlace under, bool tieOver = false);
// The same against a level (drawing units) in place of the centre-line point.
FigureLabelRule OverUnderLevelLabel(FigureLabelPlace over, FigureLabelPlace under, float level);
FigureLabelRule FixedLabel(float dx, float dy);
// `left` on pass 1, `right` on pass 0.
FigureLabelRule PassLabel(FigureLabelRule left, FigureLabelRule right);
// `first` at the member's first node, `last` at its last.
FigureLabelRule EndLabelRules(FigureLabelRule first, FigureLabelRule last);

struct FigureMember {
    std::function<NodeGeom(float u)> at; // u from 0 (first node) to 1 (last node)
    FigureLabelRule label;               // result diagrams; none: (+1, +1) at both ends
    FigureLabelRule deformedLabel;       // deformed shape; none: (−3, −2) at both ends
    float spring = 0;                    // rock spring, MN/m³ (resistance diagram)
    float tFirst = 0, tLast = 0;         // thickness at the first and last node, m
    int side = 1;                        // 1 left half (pass 1), 0 right half (pass 0)
    int firstNode = 0;                   // index of its first node in the node states
};

struct ChainFigure {
    std::vector<FigureMember> members;
    // 1: the nodes hold the left half only; pass 0 draws its mirror about the
    // vertical axis with Q and W reversed in sign.
    int mirrored = 1;
    int arcSteps = 50; // segments of an arc member's face (CLining::DrawThickArc)
};

// Bounds from −halfWidth to halfWidth across and from 0 to height (metres);
// −1 for a null rectangle, else 0.
int SymmetricBound(CFRect *rect, float halfWidth, float height);
// Segments per member of an analysis writing to `report`: the owner's count,
// −1 without a report or owner, and −1 after a code-201 message naming a
// count below 1.
int AnalysisSegments(const CLining &lin, FILE *report);
// Segments per member of a drawing: the owner's count, 10 without owner, at
// least 1.
int DrawingSegments(const CLining &lin);

// Angles as the shapes compute them, in single precision.
namespace lining_angles {
constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kDeg = 57.2957763671875f; // degrees per radian
inline float Radians(float deg) {
    return deg * kPi / 180;
}
} // namespace lining_angles

// Both ends of a chain held by symmetry cuts.
void CutChainEnds(LiningChain &chain);

// Checks of a shape's dimensions before an analysis: 0, or −1 after
// "衬砌参数“what”的值…不合理" (code 201) naming the value.
int RefuseShapeValue(const char *what, float value);
int CheckPositive(const char *what, float value);
int CheckAngle(const char *what, float degrees); // 0 < a < 180
// value < limit (a face that must stay inside the span or radius it sits in),
// else −1 after "…不合理，应小于…" naming both.
int CheckBelow(const char *what, float value, float limit);
// An arc member of a shape's chain keeps its inner face: the thicker end
// below the arc's diameter (inner radius r − t/2 > 0); the message names the
// member by its table heading ("\n顶拱(…" → "顶拱厚度"). A straight member
// (radius 0) passes. 0 or −1.
int CheckArcFaces(const char *heading, float radius, float tFirst, float tLast);

// What the chain and a member's figure take of a member: its length along
// the centre line, radius (0 for a straight member), ground spring and the
// thicknesses at its first and last node.
struct MemberSpan {
    float length = 0, radius = 0, spring = 0, tFirst = 0, tLast = 0;
};
MemberSpan SpanOf(const ArcMember &arc); // length R·phi (a corner arc gives phi = π/2)
MemberSpan SpanOf(const SlabMember &slab);
MemberSpan SpanOf(const WallMember &wall);

// A chain member of n segments over the span's length, turned by `joint`
// from the one before (rad).
LiningChainMember ChainLink(int n, const MemberSpan &span, float joint,
                            std::function<int(const int *, const int *, double *, double *)> run);

// One member's table of the result report: its heading (fprintf'ed with n),
// the part whose results are written (kind ≥ 0; else the one before stays)
// and its n + 1 node lines from `nodes`; the largest inner and outer bar
// areas of its design go to memberRebar[slot] for slots 0..4.
void WriteLiningMemberTable(CLining &lin, int n, const char *heading, int kind, const double *nodes,
                            float spring, float tFirst, float tLast, FILE *report, int slot);

// Centre line of a circular arc about (cx, cy) of radius r, the polar angle
// running from a0 to a1 (radians); the outward normal points away from the centre.
std::function<NodeGeom(float)> ArcFigure(float cx, float cy, float r, float a0, float a1);
// Centre line of a straight member from (x0, y0) to (x1, y1) with outward normal (nx, ny).
std::function<NodeGeom(float)> LineFigure(float x0, float y0, float x1, float y1, float nx,
                                          float ny);

// Diagram value of a kind at a node: N, Q, M in kN and kN·m, U, V in mm, W in
// degrees, rock resistance k·V in kPa (0 where V < 0); Q and W negated on a
// mirrored pass.
double FigureDiagramValue(int kind, const double *node, float spring, int negate);

// Saves the pen's state and sets the style and scale of a lining drawing
// (restored by the caller's Pop_ENV).
void BeginLiningDrawing(CBase_SGT *pen);
// Halves the pen's three dimension sizes (distance to the dimension line,
// text height, tick) for a sketch's dimensions; restored by the Pop_ENV
// that closes the sketch.
void HalveDimensionSizes(CBase_SGT *pen);
// A shape's calculation sketch: the base sketch (loads, supports, title; it
// sets the drawing scale), the outline and, in colour 4, the shape's own
// dimensions (at half the pen's dimension sizes with halveDimensions), all
// inside one saved pen state. −1 for a null pen, else 0.
int DrawLiningSketch(CLining &lin, CBase_SGT *pen, bool halveDimensions,
                     const std::function<void()> &dimensions);

// Begins a shape's outline (pen state saved as by BeginLiningDrawing): the
// centre line in colour 8, the faces in colour 7, colour 7 left current.
void BeginFigureOutline(const CLining &lin, CBase_SGT *pen, const ChainFigure &fig, float scale);

// Centre line of both halves (a polyline per member; `width` its width).
void DrawFigureCentreline(CBase_SGT *pen, const ChainFigure &fig, float scale, float width);
// Inner and outer faces, ±t/2 off the centre line along the normal, in
// metres: two per member in member order (−t/2 first); where members meet at
// an angle the faces of both end at one point.
struct FacePoint {
    float x, y;
};
std::vector<std::vector<FacePoint>> FigureFaces(const ChainFigure &fig);
// The faces drawn (and mirrored with the figure): an arc member's through
// CLining::DrawThickArc with the figure's arc steps, from the angle where it
// meets the member before to where it meets the one after.
void DrawFigureFaces(const CLining &lin, CBase_SGT *pen, const ChainFigure &fig, float scale);
// Result diagram of a kind (0 N … 6 rock resistance) normal to the members,
// inwards by value × diagram scale (outwards with the kind's side flag), with
// the values at each member's ends. −1 for a null pen or nodes or n < 1.
int DrawFigureDiagram(CLining &lin, CBase_SGT *pen, const ChainFigure &fig, int kind, int n,
                      const double *nodes, int pass);
// Deformed centre line: U along the direction of travel and V along the
// outward normal, times the V diagram scale; (U, V) in mm at member ends.
int DrawFigureDeformed(CLining &lin, CBase_SGT *pen, const ChainFigure &fig, int n,
                       const double *nodes, int pass);
// "铰支", "固定支座", "弹性支座" for the support types 0..2; "?" otherwise.
const char *SupportTypeName(int type);
// "标准", "立轴长圆", "横轴长圆" for the transition section's sub-types 0..2; "?" otherwise.
const char *TransitionTypeName(int type);
// A support of type 0 hinge, 1 fixed, 2 elastic across the foot q (metres)
// of a member of thickness t, drawn from its inner to its outer face with the
// marks away from the member, whose direction from the foot is (dx, dy).
void DrawFootSupport(const CLining &lin, CBase_SGT *pen, int type, const NodeGeom &q, float t,
                     float dx, float dy);
// A dimension line between two points (metres) with "%.3f" of the value.
void DrawFigureDimension(CBase_SGT *pen, float scale, float x1, float y1, float x2, float y2,
                         float value, int side);
// Arrows of length d onto a straight face from (x1, y1) to (x2, y2) from its
// outer side (nx, ny) with the line of their tails, every step and at the end
// (metres).
void DrawFigureArrowRow(CBase_SGT *pen, float scale, float x1, float y1, float x2, float y2,
                        float nx, float ny, float d, float step);
// A radius drawn from the centre (metres) at an angle (degrees) with "R=%.3f".
// With longest > 0 a longer radius is drawn only over its last `longest`
// (its centre lies far off the drawing). Gives where the line starts.
FacePoint DrawFigureRadius(CBase_SGT *pen, float scale, float textHeight, float cx, float cy,
                           float r, float angleDeg, float longest = 0);
// The other parts' grouting p under a flat floor of thickness t (metres) from
// −half to half: arrows of length d onto its bottom face every 3 text heights
// and at the end, the value "%.1f" over the tail line left of the middle.
void DrawFigureFloorGrout(const CLining &lin, CBase_SGT *pen, float p, float d, float half,
                          float t);
// Seismic effect at a section of thickness h from the lining's intensities of
// the last member designed: c·h for N (kind 0) and Q (1), c·h²/4 for M (2).
float SeismicEffect(const CLining &lin, int kind, float h);
// Seismic diagram of one side (pass 1 the left side, pass 0 the right one, or
// the left mirrored): the side's members walked from the bottom or support
// to the top, each section's value c·h(u) drawn outward off the centre line,
// the value at thickness tmax reaching the kind's diagram scale × `reach`
// (metres); without seismic value the factor stays 1. The centre line under
// it on pass 1. 1.
struct SeismicNode {
    size_t member;     // place in the walk
    bool last;         // the walk's last member (the crown)
    int i, n, pass;    // node; i = −1 the member's middle (u = ½)
    bool straight;     // the member is straight
    bool afterArc;     // the member before it in the walk is an arc
    const NodeGeom &q; // centre-line point
};
struct SeismicLabel {
    bool show = false;
    float dx = 0, dy = 1, angle = 0; // off the drawn point, text heights; degrees
};
struct SeismicDiagramStyle {
    float tmax = 0, reach = 0;
    bool onePolyline = false; // all members in one polyline, else one each
    bool fromAxis = true;     // begins on the centre line
    bool toAxis = true;       // ends on the centre line
    bool axisAtJoins = true;  // one polyline each: every member returns to its axis ends
    // "%.2f" labels; none: both ends of every member at (x, y + th)
    std::function<SeismicLabel(const SeismicNode &)> label;
};
int DrawFigureSeismic(CLining &lin, CBase_SGT *pen, const ChainFigure &fig, int kind, int n,
                      int pass, const SeismicDiagramStyle &style);
// The thickest section of a figure's members (metres).
float FigureMaxThickness(const ChainFigure &fig);
// Grouting arrows of length d (metres) onto the outer face of a member
// (mirrored in x when asked): `count` + 1 arrows evenly along it from a tail
// line d outside the face. Gives the tail's middle point (metres).
FacePoint DrawFigureFaceArrows(CBase_SGT *pen, float scale, const FigureMember &m, int mirror,
                               float d, int count);
