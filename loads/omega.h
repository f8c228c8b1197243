// Natural circular frequency ω (1/s) of roof, floor and wall members for the
// dynamic factors (GB50038-2005, natural frequencies of members).
// Spans and sizes in m, unit weight γ in kN/m3, concrete grade as its C-number.
#pragma once

namespace kvloads {

// Elastic modulus Ec (N/mm2) of a concrete grade from the materials library.
float ConcreteEc(int concreteGrade);

// Frequency coefficient λ of a one-way member by support case 1..10 (other
// cases as case 1, the cantilever).
float BeamLambda(int supportCase);
// λ of a two-way slab, support case 1..6 (others as case 1), at r = a/b,
// referred to side a when r <= 1 and to side b otherwise.
float TwoWaySlabLambda(int supportCase, float r);

// One-way member of span L with section b × h.
float CalcBeamOmega(float L, float gamma, float b, float h, int concreteGrade, int supportCase);
// Two-way slab a × b of thickness t.
float CalcTwoWaySlabOmega(float a, float b, float t, float gamma, int concreteGrade,
                          int supportCase);
// Support case from edge codes (0 hinged, 1 fixed, 2 undetermined -> `assumed`).
// kind 0: strip across x (edges 0, 2); 1: strip across y (edges 1, 3); 2: two-way
// slab, negative when the two sides are to be exchanged.
int SupportCase(int kind, int assumed, const int edges[4]);

} // namespace kvloads
