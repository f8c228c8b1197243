// Wave-elimination system (消波系统): one or two expansion chambers in a row
// behind an entrance, sized by the companion program "dampsizer". The record
// keeps the chamber sizes as the item's data, turns the sizing program's book
// into the item's RTF report and draws the plan sketch with its sections.
//
// Sizes in mm. x runs along the flow from the outer end of the entrance
// passage, y across it (the axis at y = 0).
#pragma once

#include "corekit.h"

#include <string>

class CKuoSanData : public CJsBaseData {
  public:
    using CJsBaseData::LoadData;
    using CJsBaseData::SaveData;

    CKuoSanData() = default;

    // Item data file "KuoSan_V10": the tag, the eight sizes, the common
    // block. Both return 1 on success and 0 on failure; a file that cannot be
    // read or holds values out of range leaves the record as it was.
    int LoadData(const char *path) override;
    int SaveData(const char *path) override;
    // File base and the one result: "简图", "<base>_KuoSan_jt_01.dxf", "<base>.RTF".
    int SetFileName(const std::string &base) override;
    std::unique_ptr<CJsBaseData> NewForReading() const override {
        return std::make_unique<CKuoSanData>(*this);
    }

    // Takes the sizes the sizing program left in the exchange file's section
    // [XBXTCC] (missing keys keep the record's values). Sizes that are no
    // number or make no drawing are refused with a message naming the value,
    // and the record is left as it was. 1 taken, 0 refused.
    int TakeExchangeSizes();
    // "" when the sizes make a drawing, else what is wrong, naming the value.
    std::string CheckSizes() const;

    // The item's report "<work>/<base>.rtf" from the sizing program's book: an
    // RTF book (name ending in "rtf", any case) is copied, a text book
    // converted line by line. 1. When the program left no book, the user is
    // told, the item's old report is removed (it belongs to other sizes) and
    // 0 is returned; so too when the book cannot be read or the report not
    // written (a report that cannot be written is kept and said to be old).
    int WriteCalcBook();
    // Takes the sizes from the exchange file and writes the sketch (plan,
    // sections 2-2, 1-1 and, for two chambers, 3-3) as the first drawing.
    // 1 written; 0 refused sizes or the file could not be written.
    int DrawSketch();

    // Circle / arc through three points (penkit's rule); 0 when the points
    // lie on a line. Angles in radians, of the first and the third point.
    static int CircleThroughThreePoints(const float xs[3], const float ys[3], float *r, float *cx,
                                        float *cy);
    static int ArcThroughThreePoints(const float xs[3], const float ys[3], float *r, float *cx,
                                     float *cy, float *a0, float *a1);

    int XBType = 2;       // 1 one chamber, 2 two chambers
    float Width1 = 2000;  // chamber 1: width across the flow
    float Height1 = 2800; //            clear height
    float Length1 = 2000; //            length along the flow
    float Width2 = 2000;  // chamber 2
    float Height2 = 3200;
    float Hg2 = 6000; // kept for the sizing program; not drawn
    float Length2 = 1000;

    // Working values of the last sketch.
    float m_fWallThick = 800;  // perforated walls
    float m_fOuterThick = 500; // outer walls, roof and base
    float m_fOpenWidth = 0;    // b0 of the openings
    float m_fOpenHeight = 0;   // h0 of the openings
    float m_fStep1 = 450;      // first step of a perforated wall
    float m_fStep2 = 350;      // second step, and the end wall

  private:
    int WriteSketch(const std::string &path);
};

extern CKuoSanData G_KuoSanData;
