// layoutkit: the plane-frame layout editor that the second program hosts.
// This header is the part without Qt Widgets: the editor's model, its model
// text, and the five model files it leaves in the work directory. The editor
// window is layoutkit/qt (layoutkit_qt.h).
//
// Units: coordinates and load positions in m, section sizes B, H in mm, A in
// 10² mm², I in 10⁴ mm⁴, forces kN, distributed loads kN/m, moments kN·m
// (anticlockwise positive), spring stiffness kN/m, angles in degrees from the
// x axis. Loads across a member act toward the right-hand side of the walk from
// its start to its end (down on a beam drawn left to right).
//
// Model text (UTF-8 inside, GBK on disk; one record a line, fields separated by
// commas; blank lines and lines starting with "//" are skipped):
//   LAYOUT,1
//   NODE,no,x,y
//   MEMBER,no,start,end,kind,grade,B,H,A,I,hidden          straight member
//   ARC,no,start,end,xc,yc,kind,grade,B,H,A,I,hidden       arc about (xc, yc),
//                                     anticlockwise from start to end
//        kind 1 concrete B × H; 2 concrete given A and I; 3 steel given A and I
//        (B, H then only label the member); grade: the concrete's C-number
//        (steel: 235, 345, 390 or 420); hidden 1: left out of reports
//   SUPPORT,node,FIXED | HINGED | ROLLER         (a roller holds y only)
//   SUPPORT,node,ELASTIC,k,angle                 spring along the angle
//   LOAD,member,case,UNIFORM,q
//   LOAD,member,case,TRAPEZOID,q1,q2             q1 at the start, q2 at the end
//   LOAD,member,case,PARTIAL,a,q1,b,q2           from a to b along the member
//   LOAD,member,case,POINT,P,a
//   LOAD,member,case,MOMENT,M,a
//   NODELOAD,node,case,Fx,Fy,M
//   END
// Load cases run from 1 to 10.
#pragma once

#include <string>
#include <vector>

class CJsBzData_Frm;

struct LayoutNode {
    int no = 0;
    double x = 0, y = 0;
};
struct LayoutMember {
    int no = 0, start = 0, end = 0;
    bool arc = false;
    double xc = 0, yc = 0;
    int kind = 1, grade = 30;
    double B = 300, H = 500, A = 0, I = 0;
    int hidden = 0;
};
enum LayoutSupportType { kSupFixed = 1, kSupHinged, kSupRoller, kSupElastic };
struct LayoutSupport {
    int node = 0, type = kSupFixed;
    double k = 0, angle = 0;
};
enum LayoutLoadType { kLoadUniform = 1, kLoadTrapezoid, kLoadPartial, kLoadPoint, kLoadMoment };
struct LayoutLoad {
    int member = 0, lc = 1, type = kLoadUniform;
    double v[4] = {0, 0, 0, 0}; // as the model text lists them after the type
};
struct LayoutNodeLoad {
    int node = 0, lc = 1;
    double fx = 0, fy = 0, m = 0;
};

constexpr int kLayoutCases = 10;
constexpr int kLayoutMaxNodes = 2000;
constexpr int kLayoutMaxMembers = 4000;
constexpr int kLayoutMaxLoads = 20000;
constexpr int kLayoutMaxLine = 512;      // bytes of one model-text line
constexpr double kLayoutSteelE = 2.06e5; // N/mm², GB50017 table 3.4.3

struct LayoutModel {
    std::vector<LayoutNode> nodes;
    std::vector<LayoutMember> members;
    std::vector<LayoutSupport> supports;
    std::vector<LayoutLoad> loads;
    std::vector<LayoutNodeLoad> nodeLoads;

    const LayoutNode *FindNode(int no) const;
    const LayoutMember *FindMember(int no) const;
    double Length(const LayoutMember &m) const; // along the member (m), arc length on an arc
    int NextNodeNo() const;
    int NextMemberNo() const;
    // Adds or replaces; false (model unchanged, *why set) when the item does not fit the model.
    bool AddNode(const LayoutNode &n, std::string *why);
    bool AddMember(const LayoutMember &m, std::string *why);
    bool SetSupport(const LayoutSupport &s, std::string *why); // one support a node
    bool AddLoad(const LayoutLoad &l, std::string *why);
    bool AddNodeLoad(const LayoutNodeLoad &l, std::string *why);
    // The node at (x, y) (within 1 mm), made when missing; 0 when it cannot be made.
    int NodeAt(double x, double y, std::string *why);
    // An orthogonal frame from (x0, y0): columns between the levels at every
    // x, beams between the columns at every level above the first. Existing
    // nodes and members on the grid are kept. False (model unchanged) on failure.
    bool AddGrid(double x0, double y0, const std::vector<double> &xs, const std::vector<double> &ys,
                 const LayoutMember &column, const LayoutMember &beam, std::string *why);
    void RemoveNode(int no);   // with its members, supports and loads
    void RemoveMember(int no); // with its loads
    void RemoveSupport(int node);
    void RemoveLoads(int member, int lc);   // lc 0: every case
    void RemoveNodeLoads(int node, int lc); // lc 0: every case
};

// Undo and redo of model edits, kept as whole-model snapshots (models are
// small). At most kDepth edits are kept; the oldest go first.
class LayoutHistory {
  public:
    static constexpr size_t kDepth = 100;
    void Clear() { m_undo.clear(), m_redo.clear(); }
    // An edit changed the model from `before`; the redo list is dropped.
    void Record(LayoutModel before);
    bool CanUndo() const { return !m_undo.empty(); }
    bool CanRedo() const { return !m_redo.empty(); }
    // The model as before the last edit (undo) or after the last undone one
    // (redo); false, model unchanged, when there is none.
    bool Undo(LayoutModel &model);
    bool Redo(LayoutModel &model);

  private:
    std::vector<LayoutModel> m_undo, m_redo; // latest last
};

// Spacings "6*3 4.5" (a value, or a value '*' a count; blanks between) as
// {6, 6, 6, 4.5}; false when an item is not such, a value is not above 0 or
// there are more than kLayoutMaxSpacings.
constexpr int kLayoutMaxSpacings = 200;
bool ExpandSpacingList(const std::string &text, std::vector<double> &out);

// Reads model text; false with *error naming the source, the line number and the raw line.
bool ReadLayoutText(const std::string &utf8, const std::string &sourceName, LayoutModel &model,
                    std::string *error);
bool ReadLayoutFile(const std::string &path, LayoutModel &model, std::string *error);
std::string WriteLayoutText(const LayoutModel &model);

// The frame model that framefem solves ("…_StrLdA-1.DAT").
void LayoutToFrame(const LayoutModel &model, CJsBzData_Frm &frame);

// The five model files of an item name (e.g. "GJ1_KV"), in this order.
std::vector<std::string> LayoutFileNames(const std::string &itemName);
// True when every one of the five files can be written; false with *error
// naming the first that cannot.
bool CheckLayoutFiles(const std::string &itemName, std::string *error);
// The five files change together: the frame file is read by the rigid-frame
// calculation, the layout file by the editor, so the two must hold one model.
// False when the item's frame file is there and is not the frame that `model`
// gives (*why says where they part, or why the file cannot be read); true
// when it matches or is missing.
bool LayoutFrameFileMatches(const LayoutModel &model, const std::string &itemName,
                            std::string *why);
// Writes the five files into the work directory, all or none: each is checked
// before the first write, and a write that fails puts back the files already
// written; *error then names the file and says what the five hold. View state:
// the load case shown, the scale (pixels per m) and the centre of the view (m).
struct LayoutView {
    int lc = 1;
    double scale = 0, cx = 0, cy = 0;
    bool nodeNumbers = true, memberNumbers = true;
};
struct LayoutSession {
    int mode = 1;
    std::string itemName, workPath;
};
bool WriteLayoutFiles(const LayoutModel &model, const LayoutView &view,
                      const LayoutSession &session, std::string *error);
// The model of an item as an earlier session left it ("…_StrLdB-1.DAT"); false when none.
bool ReadLayoutItem(const std::string &itemName, LayoutModel &model, std::string *error);

// The environment variable naming a model text file: the editor writes the
// five files from it and closes the program (unattended runs).
constexpr const char *kLayoutModelEnv = "KV_LAYOUT_MODEL";
