// Loads of a door-frame wall for the door-frame wall module: the door opening
// the module leaves in [MKQCC], the loads the engineer enters, and the
// sections the module imports. No Qt.
//
// Units: opening, leaf and bevel in mm; the uniform load qe in kPa here and in
// N/mm² in the exchange file; the leaf's reactions in N/mm.
#pragma once

#include "companions/common/exchange.h"

#include <string>

// [MKQCC] as the door-frame module writes it: "Type" = door type + 1 (1 flat
// door, 2 arch door), "Width" and "Height" of the opening, "IsXB" 0 or 1.
struct KvDoorOpening {
    int type = 1;
    double width = 0;
    double height = 0;
    int isXB = 0;
    bool Flat() const { return type == 1; }
};

// The limit of an opening's or a leaf's size: beyond it a typing error.
constexpr double kMaxDoorSizeMm = 50000;

// What ReadDoorOpening found.
enum class KvDoorRead {
    Ok,
    Missing, // no [MKQCC] with Type, Width and Height: the program has nothing to work on
    Refused  // a value out of its range or not a number: `door` unchanged
};
// Reads [MKQCC]; on anything but Ok, `why` says what (file, key, value).
KvDoorRead ReadDoorOpening(KvDoorOpening &door, std::string &why);

struct KvDoorLoads {
    double qe = 150;      // uniform equivalent static load on the wall, kPa
    double leafWidth = 0; // flat door: the leaf's width and height
    double leafHeight = 0;
    double verq1 = 1000; // flat door: reaction on the top and bottom sides
    double verq2 = 1000; // reaction on the left and right sides (both doors)
    double horq1 = 0;    // flat door: horizontal reaction top and bottom
    double horq2 = 0;    // horizontal reaction left and right (both doors)
    double bevelX = 0;   // arch door: bevel width and depth at the opening edge
    double bevelY = 0;
};

// The sections the module imports: [MKQQE] always; [PBMKQHZ] for a flat door
// or [GXMKQHZ] for an arch door (the other one removed); [XB2MKQ] with the
// opening the loads belong to. False when the file cannot be written.
bool WriteDoorLoads(const KvDoorOpening &door, const KvDoorLoads &loads);
