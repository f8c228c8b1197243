// CLiningSideCrown: the open shapes whose halves are a side arch on the
// support and a crown arch about the vertical axis (the high-wall arch and
// the open horseshoe): R1, α of the side arches, R2, β of the crown, the
// thickness at the supports, at the side-arch tops and at the apex.
#pragma once

#include "lining/shapes/open.h"

class CLiningSideCrown : public CLiningOpen {
  public:
    void ReadData(CJsRecordReader &rd) override;
    int SaveData(FILE *fp) override;
    int ReportParams(FILE *fp) override;
    // Crown grouting along the crown's outer face; the other parts' grouting
    // onto both side arches' outer faces.
    int DrawGroutLoads(CBase_SGT *pen) override;

    // Centre of the left side arch (sideArch ≠ 0) or of the crown; nothing
    // when either pointer is null.
    virtual void GetCentre(float *x, float *y, int sideArch) const = 0;
    float SideArchRise() const;   // R1 sin α
    float CrownRise() const;      // R2 (1 − cos β)
    float CrownHalfChord() const; // R2 sin β
    float TotalHeight() const;    // SideArchRise + CrownRise

    float sideRadius = 5.0f;                           // m
    float sideAngle = 60;                              // degrees
    float sideSpringLeft = 500, sideSpringRight = 500; // MN/m³
    float crownRadius = 3.0f;
    float crownHalfAngle = 30;
    float crownSpringLeft = 500, crownSpringRight = 500;
    float sideFootThickness = 0.6f;  // at the supports
    float springingThickness = 0.6f; // where side arch and crown meet
    float crownThickness = 0.6f;     // at the apex

  protected:
    int CheckGeometry() override;
    void BuildMembers(int n, int whole, std::vector<OpenMember> &out) override;
    float FootThickness(int) const override { return sideFootThickness; }

    // The side arch of a side (1 left, from the support up; 0 right, from its
    // top down to the support), without its joint angle.
    virtual OpenMember SideArch(int n, int left, int whole) = 0;
    virtual float JointAngle() const = 0;         // at the side-arch tops, rad
    virtual float CrownStart(int left) const = 0; // runner's start position of a crown half
    virtual const char *CrownHeading(int whole, int left) const = 0;
    virtual int ThicknessLabelsWithColon() const = 0;
    virtual int SideGroutArrows() const = 0; // arrows along a side arch, less one
    // Where a side arch's pair stands, as a fraction of the arch from its support.
    virtual float SideLabelPlace() const = 0;
    void DrawMemberRebarLabels(CBase_SGT *pen, const ChainFigure &fig) override;
    float SideSpring(int left) const {
        return left || symmetric ? sideSpringLeft : sideSpringRight;
    }
    float CrownSpring(int left) const {
        return left || symmetric ? crownSpringLeft : crownSpringRight;
    }
};
