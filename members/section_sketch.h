// Cross-section sketch of a designed beam or column: outline, dimensions, bars,
// stirrups and their area labels, drawn into a pen's drawing. No Qt here.
//
// Section sizes in mm; the pen's size unit u (drawing units per 25 mm of
// section) sets the scale u/25. Labels show the unscaled values. An area of 0.1
// or less (and −1, a failed design) draws no bar and no label.
// Layers: outline "7", bars "1", stirrups "4", dimensions "3", bar labels "2".
#pragma once

#include "corekit.h"

struct SectionSketch {
    enum Type { kRect = 0, kT = 1, kI = 2, kCircle = 4 };
    int type = kRect;       // T: compression flange on top
    float h = 0, b = 0;     // height and web width
    float hf = 0, bf = 0;   // bottom flange
    float hf1 = 0, bf1 = 0; // top flange
    float D = 0;            // diameter of a circle
    // Beam mode: tension (bottom), compression (top) bars, stirrups of one spacing.
    float As = 0, As1 = 0, stirrups = 0;
    // Column mode: bars of the tension (Asx) and compressed (Asx1) X faces, of
    // the tension (Asy) and compressed (Asy1) Y faces, stirrups for Vx and Vy of
    // one spacing. Asx1 lies at the bottom face, at the top when x1Top (Mx < 0);
    // Asy1 at the right face, at the left when y1Left (My < 0).
    float Asx = 0, Asx1 = 0, Asy = 0, Asy1 = 0, Avx = 0, Avy = 0;
    bool x1Top = false, y1Left = false;

    // The sizes of a record (mm).
    void SetSizes(int h_, int b_, int hf_, int bf_, int hf1_, int bf1_) {
        h = static_cast<float>(h_);
        b = static_cast<float>(b_);
        hf = static_cast<float>(hf_);
        bf = static_cast<float>(bf_);
        hf1 = static_cast<float>(hf1_);
        bf1 = static_cast<float>(bf1_);
    }

    // Draws with the bottom middle of the section (a circle: its lowest point)
    // at (x0, y0). Returns 0; nothing is drawn for a section without size.
    int Draw(CBase_SGT &pen, float x0, float y0, bool column) const;
};
