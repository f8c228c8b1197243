/*
 * Reads the door opening and writes the loads for it. ReadDoorOpening runs each key through a
 * table of rules and fills the caller's struct only when all have passed. WriteDoorLoads picks the
 * section that fits the door type and removes the other type's section in the same write.
 */
#include "companions/spanload/doorloads.h"

#include "corekit.h"
#include "winapi.h"

namespace {
constexpr double kKpaPerNPerMm2 = 1000.0; // 1 N/mm² = 1000 kPa

std::string F(double v) {
    return KvFormatNumber("%f", v);
}
} // namespace

KvDoorRead ReadDoorOpening(KvDoorOpening &door, std::string &why) {
    const std::string file = KvExchangeFilePath();
    // One row per key, with its test and the range text quoted to the user. The order is fixed,
    // because the results are picked out by index below.
    struct Key {
        const char *name;
        bool required;
        bool (*ok)(double);
        const char *range;
        double value;
    } keys[] = {
        {"Type", true, [](double v) { return v == 1 || v == 2; }, "1 (平板门) 或 2 (拱形门)", 0},
        {"Width", true, [](double v) { return v > 0 && v <= kMaxDoorSizeMm; },
         "大于 0 且不大于 50000 mm", 0},
        {"Height", true, [](double v) { return v > 0 && v <= kMaxDoorSizeMm; },
         "大于 0 且不大于 50000 mm", 0},
        {"IsXB", false, [](double v) { return v == 0 || v == 1; }, "0 或 1", 0},
    };
    // The first key that fails ends the reading, so `why` names a single problem. In this switch,
    // continue accepts the key and goes on to the next, while break leads to the refusal below.
    for (Key &k : keys) {
        std::string text;
        switch (KvReadExchangeField("MKQCC", k.name, k.value, &text)) {
        case KvField::Number:
            if (k.ok(k.value))
                continue;
            break;
        case KvField::Missing:
            // An absent or empty IsXB is accepted and keeps the 0 from the table, as a failed read
            // leaves the value untouched.
            if (!k.required)
                continue;
            why = "没有门洞尺寸: " + file + " 中 [MKQCC] 缺少 " + k.name +
                  "。\n"
                  "请从门框墙的\"荷载计算>>\"按钮启动本程序。";
            return KvDoorRead::Missing;
        case KvField::NotNumber:
            break;
        }
        why = file + " 中 [MKQCC] " + k.name + " = \"" + text + "\" 不能采用: 应为 " + k.range +
              "。\n"
              "没有写出荷载。";
        return KvDoorRead::Refused;
    }
    // The casts lose nothing, since the tests admitted only the whole numbers 1 or 2 and 0 or 1.
    // Assigning only here leaves `door` unchanged on every earlier return.
    door.type = static_cast<int>(keys[0].value);
    door.width = keys[1].value;
    door.height = keys[2].value;
    door.isXB = static_cast<int>(keys[3].value);
    return KvDoorRead::Ok;
}

bool WriteDoorLoads(const KvDoorOpening &door, const KvDoorLoads &l) {
    // An arch door has no leaf size or top and bottom reactions in its section; it gets the bevel
    // instead.
    const KvProfileSection sides = door.Flat() ? KvProfileSection{"PBMKQHZ",
                                                                  {{"MSWidth", F(l.leafWidth)},
                                                                   {"MSHeight", F(l.leafHeight)},
                                                                   {"Verq1", F(l.verq1)},
                                                                   {"Verq2", F(l.verq2)},
                                                                   {"Horq1", F(l.horq1)},
                                                                   {"Horq2", F(l.horq2)}}}
                                               : KvProfileSection{"GXMKQHZ",
                                                                  {{"x", F(l.bevelX)},
                                                                   {"y", F(l.bevelY)},
                                                                   {"Verq2", F(l.verq2)},
                                                                   {"Horq2", F(l.horq2)}}};
    // A qe of 150 kPa is written as 0.150000 N/mm². The drop list removes the section of the other
    // door type, so an answer from before a change of type cannot linger beside the new one.
    return KvWriteExchangeSections(
        {sides,
         {"XB2MKQ",
          {{"XB", std::to_string(door.isXB)}, {"DW", F(door.width)}, {"DH", F(door.height)}}},
         {"MKQQE", {{"QE", F(l.qe / kKpaPerNPerMm2)}}}},
        {door.Flat() ? "GXMKQHZ" : "PBMKQHZ"});
}
