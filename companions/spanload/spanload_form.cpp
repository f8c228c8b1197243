/*
 * Asks for the loads on a door-frame wall whose opening was read beforehand. The door type decides
 * which fields exist, and Loads and CheckValues branch on the same type so that they read only
 * fields that were added. The opening is kept in m_door, and Write sends it out together with the
 * loads.
 */
#include "companions/spanload/spanload_form.h"

namespace {
constexpr double kMaxSizeMm = kMaxDoorSizeMm;
constexpr double kMaxLoad = 1e6;        // N/mm or kPa: anything beyond is a typing error
constexpr double kDefaultBearing = 100; // leaf bearing on each side, mm
} // namespace

CSpanLoadForm::CSpanLoadForm(const KvDoorOpening &door, QWidget *parent)
    : CCompanionForm(QStringLiteral("门框墙荷载"), parent), m_door(door) {
    const KvDoorLoads d;
    AddInfoRow("门类型", door.Flat() ? "平板门" : "拱形门", "");
    AddInfoRow("门洞宽", KvFormatNumber("%.0f", door.width), "mm");
    AddInfoRow("门洞高", KvFormatNumber("%.0f", door.height), "mm");
    AddField({"QE", "均布荷载 qe", "kPa", d.qe, 0, false, kMaxLoad});
    if (door.Flat()) {
        // The leaf starts with the bearing on both sides: an opening 1500 mm wide suggests a leaf
        // of 1500 + 2 × 100 = 1700 mm.
        AddField(
            {"MSWidth", "门扇宽", "mm", door.width + 2 * kDefaultBearing, 0, true, kMaxSizeMm});
        AddField(
            {"MSHeight", "门扇高", "mm", door.height + 2 * kDefaultBearing, 0, true, kMaxSizeMm});
        AddField({"Verq1", "上下边竖向集中荷载", "N/mm", d.verq1, 0, false, kMaxLoad});
        AddField({"Verq2", "左右边竖向集中荷载", "N/mm", d.verq2, 0, false, kMaxLoad});
        AddField({"Horq1", "上下边水平集中荷载", "N/mm", d.horq1, 0, false, kMaxLoad});
        AddField({"Horq2", "左右边水平集中荷载", "N/mm", d.horq2, 0, false, kMaxLoad});
    } else {
        AddField({"x", "斜角 dx", "mm", d.bevelX, 0, false, kMaxSizeMm});
        AddField({"y", "斜角 dy", "mm", d.bevelY, 0, false, kMaxSizeMm});
        AddField({"Verq2", "左右边斜向集中荷载", "N/mm", d.verq2, 0, false, kMaxLoad});
        AddField({"Horq2", "左右边水平集中荷载", "N/mm", d.horq2, 0, false, kMaxLoad});
    }
}

// Members without a field for this door type keep their defaults, such as verq1 = 1000 for an arch
// door. WriteDoorLoads leaves those out of the section it writes.
KvDoorLoads CSpanLoadForm::Loads() const {
    KvDoorLoads l;
    l.qe = Value("QE");
    l.verq2 = Value("Verq2");
    l.horq2 = Value("Horq2");
    if (m_door.Flat()) {
        l.leafWidth = Value("MSWidth");
        l.leafHeight = Value("MSHeight");
        l.verq1 = Value("Verq1");
        l.horq1 = Value("Horq1");
    } else {
        l.bevelX = Value("x");
        l.bevelY = Value("y");
    }
    return l;
}

bool CSpanLoadForm::CheckValues(std::string &message) {
    // An arch door has no leaf fields, so there is nothing to compare.
    if (!m_door.Flat())
        return true;
    // The leaf bears on the frame: it covers the opening on every side.
    const KvDoorLoads l = Loads();
    // A leaf exactly as large as the opening passes; being smaller in one direction is enough to
    // be refused, as with 1700 × 1990 over 1500 × 2000.
    if (l.leafWidth < m_door.width || l.leafHeight < m_door.height) {
        message = "门扇应盖住门洞: 门扇 " + KvFormatNumber("%.0f", l.leafWidth) + "×" +
                  KvFormatNumber("%.0f", l.leafHeight) + " mm 小于门洞 " +
                  KvFormatNumber("%.0f", m_door.width) + "×" +
                  KvFormatNumber("%.0f", m_door.height) + " mm";
        return false;
    }
    return true;
}

bool CSpanLoadForm::Write() {
    return WriteDoorLoads(m_door, Loads());
}
