// Line helpers and value bounds shared by the lining records (internal to the
// lining library).
#pragma once

#include "corekit.h"
#include "corekit/record_fields.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace lining_io {

// A line without its line end.
inline std::string Text(const char *line) {
    std::string s = line;
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
    return s;
}

// Field names given in one text, separated by commas, as the record reader
// takes them: one per field (missing ones empty).
class FieldNames {
  public:
    FieldNames(const char *names, int fields) {
        for (const char *p = names;; ++p) {
            const char *comma = std::strchr(p, ',');
            m_list.emplace_back(p, comma ? comma : p + std::strlen(p));
            if (!comma)
                break;
            p = comma;
        }
        m_list.resize(static_cast<size_t>(fields));
        for (const std::string &n : m_list)
            m_named.push_back(n.c_str());
    }
    const char *const *data() const { return m_named.data(); }

  private:
    std::vector<std::string> m_list;
    std::vector<const char *> m_named;
};

// A value line of which `stored` of `fields` fields were scanned: a field that
// is not a number is refused by its place and name, a short line (when
// `whole`) or a missing one as such. `names` names the fields in order,
// separated by commas. True when the line is good.
inline bool CheckFields(CJsRecordReader &rd, const char *names, const char *line, int fields,
                        int stored, bool whole = true) {
    return KvCheckRecordFields(rd, line, fields, stored, whole, FieldNames(names, fields).data());
}

// The next value line holds every field of the format, each a number
// (CheckFields names the one that is not).
template <typename... T>
bool Scan(CJsRecordReader &rd, const char *names, const char *format, T *...targets) {
    constexpr int fields = static_cast<int>(sizeof...(T));
    return KvScanWhole(rd, FieldNames(names, fields).data(), fields, format, targets...);
}

// Text padded on the left to `width` bytes of its GBK form (as printf's "%Ns"
// pads on the original code page).
inline std::string PadGbk(const std::string &utf8, int width) {
    const int len = static_cast<int>(Utf8ToGbk(utf8).size());
    return len >= width ? utf8 : std::string(width - len, ' ') + utf8;
}

// Bounds of the section file's values: what no lining holds. A value outside
// them refuses the file (CJsRecordReader names file, line and field).
constexpr float kMaxSize = 1000;        // m: radii, widths, heights, thicknesses, water heads
constexpr float kMinSize = 0.001f;      // m: the shortest member a runner integrates
constexpr float kMaxSpring = 1e6f;      // MN/m³: ground and support springs
constexpr float kMaxModulus = 1e6f;     // MPa
constexpr float kMaxPressure = 1e6f;    // kN/m, kPa: rock and grouting pressures
constexpr float kMaxFactor = 100;       // partial, importance and adjustment factors
constexpr float kMinFactor = 0.001f;    // a factor that multiplies a whole load case
constexpr float kMaxUnitWeight = 100;   // kN/m³
constexpr float kMaxScale = 1e6f;       // drawing scales
constexpr float kAngleMargin = 0.001f;  // degrees: an open interval's ends are kept off by this
constexpr int kMaxIterations = 1000;    // passes of the spring iteration
constexpr float kMinModulus = 1;        // MPa: a lining without stiffness has no answer
constexpr float kMaxWaterReduction = 1; // external water pressure reduction factor

// The same bounds for the module input, which holds its sizes in millimetres.
constexpr float kMinSizeMm = kMinSize * 1000;
constexpr float kMaxSizeMm = kMaxSize * 1000;

// A size that a member needs: kMinSize to kMaxSize.
inline bool Size(CJsRecordReader &rd, const char *what, float v) {
    return rd.Range(what, v, kMinSize, kMaxSize);
}
// A size that may be 0 (a rise, a height the sub-type does not use).
inline bool SizeOrZero(CJsRecordReader &rd, const char *what, float v) {
    return rd.Range(what, v, 0.0f, kMaxSize);
}
inline bool Spring(CJsRecordReader &rd, const char *what, float v) {
    return rd.Range(what, v, 0.0f, kMaxSpring);
}
// An angle strictly between 0 and 180 degrees.
inline bool Angle(CJsRecordReader &rd, const char *what, float v) {
    return rd.Range(what, v, kAngleMargin, 180 - kAngleMargin);
}
inline bool Flag(CJsRecordReader &rd, const char *what, int v) {
    return rd.Range(what, v, 0, 1);
}

// Range checks of a floor slab's line: half width, thickness, spring.
inline void FloorValues(CJsRecordReader &rd, float B, float t, float k) {
    Size(rd, "底板半宽", B);
    Size(rd, "底板厚度", t);
    Spring(rd, "底板围岩弹抗系数", k);
}

} // namespace lining_io
