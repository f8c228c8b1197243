// CLining: base of the lining section shapes, and the transfer-matrix engine
// that the shapes run (coefficient matrices, Runge–Kutta segment transfer,
// member load vectors, member runners, joint/boundary/support matrices, the
// chain driver and the Gauss–Jordan solver). No Qt here.
//
// Units and signs (per metre of tunnel length):
//   state vector Y = (N, Q, M, U, V, W): N axial force kN, Q shear kN, M moment
//   kN·m, and U, V, W the tangential displacement, normal displacement and
//   rotation multiplied by E' = 1000·E (E in MPa, E' in kPa); a shape divides
//   U, V, W by E' to get metres and radians.
//   dY/ds = A(s)·Y + p(s); p = (q_t, q_n, 0, 0, 0, 0), q_n positive towards
//   the inside of the lining. V > 0 presses into the ground (springs act there).
//   Member input: metres, radians, ground spring k in MN/m³, E in MPa.
//   Segment: Y(end) = T·Y(start) + h·F; where a ground spring acts the segment
//   is integrated in sub-steps of β·h ≤ 0.25, β = (k/4EI)^¼.
//   Model frame of the loads: x from the left edge of the bounding rectangle,
//   y from the section's base level (the lowest point).
#pragma once

#include "lining/loads.h"

#include "corekit.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

class CChenQiData;
class CChenQiResult;
class CGangJin;
class CJsLieFen;
class PJ_COLUMN;
struct LF_JieMian;

// ---------------------------------------------------------------- Runge–Kutta stages
float RkStageOffset(int stage);     // stage point in the segment, fraction of h: 0, .5, .5, 1
float RkStageWeight(int stage);     // 1/6, 1/3, 1/3, 1/6 (single precision)
float RkStageMultiplier(int stage); // factor on the previous increment: -, .5, .5, 1
int RkStageSpringFlag(int stage, int startFlag, int midFlag, int endFlag);
float RkStageValue(int n, int i, int stage, float a, float b); // linear a..b at the stage point

// β·h of one of the n segments of a member of length len (m) at its thinnest
// tMin (m), with β = (k/4EI)^¼ the inverse of the ground's characteristic
// length (Winkler beam of unit width; k MN/m³, E MPa); 0 without spring.
double SegmentBetaH(float len, int n, float k, float tMin, float E);

// Gauss–Jordan elimination with full pivoting on the n × n row-major matrix a
// (replaced by its inverse) and the n × m right-hand sides b (replaced by the
// solutions). An exactly zero pivot is taken as 1e-10 with a warning (code 0)
// and the elimination goes on. Returns 1 when solved, 0 when a pivot had to be
// substituted or the work arrays failed. Whether a lining is a mechanism is
// decided from its supports and springs (CLining::SolveChain), not here.
int New_gaussj(double *a, int n, double *b, int m);

// ---------------------------------------------------------------- chain
// One member of the chain that a shape analyses, in chain order (the first
// member's joint angle is not used).
struct LiningChainMember {
    // The member runner: fills the n segment matrices (n × 36) and load terms
    // (n × 6) from the member's node flags (n + 1) and midpoint flags (n);
    // 0, or its error.
    std::function<int(const int *nodeFlags, const int *midFlags, double *T, double *F)> run;
    int n = 0;               // segments; the member has n + 1 nodes
    float segmentLength = 0; // Δs, m: Y(end) = T·Y(start) + Δs·F
    float jointAngle = 0;    // rad, turn from the previous member's axes (RotationMatrix)
    float radius = 0;        // centre-line radius of an arc member, m; 0 for a straight one
    float spring = 0;        // ground spring k, MN/m³; an active flag holds only where k > 0
};

// Three conditions rows · Y = rhs on the state at one end of the chain.
struct LiningChainEnd {
    double rows[18] = {}; // 3 × 6, as CLining::GetBoundaryMatrix fills them
    double rhs[3] = {};
};

// What a solve found besides the node states.
struct LiningChainReport {
    int freeModes = 0;          // rigid-body modes the end conditions and active springs leave free
    double imbalanceForce = 0;  // kN: load the restraint of those modes carries, at the first node
    double imbalanceMoment = 0; // kN·m
    int mechanism = 0;          // 1: the free modes carry load; the pass's results are not valid
    double residual = 0;        // largest relative residual of the end and segment equations
    int converged = 1;          // 0: that residual is above tolerance
    int singular = 0;           // 1: the system has no solution in double precision
};

// A chain of members between two end conditions. One object serves every pass
// of an analysis: its work arrays keep their size.
struct LiningChain {
    std::vector<LiningChainMember> members;
    LiningChainEnd start, end;
    int mechanismExpected = 0; // 1 for a pass whose springs are all off by design: no warning
    int deferFailureMessage =
        0; // 1: a singular system or a mechanism is left to the caller to tell
    int displacementsInMetres = 1; // 1: node U, V, W divided by E' = 1000·E; 0: left × E'
    // Written into the trace file before each pass with its number; null: nothing.
    const char *traceHeading = "\n第%d次试算\n";
    int traceFirstPass = 1;   // the number the first pass is given
    LiningChainReport report; // of the last solve

    int NodeCount() const;    // Σ (n + 1)
    int SegmentCount() const; // Σ n

    // Work of the last solve: segment matrices and load terms in chain order,
    // joint rotations, the band system and its right-hand side (the solution).
    std::vector<double> T, F, joints, band, rhs;
};

// The check of a run's segment count: the same section at
// kSegmentReferenceFactor times the segments, compared at the nodes the two
// runs share, each member's node i with the finer run's node 4i. The run
// passes where M and N there differ by at most kSegmentTolerancePercent of the
// finer run's largest |M| and |N|.
inline constexpr int kSegmentReferenceFactor = 4;
inline constexpr double kSegmentTolerancePercent = 2.0;
// Segment counts the advice may try (each with its own reference run): at most
// this many, growing by half from the run's count up to the dialog's 100.
inline constexpr int kSegmentTrials = 10;
// Work of one check, reference and advice together, in passes × segments a
// member: each run gets the dialog's largest pass limit or what is left, none
// starts without a pass's worth (about 0.4 s for a section of three members).
inline constexpr long kSegmentCheckWork = 20000;

// Largest differences of M and N at the shared nodes, in per cent of the finer
// run's largest |M| and |N| (a force that is nil throughout, below 1e-6,
// gives 0). Not comparable when the node arrays do not hold the same members
// at n and at factor·n segments.
struct SegmentAgreement {
    bool comparable = false;
    double moment = 0, axial = 0; // %
    bool Within() const {
        return moment <= kSegmentTolerancePercent && axial <= kSegmentTolerancePercent;
    }
};
SegmentAgreement CompareSegmentRuns(int n, const std::vector<double> &coarse, int factor,
                                    const std::vector<double> &fine);

// What the check found for one analysis.
struct SegmentCheck {
    enum State {
        Fine = 0,     // agrees with the reference (or nothing to compare)
        Differs,      // converged, but differs from the reference beyond the tolerance
        NotChecked,   // the reference run did not converge: the count could not be checked
        NotConverged, // the run itself did not converge within its pass limit
        Failed,       // the run itself failed (singular, mechanism, residual)
        Skipped       // a failure that no segment count cures (input error, the
                      // ground's own mechanism): no check
    };
    State state = Fine;
    int segments = 0;           // the run's count
    int reference = 0;          // the reference's count
    int referencePasses = 0;    // passes the reference ran
    SegmentAgreement agreement; // against the reference (Differs)
    int advisedSegments = 0;    // a count that converges and agrees with its own reference; 0 none
    int advisedPasses = 0;      // the pass limit it converges within
    std::vector<int> tried;     // the counts the advice tried, in order
    std::vector<int> solved;    // of those, the counts whose system could be solved
    int workSpent = 0;          // 1: a run was left out or cut short, kSegmentCheckWork spent
};

// The check's line for the report and the message window; empty when Fine or
// Skipped.
std::string SegmentCheckText(const SegmentCheck &check);
// The cause of a singular run that a finer count solved: the count named, with
// the advice, where the check found one that converges and agrees with its
// reference; else that the counts that solved did not, with the hint on springs
// and sizes. Empty when no count the check tried solved.
std::string SingularSegmentsText(const SegmentCheck &check);

// Tells the message window why the chain's last solve failed: a singular
// system (code 201) or a mechanism (code 101), followed by the cause, or by
// the usual hint on sizes or supports when no cause is given.
void TellChainFailure(const LiningChainReport &report, const std::string &cause);

// Outcome of the ground-spring iteration of one analysis.
struct LiningIteration {
    int passes = 0;       // complete passes; the node states are those of the last one
    int verdict = 0;      // 1: the last complete pass kept its spring pattern
    float difference = 0; // largest change of V against the pass before (m)
    int failedPass = 0;   // 1-based pass that gave no valid result; 0 none
    int failure = 0;      // 0 none, 1 runner error, 2 mechanism, 3 residual, 4 singular system
    int error = 0;        // the runner's error (failure 1), else 0
    LiningChainReport failedSolve; // the chain's report of the failed pass
    int tellFailure = 0;           // 1: that failure is for the message window (not expected)
    SegmentCheck check;            // the check of the segment count (CLining::AnalyseChecked)
    std::string adviceText;        // its text; empty when the segments are fine
    int adviceTold = 0;            // 1: the failure message already gave the advice
};

// An arc member as the arc routines take it: centre-line radius R, thickness
// t1 at the first node and t2 at the last (m), the angle phi it spans (rad),
// the level y0 and abscissa x0 of its reference point in the model frame as
// each member kind reads them (m), and the ground spring k (MN/m³). Give it
// with designated fields so that t1/t2 and y0/x0 cannot be exchanged.
struct ArcMember {
    float R = 0, t1 = 0, t2 = 0, phi = 0, y0 = 0, x0 = 0, k = 0;
};

// A straight member as its coefficient matrix and transfer take it: length L,
// thickness t1 at the first node and t2 at the last (m), ground spring k (MN/m³).
struct StraightMember {
    float L = 0, t1 = 0, t2 = 0, k = 0;
};

// A floor or roof slab of constant thickness: length L, thickness t (m),
// ground spring k (MN/m³), the level y of its centre line and the abscissa x0
// of its left end in the model frame (m).
struct SlabMember {
    float L = 0, t = 0, k = 0, y = 0, x0 = 0;
    StraightMember Straight() const { return {L, t, t, k}; }
};

// A wall of constant thickness: the level y0 of its foot, length L, thickness
// t (m), ground spring k (MN/m³).
struct WallMember {
    float y0 = 0, L = 0, t = 0, k = 0;
    StraightMember Straight() const { return {L, t, t, k}; }
};

// The ground-spring flags of one segment (1: the spring acts): at its start
// node, its midpoint and its end node.
struct SegmentFlags {
    int start = 0, mid = 0, end = 0;
};

// The spring of an elastic end support: k (MN/m³), the support's width t (m),
// its second moment I (m⁴) and the lining's E (MPa).
struct ElasticSupport {
    float k = 0, t = 0, I = 0, E = 0;
};

// Σ n·d² / Σ n·d over the bar groups (mm): 0, or -1 with 0.00001 when there
// are no bars.
int EquivalentBarDiameter(float *out, const CGangJin &bars);

// ---------------------------------------------------------------- CLining
class CLining {
  public:
    CLining();
    virtual ~CLining() = default;

    // The shape's lines of the section file through the section's reader:
    // the base line, then the shape's own; every value range-checked, the
    // first failure kept in the reader. Shapes override it and read the
    // base line first.
    virtual void ReadData(CJsRecordReader &rd);

    // ---- virtual operations, in slot order
    // The shape's lines of the section file: 0, -1 for a null file or a
    // refused line (the fields may then hold part of it).
    virtual int LoadData(FILE *fp);
    virtual int SaveData(FILE *fp);          // base parameter line; 0, -1 for a null file
    virtual int ReportParams(FILE *fp) = 0;  // "[ 衬砌参数 ]" block
    virtual int Calculate(FILE *report) = 0; // one analysis: 0 or the first engine error
    virtual int DrawCalcSketch(CBase_SGT *pen);
    virtual int DrawRebarLabels(CBase_SGT *pen, int orientation, float inner, float outer, float x,
                                float y, float h, float angle);
    virtual int DrawOutline(CBase_SGT *pen) = 0;
    virtual int DrawRebarResult(CBase_SGT *pen);
    virtual int DrawGroutLoads(CBase_SGT *pen) = 0;
    virtual int DrawResultDiagram(CBase_SGT *pen, int kind, int n, const double *nodes, int pass);
    virtual int DrawDeformedShape(CBase_SGT *pen, int n, const double *nodes, int pass);
    virtual int IsOpenOnSupports();
    virtual int IsHalfModel();
    virtual int IsGeometrySymmetric();
    virtual int IsLoadSymmetric();
    virtual int IsArchRoof();
    virtual int IsRoofArchOnly();
    virtual int IsQuarterModel();
    // Bounding rectangle of the lining in metres, in its model frame:
    // left/right, MinY() (field `top`) the base, MaxY() (field `bottom`) the top.
    virtual int GetBoundRect(CFRect *rect) = 0;
    virtual float GetSideHeight(int side); // side 1 left, 0 right
    virtual float GetHalfWidth(int side);
    virtual int DrawSeismicDiagram(CBase_SGT *pen, int kind, int n, int pass);

    // ---- shared non-virtual services
    CHeZaiCanShu *GetLoadParams() const;
    float GetTextHeight() const { return textHeight; }
    // Diagram kind 0 N, 1 Q, 2 M, 3 U, 4 V, 5 W, 6 rock resistance.
    void GetDiagramStyle(int kind, int *component, float *scale, int *flip) const;
    // Faces of an arc member whose thickness runs linearly from t1 at angle a1
    // to t2 at a2 (radians; centre, radius and thicknesses in drawing units):
    // mode 0 both faces, 1 the inner one (R − t/2), 2 the outer one (R + t/2).
    // Thicknesses within 0.01 of each other, or steps < 1, give true arcs at
    // R ± (t1 + t2)/4; otherwise polylines of `steps` segments. −1 for a null
    // pen, else 0.
    int DrawThickArc(CBase_SGT *pen, float cx, float cy, float R, float a1, float a2, float t1,
                     float t2, int steps, int mode) const;
    // A support symbol across a member's foot from (x1, y1) to (x2, y2)
    // (drawing units): type 0 hinge, 1 fixed, 2 elastic (others clamped to
    // 0..2), its marks on the left of that direction with side 1, on the right
    // with 0. `spacing` sizes the marks (|spacing|, at least 0.01); `stroke` is
    // how far a fixed support's line runs past the foot (negative: the
    // spacing). −1 for a null pen, else 0.
    int DrawSupportSymbol(CBase_SGT *pen, int type, float x1, float y1, float x2, float y2,
                          int side, float spacing, float stroke) const;
    // Crown grouting pressure p over its angle a: a tail arc loadArrowScale·p/100
    // outside the outer face (centre (cx, cy), radius rFace, metres) from
    // 90° − min(a, left) to 90° + min(a, right), arrows onto the face every
    // 18° and at the end, and with textFlag "%.1f" of p. Nothing without a
    // pen or load record, for p < 0.001 or a < 0.01. 0.
    int DrawCrownGroutArrows(CBase_SGT *pen, float cx, float cy, float rFace, float left,
                             float right, int textFlag);
    // The other parts' grouting pressure on a bottom arc: the same from
    // 270° − min(a, left) to 270° + min(a, right) with a = 90°, the label
    // under the tail. 0.
    int DrawInvertGroutArrows(CBase_SGT *pen, float cx, float cy, float rFace, float left,
                              float right, int textFlag);

    // ---- coefficient matrices A(s) at a stage point; 0, or -1 on bad arguments
    int StraightMemberMatrix(int n, int i, int stage, const StraightMember &member, int springFlag,
                             double *A) const;
    int ArcMemberMatrix(int n, int i, int stage, const ArcMember &arc, int springFlag,
                        double *A) const; // arc.y0, arc.x0 not read

    // ---- stage increments K_c and segment transfer T = I + Σ w_c K_c
    int StraightStageMatrix(int n, int i, int stage, const StraightMember &member, int springFlag,
                            const double *prevK, double *K) const;
    int ArcStageMatrix(int n, int i, int stage, const ArcMember &arc, int springFlag,
                       const double *prevK, double *K) const;
    int StraightSegmentTransfer(int n, int i, const StraightMember &member, SegmentFlags flags,
                                double *T, FILE *trace) const;
    int ArcSegmentTransfer(int n, int i, const ArcMember &arc, SegmentFlags flags, double *T,
                           FILE *trace) const;

    // ---- pressures and factors
    float LateralRockPressure(float y, int side);
    float VerticalRockPressure(float x, int top);
    int GetSituationFactors(float *gamma0, float *psi, int kind) const;
    static int GetCombinationFactor(float *factor, float *longTerm, const CHeZaiZuHe *table,
                                    int kind, int row, int top);
    int ApplyLoadFactors(float *vertical, float *lateral, float *selfWeight, float *grouting,
                         float *innerWater, float *outerWater, int top, int crownGrouting) const;

    // ---- load vectors q(s) at a stage point (out: 6 doubles). The member's
    // spring k is not read; the invert arch reads no y0, x0, the corner arc
    // (a quarter circle) no phi, x0, the side arch no x0.
    int SlabLoadVector(int n, int i, int stage, const SlabMember &slab, double *out, int bottom);
    int WallLoadVector(int n, int i, int stage, const WallMember &wall, double *out, int side);
    int CrownArchLoadVector(int n, int i, int stage, const ArcMember &arc, double *out,
                            int direction);
    int InvertArchLoadVector(int n, int i, int stage, const ArcMember &arc, double *out);
    int CornerArcLoadVector(int n, int i, int stage, const ArcMember &arc, double *out,
                            int direction);
    int SideArchLoadVector(int n, int i, int stage, const ArcMember &arc, double *out,
                           int direction, float endAngle);
    int SideCrownArchLoadVector(int n, int i, int stage, const ArcMember &arc, double *out,
                                int direction, float endAngle);

    // ---- stage load increments k_c = q(s_c) + h·A(s_c)·(m·k_{c-1}), A with
    // the member's spring k where springFlag is 1
    int SlabStageLoad(int n, int i, int stage, const SlabMember &slab, int springFlag,
                      const double *prev, double *out, int bottom);
    int WallStageLoad(int n, int i, int stage, const WallMember &wall, int springFlag,
                      const double *prev, double *out, int side);
    int CrownArchStageLoad(int n, int i, int stage, const ArcMember &arc, int springFlag,
                           const double *prev, double *out, int direction);
    int InvertArchStageLoad(int n, int i, int stage, const ArcMember &arc, int springFlag,
                            const double *prev, double *out);
    int CornerArcStageLoad(int n, int i, int stage, const ArcMember &arc, int springFlag,
                           const double *prev, double *out, int direction);
    int SideArchStageLoad(int n, int i, int stage, const ArcMember &arc, int springFlag,
                          const double *prev, double *out, int direction, float endAngle);
    int SideCrownArchStageLoad(int n, int i, int stage, const ArcMember &arc, int springFlag,
                               const double *prev, double *out, int direction, float endAngle);

    // ---- segment load vectors F = Σ w_c k_c (no factor h)
    int SlabSegmentLoad(int n, int i, const SlabMember &slab, SegmentFlags flags, double *F,
                        int bottom, FILE *trace);
    int WallSegmentLoad(int n, int i, const WallMember &wall, SegmentFlags flags, double *F,
                        int side, FILE *trace);
    int CrownArchSegmentLoad(int n, int i, const ArcMember &arc, SegmentFlags flags, double *F,
                             int direction, FILE *trace);
    int InvertArchSegmentLoad(int n, int i, const ArcMember &arc, SegmentFlags flags, double *F,
                              FILE *trace);
    int CornerArcSegmentLoad(int n, int i, const ArcMember &arc, SegmentFlags flags, double *F,
                             int direction, FILE *trace);
    int SideArchSegmentLoad(int n, int i, const ArcMember &arc, SegmentFlags flags, double *F,
                            int direction, float endAngle, FILE *trace);
    int SideCrownArchSegmentLoad(int n, int i, const ArcMember &arc, SegmentFlags flags, double *F,
                                 int direction, float endAngle, FILE *trace);

    // ---- member runners: T[i] (n × 36) and F[i] (n × 6) of every segment;
    // node flags n + 1, midpoint flags n. 0, or the first segment error (-1);
    // a negative ground spring k is refused (-1 after code 201 naming it).
    // bottom 1 a floor (from the centre outwards), 0 a flat roof.
    int RunFloorSlab(int n, const SlabMember &slab, const int *nodeFlags, const int *midFlags,
                     double *T, double *F, int bottom, FILE *trace);
    // side 1 a wall traversed upwards, 0 downwards; a length below 0.001 is -1.
    int RunStraightMember(int n, const WallMember &wall, const int *nodeFlags, const int *midFlags,
                          double *T, double *F, int side, FILE *trace);
    int RunCrownArch(int n, const ArcMember &arc, const int *nodeFlags, const int *midFlags,
                     double *T, double *F, int direction, FILE *trace);
    int RunInvertArch(int n, const ArcMember &arc, const int *nodeFlags, const int *midFlags,
                      double *T, double *F, FILE *trace); // y0, x0 not read
    // A quarter circle: arc.phi and arc.x0 are not read.
    int RunCornerArc(int n, const ArcMember &arc, const int *nodeFlags, const int *midFlags,
                     double *T, double *F, int direction, FILE *trace);
    int RunSideArch(int n, const ArcMember &arc, const int *nodeFlags, const int *midFlags,
                    double *T, double *F, int direction, float endAngle,
                    FILE *trace); // x0 not read
    int RunSideCrownArch(int n, const ArcMember &arc, const int *nodeFlags, const int *midFlags,
                         double *T, double *F, int direction, float endAngle, FILE *trace);

    // ---- joints, boundaries, supports
    static int RotationMatrix(double *out, float alpha);
    // kind 0 symmetry cut (Q, U, W), 1 hinge (M, U, V), 2 fixed (U, V, W),
    // 3 elastic support (N + k·t/E·U, M + k·I/E·W, V); out 3 × 6.
    // The support is read by kind 3 only; negate changes the sign of both
    // coupling terms. A negative support k is refused: -1 after code 201
    // naming it, the rows not finite (the chain driver then refuses to solve).
    static int GetBoundaryMatrix(int kind, double *out, const ElasticSupport &support = {},
                                 int negate = 0);
    // support type 0 "铰支", 1 "固定支座", 2 "弹性支座" (support k, t, E; its
    // I is not read but taken as t³/12).
    static int GetSupportMatrix(int supportType, double *out, const ElasticSupport &support,
                                int negate);
    // out (rows × cols) = A (rows × inner) · B (inner × cols); out distinct from A, B.
    static void MatrixProduct(double *out, const double *A, const double *B, int rows, int inner,
                              int cols);

    // ---- the chain driver: runs the members' runners with the flags (node
    // flags n + 1 and midpoint flags n per member, members consecutive), and
    // solves all node states at once between the two end conditions, the
    // joints turning the state by each member's joint angle. A rigid-body mode
    // that the end conditions and the active springs leave free is restrained
    // at the first node; when it carries load the pass is a mechanism (code
    // 101 unless the chain expects it). A residual of the end conditions or of
    // a segment's equilibrium above tolerance warns and marks the solve not
    // converged. nodes: 6 per node, members consecutive, node 0 of a member
    // being the last node of the one before in its own axes. 0, the first
    // runner error, or -1 for bad arguments (an end condition that is not
    // finite among them) or a system without solution.
    int SolveChain(LiningChain &chain, const int *nodeFlags, const int *midFlags, double *nodes);

    // ---- operations of the spring iteration, section design and result
    // drawings that the shapes call; they are defined with those parts of the
    // engine.
    int CheckResistanceAssumption(int n, int members, const double *nodes, int *nodeFlags,
                                  int *midFlags, int midCheck, FILE *trace);
    float CheckNormalDisplacement(int n, int members, const double *nodes, const double *prevNodes,
                                  FILE *trace);
    int WriteCalcConclusion(int passes, int verdict, float difference, FILE *report);
    int WriteResultTableHeader(FILE *report);
    int WriteMemberResults(int n, const double *nodes, float spring, float tFirst, float tLast,
                           FILE *report, int flag);
    int WriteCrackNote(FILE *report);
    int BuildResultDrawings(int n, const double *nodes);
    // One node line without its design columns (U, V in mm, W in degrees,
    // resistance in kPa); stores the values in the module's result object.
    int WriteNodeResult(int index, double *node, float resistance, FILE *report);

    // ---- the spring iteration over a chain whose members all have the same
    // segment count: passes until the spring pattern holds or maxIterations.
    // The flags start at 1, the node states at 0. A pass that the chain driver
    // reports as a mechanism or as not converged, or whose runner fails, is
    // not taken: its forces set no spring pattern, and the node states stay
    // those of the last complete pass; the failure is kept in `it` for
    // AnalyseChecked to tell. Returns the runner's error or 0.
    int IterateSprings(LiningChain &chain, std::vector<int> &nodeFlags, std::vector<int> &midFlags,
                       std::vector<double> &nodes, LiningIteration &it);
    // One analysis of the shape at n segments a member: the node states
    // (members one after another, n + 1 nodes each) and the iteration's
    // outcome; the runner's error or 0.
    using SegmentRun = std::function<int(int n, std::vector<double> &nodes, LiningIteration &it)>;
    // The analysis at n segments, then the check of its segment count (runs
    // of the same section at other counts, silent) and the messages: a
    // failed pass, then the check's line. Returns what the analysis returned.
    int AnalyseChecked(int n, std::vector<double> &nodes, LiningIteration &it,
                       const SegmentRun &run);
    // The output after the iteration as the owner's situation asks: verdict
    // (with the failed pass named), the member tables through writeMembers,
    // for a section on its own the crack note and the drawings; the verdict
    // and pass count go to the module's result object. A first pass without a
    // result gives no tables and no drawings.
    int WriteIterationOutput(const LiningIteration &it, int n, const double *nodes, FILE *report,
                             const std::function<void()> &writeMembers);
    // The module's result object while a section of its calculation runs.
    CChenQiResult *ModuleResult() const;

    // ---- section design of one node (design kind: bars and ties; crack
    // kinds: crack width). t m, N, Q kN, M, M2 kN·m. 1.
    int DesignNodeSection(int index, float t, float N, float Q, float M, float M2, FILE *report);
    int WriteNodeDesign(int index, float t, float N, float Q, float M, float M2, PJ_COLUMN *col,
                        FILE *report);
    int WriteCrackCheck(float t, float N, float M, CJsLieFen *crack, FILE *report);
    int SetupCrackSection(float t, LF_JieMian *rec, int positiveMoment);

    // ---- fields (declared order)
    int crackNoteFlag = 0;
    CChenQiData *owner = nullptr;
    float elasticModulus = 23000; // MPa
    float extraDeadLoad = 0;      // plaster load added to the self weight, kN/m
    int memberKind = 0;           // part whose results are written
    int limitStateIndex = 0;      // 0 ultimate, 1 serviceability
    int crackCase = 0;            // 0 design loads, 1 standard loads, 2 long-term combination
    int sketchTitleOn = 0;
    float seismicN = 0, seismicQ = 0, seismicM = 0;
    int crownGroutFlag = 0;
    int rebarDrawingOn = 0;
    float drawingSize = 1000;
    float drawingScale = 1;
    float textHeight = 40;
    float memberMaxRebarIn = 0, memberMaxRebarOut = 0; // mm²
    float memberRebar[5][2] = {};                      // mm², per part (inner, outer)
    int maxIterations = 10;
    int referenceRun = 0; // 1: a run of the segment check: no trace, stops on a repeated pattern
    int resistanceCheckLevel = 1;
    float dispTolerance = 0.01f;
    float resistanceThreshold = 1e-7f; // m
    float loadArrowScale = 1;
    float diagramScaleN = 0.5f, diagramScaleQ = 0.5f, diagramScaleM = 0.5f;
    float diagramScaleU = 1, diagramScaleV = 200, diagramScaleW = 1;
    float diagramScaleResistance = 1;
    int diagramFlipN = 0, diagramFlipQ = 0, diagramFlipM = 0;
    int diagramFlipU = 0, diagramFlipV = 1, diagramFlipW = 0;

  protected:
    // Intensities shared by every member kind at one stage point.
    struct PointLoads {
        float V = 0, H = 0, pin = 0, pout = 0, g = 0, pg = 0;
    };
    void WaterAndWeight(float y, float t, PointLoads &p) const;
    int SymmetricReinforcement() const;
};
