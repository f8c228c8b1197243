// memberkit: what a reinforced-concrete section needs before any design — its
// sizes above 0, a stirrup spacing above 0 where stirrups are designed, and
// a cover as (face to bar centre, mm) below half of every depth the section
// bends over, so that a lever arm is left between the two layers of bars.
// Every design that takes a cover calls this one rule.
#pragma once

#include <cstdio>
#include <initializer_list>

// A size of a section (mm) with its name in the messages ("截面高度h"). The
// cover is measured into it unless coverInto is false (a width the design
// does not bend about: it only has to be above 0).
struct SectionSize {
    SectionSize(const char *name_, int mm_, bool coverInto_ = true)
        : name(name_), mm(mm_), coverInto(coverInto_) {}
    SectionSize(const char *name_, double mm_, bool coverInto_ = true)
        : name(name_), mm(mm_), coverInto(coverInto_) {}
    const char *name;
    double mm;
    bool coverInto;
};

// The section's sizes (any ≤ 0 refused by its name), then the cover as
// against each size it is measured into (2·as ≥ size refused, naming both).
// A refusal is told once (tell_error 210) and written into fp (may be null)
// as a note line; returns false then.
bool SectionDepthsDesignable(FILE *fp, int as, std::initializer_list<SectionSize> sizes);

// As SectionDepthsDesignable, with the stirrup spacing (mm) checked after the
// sizes: the stirrup area is the area per mm times the spacing.
bool SectionDesignable(FILE *fp, int spacing, int as, std::initializer_list<SectionSize> sizes);
