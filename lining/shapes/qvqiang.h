// Lining shape CLining_QvQiang ("曲墙", type 14): the curved-wall lining of
// the horseshoe family. Going round the left half from the lowest point: an
// invert arc (R1, half angle α1) about (0, R1); a slightly curved side wall of
// radius R2 whose centre lies h_f above the invert's end and h_t below the
// springing, on the far side of the axis; the crown arc (half angle α3) about
// a centre on the axis through the springing. The wall's centre and the
// springing come from two quadratics; the kinks follow from the points.
#pragma once

#include "lining/shapes/horseshoe.h"

class CLining_QvQiang : public CLiningInvertHorseshoe {
  public:
    // Key points (metres, origin at the lowest point), as the right half
    // sees them: invert centre; right wall centre (x_s, y_s) (the left
    // one's is (−x_s, y_s)); crown centre; A, d the invert's right end
    // (A, d); e, f the wall's run and rise; X the half width at the
    // springing (X, d + f); h the crown's rise; R3 the crown's radius. Also
    // stores the wall's foot and top angles (degrees) in sideFootAngle and
    // sideTopAngle. Null pointers are skipped. 0, or −1 when the wall cannot
    // reach the invert's end or the springing (R2 below h_f or h_t: a
    // quadratic without real root); the points are then those of a wall
    // just touching (the missing root taken at the vertex).
    int GetKeyPoints(float *invertX, float *invertY, float *sideX, float *sideY, float *crownX,
                     float *crownY, float *A, float *d, float *e, float *f, float *X, float *h,
                     float *R3);
    float CrownRadius(); // X / sin α3

    Arc SideArc() const override;
    Arc CrownArc() const override;
    float HalfWidth() const override;   // X (the walls' bulge beyond it not included)
    float TotalHeight() const override; // d + f + h

    float sideCentreToInvertFoot = 0.5f; // m, h_f
    float sideCentreToCrownFoot = 0.5f;  // h_t
    float sideFootAngle = 0; // derived: the wall's foot below the horizontal through its centre
    float sideTopAngle = 0;  // derived: its top above that horizontal

  protected:
    int CheckGeometry() override;
    Member SideMember(int n) override;
    Member CrownMember(int n) override;
    int BottomKind() const override { return 2; } // invert 2, wall 1, crown 0
    // R2, the foot angle, t2, k2, h_f, h_t, the top angle
    void ReadSideLine(CJsRecordReader &rd) override;
    void WriteSideLine(FILE *fp) override;
    void ReportSideShape(FILE *fp) override;

  private:
    // The key points without touching the derived angles.
    struct Points {
        float A, d, xs, ys, X, Hs, R3, h;
        int ok; // 0: a quadratic without real root
    };
    Points Compute() const;
};
