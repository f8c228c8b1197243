// corekit: the general engineering library — messages, work-directory files,
// line reading and scanning, geometry, record base, report script items,
// drawing model and RTF writer. No Qt here.
//
// Text inside the program is UTF-8; files on disk are GBK. Conversion happens
// only in the file layer of this library.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "folderkit.h"

// ---------------------------------------------------------------- globals
extern std::string G_strExePath; // directory of the program, ends in '/'
extern std::string G_strHuxPath; // CAD insertion location (read-only setting)
extern int G_guifan;             // design-code year in force: 2010, 2002, 2008, 89, 96
extern float G_HightText;        // default text height of drawings
extern int JS_ERROR_CODE;        // non-zero stops a calculation run
extern int JS_OpenFileNum;       // files opened through open_file not yet closed

// ---------------------------------------------------------------- GBK
// Conversion between UTF-8 (inside) and GBK / code page 936 (on disk).
// All of code page 936 is read: its Private Use Area codes (the user-defined
// areas and 255 more) become U+E000-U+E864 and are written back to the same bytes.
// Invalid input bytes never fail: they become U+FFFD (to UTF-8) or '?' (to GBK).
std::string GbkToUtf8(const std::string &gbk);
std::string Utf8ToGbk(const std::string &utf8);
// Well-formed UTF-8: shortest forms, no surrogates, nothing past U+10FFFF.
bool KvIsUtf8(const std::string &text);
// UTF-8 bytes of one code point.
std::string KvUtf8Of(std::uint32_t cp);
// UTF-8 of Latin-1 (code page 1252 read as ISO 8859-1) text.
std::string KvLatin1ToUtf8(const std::string &latin1);

// ---------------------------------------------------------------- result texts
// printf for every result text (reports, messages, drawing labels). Numbers
// (%f %e %g) are rounded on their decimal text, exact halves away from zero as
// engineers read tables: 65.25 at "%.1f" is "65.3" (the C library's "65.2"),
// -0.125 at "%.2f" is "-0.13", 2.5 at "%.0f" is "3". The decimal text of a
// value is the shortest one that reads back as the same number: as a float
// when the value is exactly one (the calculations mostly work in float; 0.15f
// reads "0.15", so "%.1f" gives "0.2"), else as a double (0.15 reads "0.15"
// although its binary value lies just below; 0.1 + 0.2 reads
// "0.30000000000000004"); places beyond that text are zeros, never the binary
// value's noise. A value that rounds to zero is written without its minus
// ("0.00" for -0.001 at "%.2f", where printf writes "-0.00"). "%s" pads and cuts by display columns
// as the GBK form counts them (a Chinese character two). Other conversions as printf, always with a
// decimal point whatever the user's locale.
std::string KvFormat(const char *format, ...) __attribute__((format(printf, 1, 2)));
std::string KvVFormat(const char *format, va_list ap);
// KvFormat written to a file; the number of bytes written, -1 on failure.
int KvFprintf(FILE *fp, const char *format, ...) __attribute__((format(printf, 2, 3)));
// Display columns of a text as its GBK form counts them.
int KvTextColumns(const std::string &utf8);
// A number as plain decimals, without an exponent: the shortest digits that
// read back as the same value, as a float when the value is exactly one
// ("1000000.5", "12345678", "0.001" and "179.999" for those floats, "0.0000001",
// "-5", "nan"). For limits and values read, quoted in messages.
std::string KvPlainNumber(double v);

// ---------------------------------------------------------------- messages
// Codes: 301 fatal, 201 data error / end notice, 210 member design, 101 singular
// system (these four set JS_ERROR_CODE); 0 plain line, 1 progress, 6 notice;
// -1111 before a calculation's output, -8899 refresh, -9999 after an iteration loop.
void tell_error(int code, const char *text);
void tell_error1(int code, const char *format, ...);

// Receiver of every message; the message window installs one, tests a recorder.
using KvMessageSink = std::function<void(int code, const std::string &text)>;
KvMessageSink SetMessageSink(KvMessageSink sink); // returns the previous sink

// ---------------------------------------------------------------- files
// The folder's keeping (folderkit.h: the walk, names, writes by kind, removal) in text: KvFopen
// modes are those of fopen ("r", "rt", "w", "wt", "wb", "r+", "a", ...). Text mode (no 'b'): the
// file is GBK on disk and UTF-8 in the stream; CR LF is read as LF; lines are written with LF.
// Binary mode ('b'): bytes unchanged. The stream is held in memory (seek and tell work as usual).
// Every mode that writes goes to a temporary file beside the target, which replaces the target
// only when fclose succeeds; a failed write or close leaves the old file intact and makes fclose
// return EOF. A mode that cannot write (directory missing or not writable, target a directory or
// read-only) fails already at the open. A writing stream still open at exit is closed (saved)
// then. Writing through a symbolic link replaces the file it points to.
FILE *KvFopen(const std::string &path, const char *mode);
bool KvReadTextFile(const std::string &path, std::string &utf8);
bool KvWriteTextFile(const std::string &path, const std::string &utf8); // atomic
// With the kind named (folderkit/write_kind.h, folderkit/read_kind.h); the same streams and rules.
FILE *KvFopen(const std::string &path, const char *mode, KvWriteKind kind);
bool KvWriteTextFile(const std::string &path, const std::string &utf8, KvWriteKind kind);
FILE *open_file(const char *name, const char *mode, KvWriteKind kind);
FILE *open_file_no_comment(const char *name, const char *mode, KvWriteKind kind);
bool KvReadTextFile(const std::string &path, std::string &utf8, KvReadKind kind);
FILE *KvFopen(const std::string &path, const char *mode, KvReadKind kind);

// A bare name lies in G_strWorkPath; a path is used as given.
// Both count a successful open in JS_OpenFileNum (the caller decrements it after
// fclose). open_file reports a failure with tell_error 301 (which stops the run);
// open_file_no_comment fails silently.
FILE *open_file(const char *name, const char *mode);
FILE *open_file_no_comment(const char *name, const char *mode);

// A scratch file of a run that could not be written or closed, told by name
// (tell_error 301, which stops the run): "<what> <name> 不能写入 !", then the
// file in full and why (a full disk...).
void KvTellScratchNotWritten(const char *what, const char *name);

// Per-user settings directory: $KV_WINDIR if set, else $XDG_CONFIG_HOME/KV/
// ($HOME/.config/KV/ when XDG_CONFIG_HOME is not an absolute path). Ends in '/'.
std::string KvSettingsDir();
// "ExOut.ini", through which the main program and its companion programs
// exchange values: in KvSettingsDir(), so that a read-only installation works.
// The directory is created when missing.
std::string KvExchangeFilePath();

// ---------------------------------------------------------------- data lines
// Reads the next line that is not a comment (first non-blank characters "//")
// into buf and returns buf, or nullptr at the end of the file. The line keeps
// one line end "\n" (CR LF is read as LF; a last line without one gets it). A
// line longer than size - 2 bytes is cut there (at a UTF-8 character boundary)
// and the rest of it is skipped; buf never overflows. Note that the buffer holds
// UTF-8: a line of Chinese text takes up to 1.5 times its GBK length.
char *fgets_skip_comment(char *buf, int size, FILE *fp);
// The same, adding to *lineNo the number of lines of the file it went through
// (comment lines included), so that a reader can say on which line it is.
char *fgets_skip_comment(char *buf, int size, FILE *fp, int *lineNo);

// Scans a comma-separated line. Each conversion of the format takes one field:
// %d (int*), %ld (long*), %f (float*), %lf (double*), %s (char*: the whole
// field up to the next comma or the line end, without the line end), %* (with
// or without a letter: skips a field). Everything else in the format (commas,
// blanks, "\n") is ignored. Scanning stops at the first field that is missing
// or does not convert completely (numbers in the C locale, finite); the targets
// of the fields not converted keep their values. Returns the number of fields
// stored. %s copies at most its width ("%59s") or else kVsscanfStringMax bytes,
// cut at a UTF-8 character boundary, plus the terminating zero.
// Reads one whole line (without its line end; CR LF as LF), keeping at most
// maxBytes of it and skipping the rest; false at the end of the file.
bool KvReadRawLine(FILE *fp, std::string &line, size_t maxBytes = 4096);

struct JSVsscanf {
    static constexpr int kVsscanfStringMax = 99;
    static int vsscanf(const char *line, const char *format, ...);
};

// Reads the next unit of a blank-separated text (such as the span list
// "6.0 5.2*2 3.0"): blanks and tabs before it are skipped, the unit runs to the
// next blank or the end. Starts at *pos and leaves *pos behind the unit. Copies
// at most unitSize - 1 bytes (a longer unit is cut, its rest skipped).
// Returns 1 when a unit was read, 0 at the end of the text.
int read_one_unit_from_string(const char *text, int *pos, char *unit, int unitSize);

// ---------------------------------------------------------------- record base
// Base of every item record. A tagged record file is: the tag line, the
// record's own value lines, then the common block written by SaveData(FILE*):
//     ##Name,<item name>
//     ##ChaXun,<label>,<DXF file name>,<RTF file name>     (one per result)
//     ##End
// Byte limits hold for the GBK form: item name kMaxNameBytes, label
// kMaxLabelBytes, file names kMaxFileNameBytes; longer texts are cut at a
// character boundary, commas in them become '_' (they would split the line),
// line ends become blanks. At most kMaxResults results are kept.
struct CJsResultItem {
    std::string label; // what the result selector lists
    std::string dxf;   // drawing file name (bare, in the work directory)
    std::string rtf;   // report file name
};

class CJsBaseData {
  public:
    static constexpr int kMaxResults = 50;
    static constexpr int kMaxNameBytes = 200;
    static constexpr int kMaxLabelBytes = 99;
    static constexpr int kMaxFileNameBytes = 59;
    static constexpr int kTagLineBytes = 290; // the tag is looked for in this much of line 1

    CJsBaseData() = default;
    virtual ~CJsBaseData() = default;

    // The three record operations every item record overrides (an override
    // hides the FILE* forms: add `using CJsBaseData::LoadData;` and
    // `using CJsBaseData::SaveData;`, or call them qualified). The defaults
    // read and write a file holding the common block only. LoadData and
    // SaveData return nonzero on success; a failed save leaves the old file.
    virtual int LoadData(const char *path);
    virtual int SaveData(const char *path);
    virtual int SetFileName(const std::string &base); // file base; records rebuild their results
    // A record of this one's class for reading a file into, so that the file's
    // values can be compared with this record's by what the two save: a copy
    // of this record where the class can be copied (state the file does not
    // hold stays equal), else a new one. Null here: a class without it is
    // compared by its file's bytes.
    virtual std::unique_ptr<CJsBaseData> NewForReading() const { return nullptr; }

    // The common block at the current position of an open record file.
    // LoadData(FILE*) reads "##" lines up to "##End" (or up to the first line
    // that is not a "##" line, which is left unread); returns 1, or 0 for a null
    // file or when no "##Name" line was found (then the name is unchanged).
    int SaveData(FILE *fp);
    int LoadData(FILE *fp);
    // The same block in a whole record's text (UTF-8), from its first line that
    // begins with "##": how a reader that is not the record's own (the opening's
    // clearing of a killed run) reads a record's name and result list.
    int LoadCommonBlock(const std::string &text);

    // Every record's SaveData(path) that fails says so with the file name
    // (tell_error 6) through this; returns 0.
    static int ReportSaveFailure(const char *path);

    // File base := the last component of path without its extension; then the
    // virtual SetFileName with it. A bare base passes unchanged.
    int SetFileName_(const std::string &path);

    int GetResultCount() const { return m_nResultNum; }
    std::string GetLabel(int i) const;
    std::string GetDxfFileName(int i) const; // "" when i is out of range
    std::string GetRtfFileName(int i) const;
    void ClearResults() { m_nResultNum = 0; }
    int AddResult(const std::string &label, const std::string &dxf,
                  const std::string &rtf); // index, or -1 when full
    // Deletes every book and drawing the result list names (in G_strWorkPath),
    // so that no earlier run's file passes for the next run's.
    void RemoveResultFiles() const;

    // Tag line. SetBiaoShi writes tag and a line end. CheckBiaoShi reads the
    // next line and returns 1 when it holds the tag. CheckMultiBiaoShi reads
    // the next line and returns the 1-based index of the tag of "T1;T2;..."
    // that it holds (the whole line equal to a tag first, else the longest tag
    // found in it), 0 when none, -1 for a null file or no line; pass -1 as
    // line (the line right after the open). Reporting a wrong tag ("文件类型不匹配 !")
    // is the caller's.
    static int SetBiaoShi(FILE *fp, const char *tag);
    static int CheckBiaoShi(FILE *fp, const char *tag);
    static int CheckMultiBiaoShi(FILE *fp, const char *tags, int line = -1);

    std::string m_strName;     // display name of the item ("##Name")
    std::string m_strFileName; // file base, e.g. "&KV_0001"

  protected:
    int m_nResultNum = 0;
    CJsResultItem m_Results[kMaxResults];
};

// Reading the value lines of a record file. Every record reader reads through
// one of these and range-checks each enumeration and count where it reads it:
// the first value out of range (or a line that is not there) is kept as the
// failure, with the file, the line number and the value, and every later check
// fails too. A record reads into a copy and takes it only when Ok(); otherwise
// it returns Refuse(), which reports the failure (tell_error 6) and gives 0,
// so a refused file leaves the record as it was.
class CJsRecordReader {
  public:
    static constexpr int kLineBytes = 290 * 3 / 2 + 2; // a 290-byte GBK line as UTF-8

    // linesRead: lines of the file already read (1 after the tag line).
    CJsRecordReader(FILE *fp, const std::string &path, int linesRead = 1);

    // The next value line (comments skipped, line end kept), "" at the end of
    // the file; Line() is then its number.
    const char *Next();
    // After lines were read past the reader (a part record reading its own
    // lines): Line() := the number of the last line read, from the position.
    void SyncLine();
    // Next() must hold `fields` fields of the format; a missing or short line
    // is a failure, and a field that does not convert is named by its place.
    template <typename... T> bool ScanAll(int fields, const char *format, T *...targets) {
        const char *line = Next();
        if (!m_error.empty())
            return false;
        return Whole(line, fields, JSVsscanf::vsscanf(line, format, targets...));
    }

    // lo <= value <= hi, else a failure naming `what` and the value.
    bool Range(const char *what, int value, int lo, int hi);
    bool Range(const char *what, float value, float lo, float hi); // NaN fails
    // Grade codes of every record: rebar grade numbers 1..kMaxRebarGrade (the
    // 2010 code has the most), concrete grades as C-numbers.
    static constexpr int kMaxRebarGrade = 8;
    static constexpr int kMinConcreteGrade = 10, kMaxConcreteGrade = 100;
    bool RebarGrade(const char *what, int grade) { return Range(what, grade, 1, kMaxRebarGrade); }
    bool ConcreteGrade(const char *what, int grade) {
        return Range(what, grade, kMinConcreteGrade, kMaxConcreteGrade);
    }
    // Fails with `what` and the raw text of the current line.
    void Fail(const char *what, const std::string &raw = std::string());

    bool Ok() const { return m_error.empty(); }
    const std::string &Error() const { return m_error; }
    int Line() const { return m_line; }
    FILE *File() const { return m_fp; }
    int Refuse() const; // reports Error() with tell_error 6; returns 0

  private:
    // The line with `stored` of `fields` fields scanned is whole (KvCheckRecordFields).
    bool Whole(const char *line, int fields, int stored);
    bool Within(bool inRange, const char *what, const std::string &value, const std::string &lo,
                const std::string &hi);

    FILE *m_fp;
    std::string m_path;
    int m_line;
    char m_buf[kLineBytes];
    std::string m_error;
};

// Text cut to at most maxBytes in its GBK form, at a character boundary.
std::string KvCutGbkBytes(const std::string &utf8, int maxBytes);

// ---------------------------------------------------------------- report script items
// A script item is a command between the two markers inside a plain-text
// report; the report view expands it. The command is at most
// kScriptCommandMaxBytes in its GBK form.
inline constexpr const char *kScriptBegin = "%%%[VornkaiScript%%%";
inline constexpr const char *kScriptEnd = "%%%VornkaiScript]%%%";
inline constexpr int kScriptCommandMaxBytes = 999;
inline constexpr int kScriptStyleFieldWidth =
    21; // "%d,%f" of colour and height factor, blank-padded

// Writes "\n" + begin marker + command + end marker + "\n"; the command is
// formatted like printf (e.g. VornkaiScript(fp, "InsertDxf=%s", name)). A
// command longer than the limit is cut at a character boundary.
void VornkaiScript(FILE *fp, const char *format, ...);

// Writes the text as coloured, scaled text: begin marker, "TextStyle=", the
// 21-character style field (colour as a COLORREF 0x00BBGGRR in decimal, the
// height factor), the text, end marker; nothing around it. So an item is
// exactly 71 characters longer than its text. A text too long for one item is
// written as several items of the same style.
void VornkaiScript_Text(FILE *fp, const char *text, int color, float factor);

// ---------------------------------------------------------------- numerics
// Piecewise-linear interpolation through the n points (xs[i], ys[i]); xs
// ascending or descending. Outside the range the end value is held (tables of
// the codes are not extrapolated). n <= 0 or null arrays give 0; a segment of
// zero width gives its first value.
float liner_inter(const float *xs, const float *ys, int n, float x);
double liner_inter(const double *xs, const double *ys, int n, double x);

// Gauss-Jordan elimination with full pivoting. a: n x n row-major, replaced by
// its inverse; b: n x m row-major right-hand sides, replaced by the solutions.
// Returns 1; a singular matrix is reported with tell_error 101 and returns 0
// with a and b unchanged.
int gaussj(float *a, int n, float *b, int m);
int gaussj(double *a, int n, double *b, int m);

// c (n x l) = a (n x m) * b (m x l), all row-major; c may be a or b.
void mut_matrix(const float *a, const float *b, float *c, int n, int m, int l);
void mut_matrix(const double *a, const double *b, double *c, int n, int m, int l);

// ---------------------------------------------------------------- plane geometry
// Angles in radians. Arcs run counter-clockwise from their start angle a0 to
// their end angle a1 (a span of 2*pi or more is the whole circle). tol is a
// length: a point within tol of a segment's end or an arc's end counts as on it,
// circles or a circle and a line closer than tol to touching meet in one point.
// Intersections return the number of points (0, 1, 2) in px[], py[].
float get_dist(float x1, float y1, float x2, float y2);
float area_poli(const float *x, const float *y, int n); // area of the closed polygon (>= 0)
double area_poli(const double *x, const double *y, int n);
float zhouchang_poli(const float *x, const float *y, int n); // perimeter of the closed polygon
double zhouchang_poli(const double *x, const double *y, int n);
// Intersection of the lines a1*y = k1*x + c1 and a2*y = k2*x + c2 (a = 1: y = k*x + c;
// a = 0: the vertical line k*x + c = 0). Returns 1, or 0 for parallel lines.
int line_func_inter(float a1, float k1, float c1, float a2, float k2, float c2, float *x, float *y);
int line_func_inter(double a1, double k1, double c1, double a2, double k2, double c2, double *x,
                    double *y);

float JH_GetAngle(float x1, float y1, float x2,
                  float y2); // direction of point 2 seen from point 1, [0, 2*pi)
inline float get_line_angle(float x1, float y1, float x2, float y2) {
    return JH_GetAngle(x1, y1, x2, y2);
}
float JH_GetDist(float x1, float y1, float x2, float y2);
float JH_Set2PI(float angle); // brought into [0, 2*pi)
// Foot of the perpendicular from (px, py) on the line through points 1 and 2;
// 0 when the two points coincide (the foot is then point 1).
int JH_GetCuiZu_PointToLine(float px, float py, float x1, float y1, float x2, float y2, float *fx,
                            float *fy);
// Lines through (x1, y1)-(x2, y2) and (x3, y3)-(x4, y4), unbounded: 0 when parallel.
int JH_GetInterPoint_Line(float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                          float y4, float *px, float *py, float tol);
// The same for the two segments: the point must lie on both.
int JH_GetInterPoint_LineSection(float x1, float y1, float x2, float y2, float x3, float y3,
                                 float x4, float y4, float *px, float *py, float tol);
// Two circles: the first point lies left of the line from centre 1 to centre 2.
int JH_GetInterPoint_Circle_Circle(float cx1, float cy1, float r1, float cx2, float cy2, float r2,
                                   float px[2], float py[2], float tol);
// A circle and a segment: points in order from (x1, y1) to (x2, y2).
int JH_GetInterPoint_Circle_LineSection(float cx, float cy, float r, float x1, float y1, float x2,
                                        float y2, float px[2], float py[2], float tol);
int JH_GetInterPoint_LineSection_Arc(float x1, float y1, float x2, float y2, float cx, float cy,
                                     float r, float a0, float a1, float px[2], float py[2],
                                     float tol);
int JH_GetInterPoint_Arc_Arc(float cx1, float cy1, float r1, float a10, float a11, float cx2,
                             float cy2, float r2, float a20, float a21, float px[2], float py[2],
                             float tol);

// The underscore names are the same operations.
inline float _JH_GetAngle(float x1, float y1, float x2, float y2) {
    return JH_GetAngle(x1, y1, x2, y2);
}
inline float _JH_GetDistance(float x1, float y1, float x2, float y2) {
    return JH_GetDist(x1, y1, x2, y2);
}
inline float _JH_Set2PI(float angle) {
    return JH_Set2PI(angle);
}
inline int _JH_GetInterPoint_LineSection(float x1, float y1, float x2, float y2, float x3, float y3,
                                         float x4, float y4, float *px, float *py, float tol) {
    return JH_GetInterPoint_LineSection(x1, y1, x2, y2, x3, y3, x4, y4, px, py, tol);
}
inline int _JH_GetInterPoint_Circle_Circle(float cx1, float cy1, float r1, float cx2, float cy2,
                                           float r2, float px[2], float py[2], float tol) {
    return JH_GetInterPoint_Circle_Circle(cx1, cy1, r1, cx2, cy2, r2, px, py, tol);
}
inline int _JH_GetInterPoint_Circle_LineSection(float cx, float cy, float r, float x1, float y1,
                                                float x2, float y2, float px[2], float py[2],
                                                float tol) {
    return JH_GetInterPoint_Circle_LineSection(cx, cy, r, x1, y1, x2, y2, px, py, tol);
}
inline int _JH_GetInterPoint_LineSection_Arc(float x1, float y1, float x2, float y2, float cx,
                                             float cy, float r, float a0, float a1, float px[2],
                                             float py[2], float tol) {
    return JH_GetInterPoint_LineSection_Arc(x1, y1, x2, y2, cx, cy, r, a0, a1, px, py, tol);
}
inline int _JH_GetInterPoint_Arc_Arc(float cx1, float cy1, float r1, float a10, float a11,
                                     float cx2, float cy2, float r2, float a20, float a21,
                                     float px[2], float py[2], float tol) {
    return JH_GetInterPoint_Arc_Arc(cx1, cy1, r1, a10, a11, cx2, cy2, r2, a20, a21, px, py, tol);
}

// ---------------------------------------------------------------- shape fonts
// The two SHX fonts of the drawing code (text and Chinese), kept as paths.
class CShx {
  public:
    void SetTxtFont(const std::string &dir, const std::string &name) { m_txtFont = dir + name; }
    void SetHzFont(const std::string &dir, const std::string &name) { m_hzFont = dir + name; }
    const std::string &TxtFont() const { return m_txtFont; }
    const std::string &HzFont() const { return m_hzFont; }

  private:
    std::string m_txtFont, m_hzFont;
};
extern CShx G_ShapeFont;

// ---------------------------------------------------------------- C locale
// While alive, this thread formats and scans numbers in the C locale, whatever
// the user's locale (the Qt application takes the user's LC_NUMERIC): record
// files, reports and drawings always carry a decimal point.
class CNumericLocale {
  public:
    CNumericLocale();
    ~CNumericLocale();
    CNumericLocale(const CNumericLocale &) = delete;
    CNumericLocale &operator=(const CNumericLocale &) = delete;

  private:
    void *m_loc;
    void *m_old;
};

// ---------------------------------------------------------------- more parts
#include "corekit/dxf.h"
#include "corekit/module.h"
#include "corekit/rtf.h"
#include "corekit/table.h"
