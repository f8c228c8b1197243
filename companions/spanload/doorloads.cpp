#include "companions/spanload/doorloads.h"

#include "corekit.h"
#include "winapi.h"

namespace {
constexpr double kKpaPerNPerMm2 = 1000.0; // 1 N/mm² = 1000 kPa

std::string F(double v) {
    return KvFormatNumber("%f", v);
}
} // namespace

bool ReadDoorOpening(KvDoorOpening &door, std::string &why) {
    double type = 0, isXB = 0;
    if (!KvReadExchangeNumber("MKQCC", "Type", type) ||
        !KvReadExchangeNumber("MKQCC", "Width", door.width) ||
        !KvReadExchangeNumber("MKQCC", "Height", door.height)) {
        why = "没有门洞尺寸: " + KvExchangeFilePath() + " 中 [MKQCC] 缺少 Type、Width 或 Height。\n"
              "请从门框墙的\"荷载计算>>\"按钮启动本程序。";
        return false;
    }
    if (door.width <= 0 || door.height <= 0) {
        why = "门洞尺寸不对: 宽 " + F(door.width) + ", 高 " + F(door.height) + " (mm)";
        return false;
    }
    KvReadExchangeNumber("MKQCC", "IsXB", isXB);
    door.type = static_cast<int>(type);
    door.isXB = static_cast<int>(isXB);
    return true;
}

bool WriteDoorLoads(const KvDoorOpening &door, const KvDoorLoads &l) {
    const std::string path = KvExchangeFilePath();
    const char *unused = door.Flat() ? "GXMKQHZ" : "PBMKQHZ";
    if (!KvDeleteProfileSection(unused, path))
        return false;
    const bool sides =
        door.Flat()
            ? KvWriteExchangeSection("PBMKQHZ", {{"MSWidth", F(l.leafWidth)},
                                                 {"MSHeight", F(l.leafHeight)},
                                                 {"Verq1", F(l.verq1)},
                                                 {"Verq2", F(l.verq2)},
                                                 {"Horq1", F(l.horq1)},
                                                 {"Horq2", F(l.horq2)}})
            : KvWriteExchangeSection("GXMKQHZ", {{"x", F(l.bevelX)},
                                                 {"y", F(l.bevelY)},
                                                 {"Verq2", F(l.verq2)},
                                                 {"Horq2", F(l.horq2)}});
    return sides &&
           KvWriteExchangeSection("XB2MKQ", {{"XB", std::to_string(door.isXB)},
                                             {"DW", F(door.width)},
                                             {"DH", F(door.height)}}) &&
           KvWriteExchangeSection("MKQQE", {{"QE", F(l.qe / kKpaPerNPerMm2)}});
}
