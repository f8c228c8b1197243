// Shared by the closed sections (the ring, the rectangular box, the rounded
// box): the quarter model of a section symmetric about both axes (the test on
// the loads, the mirror of the quarter's node states and figure about the
// horizontal axis), and the grouting of a flat roof slab.
#pragma once

#include "lining/shapes/figure.h"

#include <vector>

// Written first into the report of a quarter-model run.
extern const char *const kQuarterNotice;

// A closed section whose result drawings are drawn from the figure of its
// last run (the half model's, or the quarter's completed by its mirror).
class CLiningClosed : public CLining {
  public:
    int DrawResultDiagram(CBase_SGT *pen, int kind, int n, const double *nodes, int pass) override;
    int DrawDeformedShape(CBase_SGT *pen, int n, const double *nodes, int pass) override;
    // The centre lines of the analysed chain, as the run leaves the nodes.
    virtual ChainFigure Figure(int n, int quarter) = 0;

  protected:
    // The start of a run: whether it is the quarter model (the notice into
    // the report when it is); the owner's segment count, or −1 for a null
    // report or a count below 1.
    int StartRun(FILE *report, int *quarter);
    int m_quarterRun = 0; // the last run was the quarter model's (node layout)
};

// Loads symmetric about both axes (CHeZaiCanShu::IsDoublySymmetric in the arch
// or flat-roof form) and factored alike above and below: the rock pressure on
// top and at the bottom, and the crown or roof grouting and the other parts'
// grouting, take the same combination factors. 1 or 0; 0 without loads.
int QuarterLoadsAllowed(const CLining &lin, int archRoof, float angle);

// Node states of the quarter's `members` chain members (n + 1 nodes each,
// from the cut on the vertical axis to the cut on the horizontal one) are
// completed to the half model's chain: mirrored member j is quarter member
// members − 1 − j read backwards, node i the mirror of node n − i. Seen along
// the direction of travel the mirror keeps N, M and V and reverses Q, U and W.
void MirrorQuarterNodes(int n, int members, std::vector<double> &nodes);

// The quarter's figure completed in the same way: mirrored about y = yAxis
// (metres) and run backwards, the outward normals mirrored, thicknesses
// swapped end for end, label rules taken end for end (a label at a quarter
// member's corner end stays at the corner); node indices follow
// MirrorQuarterNodes.
void MirrorQuarterFigure(ChainFigure &fig, float yAxis, int n);

// A label of a slab (or of the ring's lowest and highest point): 2 text
// heights left of its point and 2 above it when the point lies above its
// centre-line point (on it too with tieOver), else 2 below.
FigureLabelRule AxisLabel(bool tieOver);

// The roof-slab grouting pressure p on a flat roof slab whose outer face lies
// at yFace and which runs from −half to half (metres): the grouting starts c
// (the grouting start distance) inside the side-wall axes at ∓wallX, so a
// tail line loadArrowScale·p/100 above the face over the slab's part from
// c − wallX to wallX − c and arrows down onto it every 3 text heights and at
// its end. Nothing without a pen or load record, for p < 0.001 or when no
// part of the slab is grouted.
void DrawRoofSlabGrout(CLining &lin, CBase_SGT *pen, float yFace, float half, float wallX);
