// femcore: the grid (grillage) solver. A linear-elastic stiffness-method
// solver of plane grids of beams loaded normal to their plane, on a
// supernodal sparse Cholesky factorisation (CHOLMOD, nested-dissection
// order). Beam elements bend in the vertical plane and twist about their
// axis; each is rotated in plan to its own direction.
//
// The run's own files (bare names, matched without regard to case), in this
// process's private folder (KvRunScratchPath), never the project's:
//   "YXY_JS.DAT"  model: nodes (m), beams (mm sections, concrete grade), load
//                 cases of node forces (kN) and linear line loads (kN/m) —
//                 the layout the cross-beam module writes;
//   "YS.FB"       restrained freedoms: node index from 0, freedom 1 vertical,
//                 2 and 3 the two rotations;
//   "FORCE.FB"    results of main_yxy, read through force_file.
//
// Signs: loads and deflections positive downward; moments sagging-positive
// (bottom face in tension); units kN, m, kN·m.
#pragma once

#include <string>
#include <vector>

// Record of one beam in one load case: kForceRecordSize floats. Positions
// (0-based) of the values callers read; the others are kept for later use.
constexpr int kForceRecordSize = 57;
enum ForceRecordField {
    kFrFeNumber = 0,
    kFrLeftNode = 1,
    kFrRightNode = 2,
    kFrLength = 3,
    kFrMLeft = 7,
    kFrMMid = 8,
    kFrMRight = 9, // sagging-positive, kN·m
    kFrVLeft = 10,
    kFrVMid = 11,
    kFrVRight = 12, // kN: left the shear at the left end,
                    // right the upward end force (−shear)
    kFrTLeft = 13,
    kFrTMid = 14,
    kFrTRight = 15, // kN·m: torque, right as an end force
    kFrWLeft = 16,
    kFrWRight = 17, // end deflections, mm
};

// Reads and checks the model ("YXY_JS.DAT" and "YS.FB") and keeps it for the
// solver; deletes an earlier "FORCE.FB" first. 1, or 0 after tell_error(301,
// text naming the file and line).
class FB_DATE {
  public:
    int main_date(const char *file, int option1, int option2);
};

// Solves every load case of the model main_date kept and writes "FORCE.FB".
// A singular grid (a mechanism) is tell_error(301, "…机构…") and 0.
class YXY {
  public:
    int main_yxy(int option, double scale, int bandHint, int option2);
};

// Reader of "FORCE.FB".
class force_file {
  public:
    explicit force_file(const char *name);
    bool ok() const { return m_ok; }
    int beam_count() const { return m_beams; }
    int case_count() const { return m_cases; }
    int read_beam(int loadCase);           // 1 with the records of the case, else 0
    const float *beam(int feNumber) const; // 1-based; null out of range or before read_beam
    void free_beam();

  private:
    bool m_ok = false;
    int m_cases = 0, m_beams = 0, m_loaded = -1;
    std::string m_bytes;      // the file
    std::vector<float> m_rec; // records of the loaded case
};

// Deletes the run's own finite-element files from the private folder (a file
// that cannot be deleted is passed over); nothing in the work directory is
// touched; returns 1.
int RemoveFemTempFiles();
