// Flat slab (无梁楼盖): the record of one strip computed as an equivalent plane
// frame (one row of columns with their spans, the slab strip on top, the storey
// below and, for a middle-storey floor, the storey above), its *.WLB file, the
// hand-over to the punching check, the equivalent-frame model and its preview.
//
// Units: spans and storey heights m, sections mm, q / q1 / q2 kN/m², load
// lengths a m (from the column's lower end). Column positions 0 left,
// 1 middle (every inner column), 2 right; the column loads in the order
// upper-left, lower-left, upper-right, lower-right.
#pragma once

#include "beams/cq_record.h"
#include "corekit.h"

#include <string>
#include <vector>

class CBase_SGT;

constexpr int kWllgSpanTextBytes = 299; // a span list holds at most this many bytes
constexpr const char *kWllgModelFile = "WLLG_STRLDA-1.DAT";
// The flat slab's equivalent frame, written and solved within one run: the
// run's own, kWllgModelFile in this process's private folder
// (KvRunScratchPath), never the project's, whose file of that name is never
// read, written or removed. "" where the private folder cannot be made.
std::string WllgModelPath();

class CWuLeiLouGai_NeiLi : public CJsBaseData {
  public:
    CWuLeiLouGai_NeiLi();
    ~CWuLeiLouGai_NeiLi() override = default;

    int LoadData(const char *path) override;
    int SaveData(const char *path) override;
    int SetFileName(const std::string &name) override;
    std::unique_ptr<CJsBaseData> NewForReading() const override {
        return std::make_unique<CWuLeiLouGai_NeiLi>(*this);
    }
    using CJsBaseData::LoadData;
    using CJsBaseData::SaveData;

    // The strip's data into the punching record (after a page stored).
    void PreparePunchingData();
    void UpdatePunchingData() { PreparePunchingData(); }
    // Spans of the span list (new array, delete[] by the caller), or null after
    // the parser's 301 message.
    float *ParseSpans(const char *text, int *count) const;

    // Writes the equivalent frame (WllgModelPath) and fills m_spans and the
    // capital-edge arrays; 1, 0 after an error in the data (its message in the
    // message window), or -1 when the frame's file could not be written (told
    // in a box naming it).
    int BuildEquivalentFrame();
    // The frame sketch of the pages (unshortened spans and heights).
    void DrawFramePreview(CBase_SGT *pen);
    void DrawPreview(CBase_SGT *pen) { DrawFramePreview(pen); }

    int civilDefence = 0; // not stored; set by the command
    int roundCol[3] = {0, 0, 0};
    int stripWidth = 4500; // B, mm
    int thickness = 400;   // mm
    float lowerHeight = 4.2f, upperHeight = 3.3f;
    int colWidth[3] = {800, 800, 800};
    int colDiameter[3] = {800, 800, 800};
    int colDepth[3] = {800, 800, 800};
    int storey = 0; // 0 top storey, 1 middle storey
    float a[4] = {1.5f, 4.2f, 1.5f, 4.2f};
    float q = 60.0f;
    float q1[4] = {50, 100, 50, 100};
    float q2[4] = {0, 30, 0, 30};
    int steam = 0;
    int concreteGrade = 25;
    int rebarGrade = 2;
    int as = 35;
    float colStrip[3] = {0.75f, 0.55f, 0.75f}; // edge support, mid-span, inner support
    float midStrip[3] = {0.25f, 0.45f, 0.25f};
    float spare = 1.0f;
    float redistribution = 15.0f; // %
    std::string spanList = "6*2 8.0";
    CChongQieData punching;
    std::vector<float> m_spans;              // computed spans (m), shortened by capitals
    int edgeCapitals = 0;                    // edge capitals shorten the end spans
    int capitalInStrip = 0;                  // column strip designed with the capital
    std::vector<float> m_capStart, m_capEnd; // capital edges from each span's left end, m

    // Model heights after the capital (m), set by BuildEquivalentFrame.
    float m_lowerModel = 0, m_upperModel = 0;
};

extern CWuLeiLouGai_NeiLi G_WuLeiLouGai;

// Load diagram along a member from (x0, y0), unit direction (dx, dy), over
// length a (drawing units): scaled intensities w0 at the start and w1 at a,
// drawn on the side the load comes from (a positive load acts toward the
// right-hand side of the walk), hatched every half metre.
void WllgLoadDiagram(CBase_SGT *pen, float x0, float y0, float dx, float dy, float a, float w0,
                     float w1, float unitsPerM);
