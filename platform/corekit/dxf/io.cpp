// DXF files: R12 ASCII writer and a tolerant reader.
#include "corekit.h"
#include "folderkit/read_kind.h"
#include "folderkit/write_kind.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace {

// Reader limits: a damaged file must not make us allocate or loop without end.
constexpr std::size_t kMaxVertices = 1000000;  // per polyline
// Entity checks this before each record it handles. Passing the limit counts as damage, so the
// read returns 0 and does not quietly drop the rest.
constexpr std::size_t kMaxEntities = 20000000; // per drawing
// Counted over all tables of a file together. Entries past it are ignored without a message,
// unlike the other limits on tables and entities.
constexpr std::size_t kMaxTableEntries = 100000;
// Distinct layers, line types and text styles a file may bring in; real
// drawings use a few hundred. Names are looked up through a hash index, so a
// file naming a new layer on every entity cannot make reading quadratic.
constexpr std::size_t kMaxNames = 4096;

// ---------------------------------------------------------------- writing
class Out {
  public:
    void Reserve(std::size_t n) { s_.reserve(n); }
    // The whole value, inner NULs included: the reader ends a string at its
    // first NUL, so what it keeps is written back unchanged.
    void Code(int code, std::string_view value) {
        // Code 0 becomes "  0" and 62 becomes " 62"; a code of three or more digits gets no
        // padding.
        char buf[16]; // the group code right-aligned in three places, as R12 writers do
        auto r = std::to_chars(buf, buf + 8, code);
        const std::size_t len = static_cast<std::size_t>(r.ptr - buf);
        if (len < 3)
            s_.append(3 - len, ' ');
        s_.append(buf, len);
        s_ += "\r\n";
        s_ += value;
        s_ += "\r\n";
    }
    void Int(int code, int v) { Code(code, std::to_string(v)); }
    void Num(int code, double v) {
        // The longest fixed-point text of a float, about 50 characters for the tiniest values,
        // fits. Four bytes are held back from to_chars for the ".0" and the closing NUL added
        // below.
        char buf[80];
        if (!std::isfinite(static_cast<float>(v))) // no "inf" in a file (extents of a huge drawing)
            v = 0;
        // shortest fixed-point text that reads back to the same float, in the
        // C locale (no exponent: older CAD readers do not take one)
        auto r = std::to_chars(buf, buf + sizeof buf - 4, static_cast<float>(v),
                               std::chars_format::fixed);
        if (r.ec != std::errc())
            r.ptr = buf + std::snprintf(buf, 16, "0");
        *r.ptr = 0;
        // For example 420 is printed by to_chars as "420" and leaves here as "420.0", while 148.5
        // already has its point and stays as it is.
        if (!std::strchr(buf, '.')) // integral values keep one decimal ("0.0")
            std::strcat(buf, ".0");
        Code(code, buf);
    }
    const std::string &Text() const { return s_; }

  private:
    std::string s_;
};

// Layer and line type are used as table indices without a check, so an entity must hold valid
// ones. Line type 0 and colour 256 mean "as the layer" and are left out; Props starts from the
// same defaults, so leaving them out reads back unchanged.
void WriteLayerRef(Out &o, const DXF &d, const DxfEntity &e) {
    o.Code(8, d.Layers()[e.layer].name);
    if (e.ltype > 0)
        o.Code(6, d.LineTypes()[e.ltype].name);
    if (e.color != 256)
        o.Int(62, e.color);
}

// Opens a table and announces its entry count. The caller writes exactly that many entries and
// then closes the table with ENDTAB.
void TableHead(Out &o, const char *name, std::size_t n) {
    o.Code(0, "TABLE");
    o.Code(2, name);
    o.Int(70, static_cast<int>(n));
}

} // namespace

// Builds the whole file as UTF-8 text in memory; Write_MemDxf_To_File converts it to GBK. Sections
// go out in the order HEADER, TABLES, BLOCKS, ENTITIES, so layers, line types and styles are
// defined before an entity names them.
std::string DXF::ToDxfText() const {
    Out o;
    // Only a rough estimate to save regrowing the string; a drawing with long polylines simply
    // grows past it.
    o.Reserve(4096 + m_ents.size() * 120);
    CFRect ext;
    const bool any = GetFRect(&ext) != 0;
    // At least 1 in each direction: a single horizontal line has no height, and without the floor
    // the view height would be 0 and w / h below would divide by zero. An empty drawing gets a 420
    // by 297 area with its centre at 210, 148.5.
    const double w = any ? std::max(ext.Width(), 1.0f) : 420.0;
    const double h = any ? std::max(ext.Height(), 1.0f) : 297.0;
    const double cx = any ? (ext.left + ext.right) / 2.0 : 210.0;
    const double cy = any ? (ext.top + ext.bottom) / 2.0 : 148.5;

    o.Code(0, "SECTION");
    o.Code(2, "HEADER");
    o.Code(9, "$ACADVER");
    o.Code(1, "AC1009");
    o.Code(9, "$DWGCODEPAGE");
    // Must agree with the GBK conversion in Write_MemDxf_To_File. ReadDxfBytes also looks at this
    // value, and since it is not ANSI_1252 it decodes the file as GBK.
    o.Code(3, "ANSI_936");
    o.Code(9, "$INSBASE");
    o.Num(10, 0);
    o.Num(20, 0);
    o.Num(30, 0);
    o.Code(9, "$EXTMIN");
    // The rectangle's top goes to the minimum and its bottom to the maximum, so top is taken as
    // the smaller y.
    o.Num(10, any ? ext.left : 0);
    o.Num(20, any ? ext.top : 0);
    o.Num(30, 0);
    o.Code(9, "$EXTMAX");
    o.Num(10, any ? ext.right : 420);
    o.Num(20, any ? ext.bottom : 297);
    o.Num(30, 0);
    o.Code(9, "$LIMMIN");
    o.Num(10, any ? ext.left : 0);
    o.Num(20, any ? ext.top : 0);
    o.Code(9, "$LIMMAX");
    o.Num(10, any ? ext.right : 420);
    o.Num(20, any ? ext.bottom : 297);
    o.Code(9, "$LTSCALE");
    o.Num(40, 1);
    o.Code(9, "$CLAYER");
    o.Code(8, "0");
    o.Code(9, "$TEXTSTYLE");
    o.Code(7, "STANDARD");
    o.Code(0, "ENDSEC");

    o.Code(0, "SECTION");
    o.Code(2, "TABLES");
    TableHead(o, "VPORT", 1);
    o.Code(0, "VPORT");
    o.Code(2, "*ACTIVE");
    o.Int(70, 0);
    o.Num(10, 0);
    o.Num(20, 0);
    o.Num(11, 1);
    o.Num(21, 1);
    o.Num(12, cx);
    o.Num(22, cy);
    o.Num(13, 0);
    o.Num(23, 0);
    o.Num(14, 1);
    o.Num(24, 1);
    o.Num(15, 0);
    o.Num(25, 0);
    o.Num(16, 0);
    o.Num(26, 0);
    o.Num(36, 1);
    o.Num(17, 0);
    o.Num(27, 0);
    o.Num(37, 0);
    // The view is a tenth higher than the drawing, which leaves a margin: 297 gives 326.7. The
    // ratio after it is width to height, about 1.41 for 420 by 297, and is held between 0.1 and 10
    // so a long thin drawing still gets a usable window.
    o.Num(40, h * 1.1);
    o.Num(41, std::clamp(w / h, 0.1, 10.0));
    o.Num(42, 50);
    o.Num(43, 0);
    o.Num(44, 0);
    o.Num(50, 0);
    o.Num(51, 0);
    o.Int(71, 0);
    o.Int(72, 100);
    o.Int(73, 1);
    o.Int(74, 3);
    o.Int(75, 0);
    o.Int(76, 0);
    o.Int(77, 0);
    o.Int(78, 0);
    o.Code(0, "ENDTAB");

    // The count leaves out entry 0, so the table must hold at least that entry; on an empty vector
    // the unsigned subtraction would wrap around.
    TableHead(o, "LTYPE", m_ltypes.size() - 1);
    for (std::size_t i = 1; i < m_ltypes.size(); ++i) { // [0] BYLAYER is no table entry
        const DxfLineType &lt = m_ltypes[i];
        o.Code(0, "LTYPE");
        o.Code(2, lt.name);
        o.Int(70, 0);
        o.Code(3, lt.description);
        o.Int(72, 65);
        o.Int(73, static_cast<int>(lt.pattern.size()));
        // Group 40 is the length of one full repeat. Gaps are negative in the pattern, so absolute
        // values are summed: 12, -3 gives 15. The number of elements (73) and this total come
        // before the elements themselves.
        double total = 0;
        for (float p : lt.pattern)
            total += std::fabs(p);
        o.Num(40, total);
        for (float p : lt.pattern)
            o.Num(49, p);
    }
    o.Code(0, "ENDTAB");

    TableHead(o, "LAYER", m_layers.size());
    for (const DxfLayer &l : m_layers) {
        o.Code(0, "LAYER");
        o.Code(2, l.name);
        o.Int(70, 0);
        o.Int(62, l.color);
        // A layer cannot take its line type from a layer, so index 0 is raised to 1, and an index
        // past the end falls back to the last entry. The clamp needs at least two line types, or
        // its upper bound would lie below its lower one.
        o.Code(6,
               m_ltypes[std::clamp<int>(l.ltype, 1, static_cast<int>(m_ltypes.size()) - 1)].name);
    }
    o.Code(0, "ENDTAB");

    TableHead(o, "STYLE", m_styles.size());
    for (const DxfStyle &s : m_styles) {
        o.Code(0, "STYLE");
        o.Code(2, s.name);
        o.Int(70, 0);
        o.Num(40, s.height);
        o.Num(41, s.widthFactor);
        o.Num(50, 0);
        o.Int(71, 0);
        o.Num(42, 2.5);
        o.Code(3, s.font);
        o.Code(4, s.bigFont);
    }
    o.Code(0, "ENDTAB");

    TableHead(o, "VIEW", 0);
    o.Code(0, "ENDTAB");
    TableHead(o, "UCS", 0);
    o.Code(0, "ENDTAB");
    TableHead(o, "APPID", 1);
    o.Code(0, "APPID");
    o.Code(2, "ACAD");
    o.Int(70, 0);
    o.Code(0, "ENDTAB");
    o.Code(0, "ENDSEC");

    o.Code(0, "SECTION");
    o.Code(2, "BLOCKS");
    o.Code(0, "ENDSEC");

    o.Code(0, "SECTION");
    o.Code(2, "ENTITIES");
    for (const DxfEntity &e : m_ents) {
        switch (e.kind) {
        case DxfKind::Line:
            o.Code(0, "LINE");
            WriteLayerRef(o, *this, e);
            o.Num(10, e.x1);
            o.Num(20, e.y1);
            o.Num(30, 0);
            o.Num(11, e.x2);
            o.Num(21, e.y2);
            o.Num(31, 0);
            break;
        case DxfKind::Circle:
        case DxfKind::Arc:
            o.Code(0, e.kind == DxfKind::Arc ? "ARC" : "CIRCLE");
            WriteLayerRef(o, *this, e);
            o.Num(10, e.x1);
            o.Num(20, e.y1);
            o.Num(30, 0);
            o.Num(40, e.r);
            // Angles are in degrees, start before end. A circle has none, though the two kinds
            // share the rest of the record.
            if (e.kind == DxfKind::Arc) {
                o.Num(50, e.a0);
                o.Num(51, e.a1);
            }
            break;
        case DxfKind::Text:
            o.Code(0, "TEXT");
            WriteLayerRef(o, *this, e);
            o.Num(10, e.x1);
            o.Num(20, e.y1);
            o.Num(30, 0);
            o.Num(40, e.height);
            o.Code(1, e.text);
            if (e.angle != 0)
                o.Num(50, e.angle);
            if (e.wfactor != 1)
                o.Num(41, e.wfactor);
            o.Code(7, m_styles[e.style].name);
            break;
        case DxfKind::Polyline:
            o.Code(0, "POLYLINE");
            WriteLayerRef(o, *this, e);
            // Tells a reader that VERTEX records follow, up to the SEQEND below. The point after
            // it is a placeholder at the origin; the real coordinates are in the vertices.
            o.Int(66, 1);
            o.Num(10, 0);
            o.Num(20, 0);
            o.Num(30, 0);
            o.Int(70, e.closed ? 1 : 0);
            for (const DxfVertex &v : e.verts) {
                o.Code(0, "VERTEX");
                WriteLayerRef(o, *this, e);
                o.Num(10, v.x);
                o.Num(20, v.y);
                o.Num(30, 0);
                // Zero widths and bulges can be left out because the POLYLINE record above states
                // no default widths, so a reader falls back to 0 for each of them.
                if (v.w0 != 0)
                    o.Num(40, v.w0);
                if (v.w1 != 0)
                    o.Num(41, v.w1);
                if (v.bulge != 0)
                    o.Num(42, v.bulge);
            }
            o.Code(0, "SEQEND");
            o.Code(8, m_layers[e.layer].name);
            break;
        }
    }
    o.Code(0, "ENDSEC");
    o.Code(0, "EOF");
    return o.Text();
}

namespace {
// The live drawing records, innermost last: each keeps the bytes written by normalised path.
std::mutex g_recordMutex;
// Used as a stack and touched only with g_recordMutex held. The values are the file's bytes after
// conversion to GBK, so they go through ReadDxfBytes just like bytes read from disk.
std::vector<std::map<std::string, std::string>> g_records;

// A successful write goes into the innermost record only and replaces earlier bytes of the same
// path there. After a failed write the path is removed from every record, since an outer one could
// otherwise still answer with bytes that no longer stand for the file. With no record open nothing
// is kept.
void Record(const std::string &path, std::string bytes, bool written) {
    std::lock_guard<std::mutex> lock(g_recordMutex);
    if (g_records.empty())
        return;
    const std::string key = KvNormalizePath(path);
    if (written)
        g_records.back()[key] = std::move(bytes);
    else // the file is not this write's: nothing of the name is the run's own now
        for (auto &r : g_records)
            r.erase(key);
}

// Searches from the innermost record outwards, so the bytes of an inner run hide those of an outer
// one for the same path. The bytes are copied out while the lock is held, because a record may be
// dropped as soon as it is released.
bool Recorded(const std::string &path, std::string &bytes) {
    std::lock_guard<std::mutex> lock(g_recordMutex);
    const std::string key = KvNormalizePath(path);
    for (auto r = g_records.rbegin(); r != g_records.rend(); ++r) {
        const auto hit = r->find(key);
        if (hit != r->end()) {
            bytes = hit->second;
            return true;
        }
    }
    return false;
}
} // namespace

// Opens a new innermost record; drawings written from now on are kept in it until the object is
// destroyed.
KvDrawingRecord::KvDrawingRecord() {
    std::lock_guard<std::mutex> lock(g_recordMutex);
    g_records.emplace_back();
}

// Removes the last record, whichever object put it there, so records must end in the reverse order
// of their start. The bytes are dropped, not handed to the outer record.
KvDrawingRecord::~KvDrawingRecord() {
    std::lock_guard<std::mutex> lock(g_recordMutex);
    g_records.pop_back();
}

// Returns 1 when the file was written and 0 otherwise, including for a null or empty path. The
// second argument is not used.
int DXF::Write_MemDxf_To_File(const char *path, int) const {
    if (!path || !*path)
        return 0;
    std::string bytes = Utf8ToGbk(ToDxfText());
    // a drawing of a run: replaced whole or not at all, not synced
    const bool ok = KvWriteBinaryFile(path, bytes, KvWriteKind::Book);
    // Comes after the write because it needs the result, and because the bytes are moved away
    // here. It is called on failure too, so that old bytes of this path are forgotten.
    Record(path, std::move(bytes), ok);
    return ok ? 1 : 0;
}

// ---------------------------------------------------------------- reading
namespace {

// One group of a DXF file: a line with a numeric code and a line with its value. The code tells
// how the value is to be read.
struct Pair {
    int code = 0;
    std::string value;
    int line = 0; // line number of the code
};

// Splits the text into pairs and counts lines. It keeps a reference to the text, not a copy, so
// the string must outlive the reader.
class Reader {
  public:
    explicit Reader(const std::string &text) : t_(text) {}

    // Next code/value pair; false at the end or on a damaged pair (bad()).
    bool Next(Pair &p) {
        if (pos_ >= t_.size())
            return false;
        std::string codeLine = Line();
        // A blank last line after the final pair is a normal end, not damage. A blank line where a
        // code is expected earlier in the file fails the number check below.
        if (pos_ >= t_.size() && Trim(codeLine).empty())
            return false;
        p.line = line_;
        const std::string c = Trim(codeLine);
        int code = 0;
        auto r = std::from_chars(c.data(), c.data() + c.size(), code);
        // The whole line must be one number, so "10x" is damage. Once code and value lines are out
        // of step all later pairs would be misread, so reading stops here instead of skipping
        // ahead.
        if (c.empty() || r.ec != std::errc() || r.ptr != c.data() + c.size()) {
            bad_ = true;
            badLine_ = line_;
            badText_ = codeLine;
            return false;
        }
        if (pos_ >= t_.size()) { // a code without its value: truncated
            bad_ = true;
            badLine_ = line_;
            badText_ = codeLine;
            return false;
        }
        p.code = code;
        p.value = Line();
        // Leading blanks of a string survive and trailing ones are dropped. Other values are left
        // as read, because ToNum and ToInt trim them themselves.
        if (code < 10 || (code >= 1000 && code <= 1009)) { // strings keep inner blanks
            const std::size_t nul = p.value.find('\0');    // a string ends at a NUL
            if (nul != std::string::npos)
                p.value.resize(nul);
            while (!p.value.empty() && p.value.back() == ' ')
                p.value.pop_back();
        }
        return true;
    }
    bool bad() const { return bad_; }
    int badLine() const { return badLine_; }
    const std::string &badText() const { return badText_; }
    // Lets the caller report a pair that is well formed but in the wrong place through the same
    // line and text as a damaged one.
    void SetBad(int line, const std::string &text) {
        bad_ = true;
        badLine_ = line;
        badText_ = text;
    }

    static std::string Trim(const std::string &s) {
        std::size_t b = 0, e = s.size();
        while (b < e && (s[b] == ' ' || s[b] == '\t'))
            ++b;
        while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t'))
            --e;
        return s.substr(b, e - b);
    }

  private:
    // Takes lines ending in LF or CRLF, and a last line without an ending. The counter is raised
    // once per line, so the first line is number 1.
    std::string Line() {
        const std::size_t end = t_.find('\n', pos_);
        std::size_t stop = end == std::string::npos ? t_.size() : end;
        std::string s = t_.substr(pos_, stop - pos_);
        if (!s.empty() && s.back() == '\r')
            s.pop_back();
        pos_ = end == std::string::npos ? t_.size() : end + 1;
        ++line_;
        return s;
    }
    const std::string &t_;
    std::size_t pos_ = 0;
    int line_ = 0;
    bool bad_ = false;
    int badLine_ = 0;
    std::string badText_;
};

// Strict and independent of the locale: the whole text must be one finite number, so "1,5" and
// "inf" fail. On failure v keeps its old value.
bool ToNum(const std::string &s, float &v) {
    const std::string t = Reader::Trim(s);
    const char *b = t.data();
    const char *e = t.data() + t.size();
    // from_chars takes a minus sign but not a plus sign, so "+2.5" needs the sign skipped first.
    if (b != e && *b == '+')
        ++b;
    float x = 0;
    auto r = std::from_chars(b, e, x);
    if (r.ec != std::errc() || r.ptr != e || !std::isfinite(x))
        return false;
    v = x;
    return true;
}

// Like ToNum but for whole numbers; "12.5" fails because of what is left after the 12.
bool ToInt(const std::string &s, int &v) {
    const std::string t = Reader::Trim(s);
    const char *b = t.data();
    const char *e = t.data() + t.size();
    if (b != e && *b == '+')
        ++b;
    long x = 0;
    auto r = std::from_chars(b, e, x);
    if (r.ec != std::errc() || r.ptr != e)
        return false;
    // The limits fit an int, and the result can also be negated without overflow, which CleanColor
    // relies on.
    v = static_cast<int>(std::clamp<long>(x, -1000000000L, 1000000000L));
    return true;
}

// "\U+XXXX" escapes of characters outside the code page, as UTF-8.
std::string DecodeUnicodeEscapes(const std::string &s) {
    // Most strings have no escape and are returned as they are, without the byte-by-byte copy.
    if (s.find("\\U+") == std::string::npos && s.find("\\u+") == std::string::npos)
        return s;
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        // An escape is exactly seven characters, and the length test keeps the four digits inside
        // the string. Anything that does not fit, such as bad digits or the value 0, is copied on
        // as plain text; refusing 0 keeps a NUL out of the result.
        if (s[i] == '\\' && i + 7 <= s.size() && (s[i + 1] == 'U' || s[i + 1] == 'u') &&
            s[i + 2] == '+') {
            unsigned cp = 0;
            auto r = std::from_chars(s.data() + i + 3, s.data() + i + 7, cp, 16);
            if (r.ec == std::errc() && r.ptr == s.data() + i + 7 && cp > 0) {
                // Four hex digits reach at most FFFF, so three UTF-8 bytes are enough. 00B0 takes
                // the two-byte branch and gives C2 B0; 2205 takes the last one and gives E2 88 85.
                if (cp < 0x80) {
                    out += static_cast<char>(cp);
                } else if (cp < 0x800) {
                    out += static_cast<char>(0xC0 | (cp >> 6));
                    out += static_cast<char>(0x80 | (cp & 0x3F));
                } else {
                    out += static_cast<char>(0xE0 | (cp >> 12));
                    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                    out += static_cast<char>(0x80 | (cp & 0x3F));
                }
                i += 7;
                continue;
            }
        }
        out += s[i++];
    }
    return out;
}

// The properties every entity and table entry has, gathered from its pairs.
struct Props {
    // The starting values are what a DXF file means by leaving a group out: layer "0", colour by
    // layer, width factor 1. The has... flags separate a value that was given from its default
    // where the two are treated differently.
    std::string layer = "0", ltype, style, text, name, font, bigFont, desc;
    int color = 256, flags = 0, hjust = 0, vjust = 0;
    bool hasAlign = false;
    float x[4] = {0, 0, 0, 0}, y[4] = {0, 0, 0, 0};
    float r = 0, a0 = 0, a1 = 0, height = 0, angle = 0, wfactor = 1, bulge = 0;
    float w0 = 0, w1 = 0, constWidth = 0;
    bool hasW0 = false, hasW1 = false;
    std::vector<float> pattern;
    std::vector<DxfVertex> lw; // LWPOLYLINE vertices
    bool bad = false;          // a numeric value that did not convert
    bool isLw = false;         // LWPOLYLINE: 10/20/40/41/42 are per vertex
};

// Files one pair under each meaning its code can have, without looking at the entity kind: 40 is a
// radius, a text height and a start width at once. The method that stores the entity picks the
// field that applies. A number that does not convert sets bad, and Flush then rejects the whole
// record.
void TakePair(Props &p, const Pair &q) {
    float f = 0;
    int n = 0;
    switch (q.code) {
    case 1:
        p.text = q.value;
        break;
    case 2:
        p.name = Reader::Trim(q.value);
        break;
    case 3:
        // The same code holds a style's font file and a line type's description; Style and
        // LineType each take their own.
        p.font = q.value;
        p.desc = q.value;
        break;
    case 4:
        p.bigFont = q.value;
        break;
    case 6:
        p.ltype = Reader::Trim(q.value);
        break;
    case 7:
        p.style = Reader::Trim(q.value);
        break;
    case 8:
        p.layer = Reader::Trim(q.value);
        break;
    case 10:
    case 11:
    case 12:
    case 13:
        if (!ToNum(q.value, f)) {
            p.bad = true;
            break;
        }
        p.x[q.code - 10] = f;
        if (q.code == 11)
            p.hasAlign = true;
        // In an LWPOLYLINE each 10 starts a new vertex, and the 20, 40, 41 and 42 after it fill in
        // that last vertex. Its widths start from the constant width (43), which therefore counts
        // only if it came earlier. The list may grow to one past the limit, so that Entity can
        // tell an oversized polyline from a full one and drop it.
        if (q.code == 10 && p.isLw && p.lw.size() <= kMaxVertices)
            p.lw.push_back(DxfVertex{f, 0, p.constWidth, p.constWidth, 0});
        break;
    case 20:
    case 21:
    case 22:
    case 23:
        if (!ToNum(q.value, f)) {
            p.bad = true;
            break;
        }
        p.y[q.code - 20] = f;
        // The list is filled for an LWPOLYLINE only, so a non-empty list is enough to know that
        // the value belongs to a vertex.
        if (q.code == 20 && !p.lw.empty())
            p.lw.back().y = f;
        break;
    case 40:
        if (!ToNum(q.value, f)) {
            p.bad = true;
            break;
        }
        p.r = f;
        p.height = f;
        p.w0 = f;
        p.hasW0 = true;
        if (!p.lw.empty())
            p.lw.back().w0 = f;
        break;
    case 41:
        if (!ToNum(q.value, f)) {
            p.bad = true;
            break;
        }
        p.wfactor = f;
        p.w1 = f;
        p.hasW1 = true;
        if (!p.lw.empty())
            p.lw.back().w1 = f;
        break;
    case 42:
        if (!ToNum(q.value, f)) {
            p.bad = true;
            break;
        }
        p.bulge = f;
        if (!p.lw.empty())
            p.lw.back().bulge = f;
        break;
    case 43:
        if (ToNum(q.value, f))
            p.constWidth = f;
        else
            p.bad = true;
        break;
    case 49:
        if (ToNum(q.value, f)) {
            // Further elements are ignored without marking the line type as bad.
            if (p.pattern.size() < 64)
                p.pattern.push_back(f);
        } else
            p.bad = true;
        break;
    case 50:
        if (ToNum(q.value, f)) {
            p.a0 = f;
            p.angle = f;
        } else
            p.bad = true;
        break;
    case 51:
        if (ToNum(q.value, f))
            p.a1 = f;
        else
            p.bad = true;
        break;
    case 62:
        if (ToInt(q.value, n))
            p.color = n;
        else
            p.bad = true;
        break;
    case 70:
        if (ToInt(q.value, n))
            p.flags = n;
        else
            p.bad = true;
        break;
    case 72:
        if (ToInt(q.value, n))
            p.hjust = n;
        else
            p.bad = true;
        break;
    case 73:
        if (ToInt(q.value, n))
            p.vjust = n;
        else
            p.bad = true;
        break;
    default:
        break;
    }
}

// Brings a colour into 0 to 256, where 256 is "as the layer": -7 gives 7 and 300 gives 256.
int CleanColor(int c) {
    if (c < 0) // a layer turned off keeps its colour, negated
        c = -c;
    return c > 256 ? 256 : c;
}

} // namespace

// Reads DXF text into a drawing pair by pair. An entity or table entry
// gathers its pairs until the next 0 pair, then is stored by its kind.
class DXF::TextReader {
  public:
    // The text is only referenced by the inner reader, so it must live until Read has returned.
    TextReader(DXF &d, const std::string &utf8) : d_(d), rd_(utf8) {}
    // 1 when read whole; 0 with a message (code 0) when damaged or cut short.
    int Read(const char *nameForMessages);

  private:
    bool BeginSection(Pair &p);
    void Begin(const std::string &kind, int line);
    void Flush();
    // table entries
    void Layer(const Props &q);
    void LineType(const Props &q);
    void Style(const Props &q);
    // entities
    void Entity(const std::string &k, const Props &q);
    void Vertex(const Props &q);
    void Text(DxfEntity e, const Props &q);
    void Polyline(const DxfEntity &e, const Props &q);
    void FinishPolyline();

    // Index of name in a table of `rows` entries: indexed before, else made by `make`.
    int IndexOf(std::unordered_map<std::string, int> &idx, std::size_t rows,
                const std::string &name, int (DXF::*make)(const char *));
    // Entities without a usable layer name go to layer "0". The lookups here and below add an
    // unknown name to the drawing's table, and give -1 once the table is full.
    int LayerOf(const std::string &name) {
        return IndexOf(layerIdx_, d_.m_layers.size(), name.empty() ? std::string("0") : name,
                       &DXF::LayerIndex);
    }
    int LineTypeOf(const std::string &name) {
        return IndexOf(ltypeIdx_, d_.m_ltypes.size(), name, &DXF::LineTypeIndex);
    }
    int StyleOf(const std::string &name) {
        return IndexOf(styleIdx_, d_.m_styles.size(), name, &DXF::StyleIndex);
    }
    // The -1 tells callers there is no entry. Entity and Text then use entry 0 so that reading can
    // go on, while the damage noted here makes Read return 0 at the end.
    int TooMany() {
        Damage("图层、线型或字型太多");
        return -1;
    }
    // Reading goes on after damage of this kind, so the drawing may still fill up although the
    // result will be 0.
    void Damage(const std::string &text) { // the first damage is the one reported
        if (damage_.empty())
            damage_ = text;
    }
    static std::string Upper(std::string s) {
        // Without the cast, a byte of a multi-byte character could reach toupper as a negative
        // number, which is undefined.
        for (char &c : s)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    }

    DXF &d_;
    Reader rd_;
    // Empty between sections; Flush uses it to decide whether a record is a table entry, an entity
    // or neither.
    std::string section_;
    bool ended_ = false;
    int tableEntries_ = 0;
    std::string damage_;
    // Entity or entry in progress: kind name, its pairs, the line of its 0 pair.
    std::string kind_;
    Props props_;
    int kindLine_ = 0;
    // Polyline in progress (POLYLINE ... VERTEX ... SEQEND).
    bool inPolyline_ = false;
    // While it is open, x2 and y2 hold the default start and end width for vertices that state
    // none.
    DxfEntity poly_;
    // Table indices by upper-case name as read. Every entry the reader makes is
    // indexed here, so a name not found is new; past kMaxNames it gets -1.
    std::unordered_map<std::string, int> layerIdx_{{"0", 0}};
    // The indices given here are rows the drawing must already have when reading starts, which is
    // why ReadDxfText resets it first. BYBLOCK shares row 0 and is treated as BYLAYER.
    std::unordered_map<std::string, int> ltypeIdx_{
        {"BYLAYER", 0}, {"BYBLOCK", 0}, {"CONTINUOUS", 1}};
    std::unordered_map<std::string, int> styleIdx_{{"STANDARD", 0}};
};

// Keys are upper case, so "Wall" and "WALL" are one entry, which keeps the spelling seen first.
// The limit is tested only for names not found, so a full table still serves the names it has.
int DXF::TextReader::IndexOf(std::unordered_map<std::string, int> &idx, std::size_t rows,
                             const std::string &name, int (DXF::*make)(const char *)) {
    const std::string key = Upper(name);
    if (auto it = idx.find(key); it != idx.end())
        return it->second;
    if (rows >= kMaxNames)
        return TooMany();
    const int i = (d_.*make)(name.c_str());
    idx.emplace(key, i);
    return i;
}

int DXF::TextReader::Read(const char *nameForMessages) {
    Pair p;
    while (rd_.Next(p)) {
        // Pairs with no record open, such as the header variables or the fields after TABLE and
        // BLOCK, are passed over.
        if (p.code != 0) {
            if (!kind_.empty())
                TakePair(props_, p);
            continue;
        }
        // The next 0 pair is the only sign that a record is complete. It is stored before the
        // section changes below, so that the last record is judged by the section it stood in.
        Flush();
        const std::string v = Reader::Trim(p.value);
        if (v == "SECTION") {
            if (!BeginSection(p))
                break;
        } else if (v == "ENDSEC") {
            FinishPolyline();
            section_.clear();
        } else if (v == "EOF") {
            // Anything after EOF is not read.
            ended_ = true;
            break;
        } else if (v != "TABLE" && v != "ENDTAB" && v != "BLOCK" && v != "ENDBLK") {
            Begin(v, p.line);
        }
    }
    // Reached after EOF as well as after an early stop: stores a record still in progress and
    // closes a polyline that had no SEQEND.
    Flush();
    FinishPolyline();

    const char *name = nameForMessages ? nameForMessages : "";
    // A damaged pair is reported first, because it stops the loop before EOF and would otherwise
    // also look like a missing end.
    if (rd_.bad()) {
        tell_error1(0, "DXF文件%s第%d行有误: %s", name, rd_.badLine(), rd_.badText().c_str());
        return 0;
    }
    if (!damage_.empty()) {
        tell_error1(0, "DXF文件%s有误: %s", name, damage_.c_str());
        return 0;
    }
    // Catches a file cut exactly between two pairs, where each pair read was in order.
    if (!ended_) {
        tell_error1(0, "DXF文件%s不完整 (没有EOF)", name);
        return 0;
    }
    return 1;
}

// A section's name follows its 0 pair; false (damage) when it does not.
bool DXF::TextReader::BeginSection(Pair &p) {
    FinishPolyline();
    if (!rd_.Next(p) || p.code != 2) {
        // Next may already have noted a damaged pair with its own line, which is kept. Otherwise p
        // is the misplaced pair, or the SECTION pair itself if the text ended there.
        if (!rd_.bad())
            rd_.SetBad(p.line, p.value);
        return false;
    }
    section_ = Reader::Trim(p.value);
    return true;
}

void DXF::TextReader::Begin(const std::string &kind, int line) {
    kind_ = kind;
    props_ = Props{};
    // Must be set before the first pair arrives, since TakePair decides by it whether a 10 opens a
    // vertex.
    props_.isLw = kind == "LWPOLYLINE";
    kindLine_ = line;
}

// Stores the entity or table entry in progress.
void DXF::TextReader::Flush() {
    if (kind_.empty())
        return;
    // The name is copied and kind_ cleared first, so every way out leaves no record in progress
    // and a second call does nothing.
    const std::string k = kind_;
    kind_.clear();
    const Props &q = props_;
    // Tested before the section, so a bad number inside a block definition also makes the read
    // fail.
    if (q.bad) {
        Damage("第" + std::to_string(kindLine_) + "行起的实体 " + k + " 数值有误");
        return;
    }
    if (section_ == "TABLES") {
        if (++tableEntries_ > static_cast<int>(kMaxTableEntries))
            return;
        if (k == "LAYER" && !q.name.empty())
            Layer(q);
        else if (k == "LTYPE" && !q.name.empty() && q.name != "BYLAYER" && q.name != "BYBLOCK")
            LineType(q);
        else if (k == "STYLE" && !q.name.empty())
            Style(q);
        return;
    }
    if (section_ == "ENTITIES") // block definitions are not drawn by themselves
        Entity(k, q);
}

void DXF::TextReader::Layer(const Props &q) {
    const int c = CleanColor(q.color); // a layer without a colour is white
    const int i = LayerOf(q.name);
    if (i < 0)
        return;
    // Values that are no colour of their own, 0 and 256, become 7. The layer may exist already,
    // named earlier or built in like "0", and then its colour is overwritten.
    d_.m_layers[i].color = (c >= 1 && c <= 255) ? c : 7;
    const int lt = q.ltype.empty() ? 0 : LineTypeOf(q.ltype);
    // BYLAYER, BYBLOCK, a missing name and a full table all leave the layer's line type as it was.
    if (lt >= 1)
        d_.m_layers[i].ltype = lt;
}

void DXF::TextReader::LineType(const Props &q) {
    const std::string key = Upper(q.name);
    // CONTINUOUS is indexed from the start, so a file's own entry for it adds no second row.
    if (ltypeIdx_.count(key))
        return; // the first definition holds
    if (d_.m_ltypes.size() >= kMaxNames) {
        TooMany();
        return;
    }
    DxfLineType lt;
    lt.name = q.name;
    lt.description = q.desc;
    lt.pattern = q.pattern;
    d_.m_ltypes.push_back(lt);
    ltypeIdx_.emplace(key, static_cast<int>(d_.m_ltypes.size()) - 1);
}

// Unlike a line type, a style defined again is updated in place. STANDARD exists before the file
// is read, and this is how the file's own fonts for it take effect; texts refer to styles by
// index, so the index must not change.
void DXF::TextReader::Style(const Props &q) {
    const std::string key = Upper(q.name);
    auto it = styleIdx_.find(key);
    if (it == styleIdx_.end() && d_.m_styles.size() >= kMaxNames) {
        TooMany();
        return;
    }
    if (it == styleIdx_.end()) {
        styleIdx_.emplace(key, d_.Add_STyle(q.name.c_str(), q.font.c_str(), q.bigFont.c_str(),
                                            q.height, q.hasW1 ? q.wfactor : 1.0f));
    } else { // a later definition replaces the earlier one
        DxfStyle &s = d_.m_styles[it->second];
        // The limits make a replaced style usable: no font becomes "txt", a height that is not
        // positive becomes 0, and a width factor that is missing or not positive becomes 1.
        s.font = q.font.empty() ? "txt" : q.font;
        s.bigFont = q.bigFont;
        s.height = (std::isfinite(q.height) && q.height > 0) ? q.height : 0;
        s.widthFactor = (q.hasW1 && q.wfactor > 0) ? q.wfactor : 1.0f;
    }
}

void DXF::TextReader::Entity(const std::string &k, const Props &q) {
    if (d_.m_ents.size() >= kMaxEntities) {
        Damage("实体太多");
        return;
    }
    DxfEntity e;
    // Done before the kind is known, so a layer named only by a skipped entity is still added to
    // the table.
    e.layer = std::max(0, LayerOf(q.layer));
    e.color = CleanColor(q.color);
    e.ltype = q.ltype.empty() ? 0 : std::max(0, LineTypeOf(q.ltype));
    // VERTEX and SEQEND belong to the open polyline and must be handled before the FinishPolyline
    // call below, or the first vertex would close its own polyline.
    if (k == "VERTEX") {
        Vertex(q);
        return;
    }
    if (k == "SEQEND") {
        FinishPolyline();
        return;
    }
    FinishPolyline(); // an entity without SEQEND closes the polyline
    if (k == "LINE") {
        e.kind = DxfKind::Line;
        e.x1 = q.x[0];
        e.y1 = q.y[0];
        e.x2 = q.x[1];
        e.y2 = q.y[1];
        d_.m_ents.push_back(e);
    } else if (k == "CIRCLE" || k == "ARC") {
        // A circle or arc without a positive radius is left out and is not counted as damage.
        if (!(q.r > 0))
            return;
        e.kind = k == "ARC" ? DxfKind::Arc : DxfKind::Circle;
        e.x1 = q.x[0];
        e.y1 = q.y[0];
        e.r = q.r;
        e.a0 = q.a0;
        e.a1 = q.a1;
        d_.m_ents.push_back(e);
    } else if (k == "TEXT") {
        Text(e, q);
    } else if (k == "POLYLINE") {
        Polyline(e, q);
    } else if (k == "LWPOLYLINE") {
        // Fewer than two vertices draw nothing, and more than the limit means TakePair stopped
        // collecting, so the list is not complete.
        if (q.lw.size() < 2 || q.lw.size() > kMaxVertices)
            return;
        e.kind = DxfKind::Polyline;
        e.closed = (q.flags & 1) != 0;
        e.verts = q.lw;
        d_.m_ents.push_back(e);
    }
    // other entities (INSERT, SOLID, DIMENSION, ...) are skipped
}

void DXF::TextReader::Vertex(const Props &q) {
    // Vertices of a mesh that Polyline refused arrive here with no polyline open and are dropped.
    if (!inPolyline_)
        return;
    if (poly_.verts.size() >= kMaxVertices) {
        Damage("第" + std::to_string(kindLine_) + "行: 多段线顶点太多");
        return;
    }
    if (q.flags & 16) // spline frame control point
        return;
    DxfVertex v; // widths not given: the polyline's default widths
    v.x = q.x[0];
    v.y = q.y[0];
    // With a default start width of 2, a vertex without group 40 gets 2, while one that states 0
    // gets 0. Negative widths are raised to 0.
    v.w0 = q.hasW0 ? std::max(0.0f, q.w0) : poly_.x2;
    v.w1 = q.hasW1 ? std::max(0.0f, q.w1) : poly_.y2;
    v.bulge = q.bulge;
    poly_.verts.push_back(v);
}

// Takes the entity by value, with layer, colour and line type already set, and fills in the rest.
// A text without characters or without a positive height is left out.
void DXF::TextReader::Text(DxfEntity e, const Props &q) {
    if (!(q.height > 0) || q.text.empty())
        return;
    e.kind = DxfKind::Text;
    e.style = std::max(0, StyleOf(q.style.empty() ? "STANDARD" : q.style));
    e.text = DecodeUnicodeEscapes(q.text);
    e.height = q.height;
    e.angle = q.angle;
    // The text's own factor comes first, then that of its style, so the style must be looked up
    // before this.
    e.wfactor = q.hasW1 && q.wfactor > 0 ? q.wfactor : d_.m_styles[e.style].widthFactor;
    e.x1 = q.x[0];
    e.y1 = q.y[0];
    // Justified text: the left end of the base line from the alignment point.
    if ((q.hjust != 0 || q.vjust != 0) && q.hasAlign && q.hjust != 3 && q.hjust != 5) {
        // The width is needed to step back from the alignment point to the left end.
        // Justifications 3 and 5 never get here: they keep the first point, which is already the
        // start of the base line.
        const float w = d_.GetTextWidth(e.text.c_str(), e.height, e.wfactor, nullptr);
        double ax = q.hjust == 1 || q.hjust == 4 ? -w / 2.0 : q.hjust == 2 ? -w : 0.0;
        double ay = q.vjust == 1   ? 0.0
                    : q.vjust == 2 ? -e.height / 2.0
                    : q.vjust == 3 ? -e.height
                                   : 0.0;
        // Middle text is centred on its height whatever the vertical setting says.
        if (q.hjust == 4)
            ay = -e.height / 2.0;
        // The offset is measured along the text and turned with it. Right-justified text 30 wide
        // at (100, 50) has the offset (-30, 0); at 90 degrees it starts at (100, 20), at 0 degrees
        // at (70, 50).
        const double a = e.angle * 3.14159265358979323846 / 180.0;
        e.x1 = static_cast<float>(q.x[1] + ax * std::cos(a) - ay * std::sin(a));
        e.y1 = static_cast<float>(q.y[1] + ax * std::sin(a) + ay * std::cos(a));
    }
    d_.m_ents.push_back(e);
}

// Opens a polyline; its vertices follow until SEQEND.
void DXF::TextReader::Polyline(const DxfEntity &e, const Props &q) {
    // Returning before inPolyline_ is set makes Vertex drop the vertices that follow. Entity has
    // already closed any earlier polyline, so they cannot end up in that one.
    if (q.flags & (16 | 64)) // polygon meshes and polyface meshes are not ours
        return;
    inPolyline_ = true;
    poly_ = e;
    poly_.kind = DxfKind::Polyline;
    poly_.closed = (q.flags & 1) != 0;
    poly_.x2 = q.hasW0 ? std::max(0.0f, q.w0) : 0; // default widths, kept until SEQEND
    poly_.y2 = q.hasW1 ? std::max(0.0f, q.w1) : 0;
}

// Called wherever a polyline may end: at SEQEND, before another entity, at a section's start or
// end, and after the last pair. Without an open polyline it does nothing, and one with fewer than
// two vertices is discarded.
void DXF::TextReader::FinishPolyline() {
    if (!inPolyline_)
        return;
    if (poly_.verts.size() >= 2)
        d_.m_ents.push_back(poly_);
    inPolyline_ = false;
    // Clears the vertices and default widths, so nothing carries over into the next polyline.
    poly_ = DxfEntity{};
}

// Replaces the drawing with the one in the text. When the result is 0 the drawing keeps what was
// read up to the damage; it is not emptied again.
int DXF::ReadDxfText(const std::string &utf8, const char *nameForMessages) {
    New_MemDxf();
    return TextReader(*this, utf8).Read(nameForMessages);
}

// The old drawing is gone even when the path is empty or the file cannot be read.
int DXF::Read_FileDxf_To_Mem(const char *path) {
    New_MemDxf();
    if (!path || !*path)
        return 0;
    std::string bytes;
    if (!KvReadBinaryFile(path, bytes, KvReadKind::Drawing))
        return 0; // missing or unreadable: an empty drawing, no message
    return ReadDxfBytes(bytes, path);
}

// The result tells whether the path was recorded, not whether its text was sound. If it is not
// recorded, the current drawing is left untouched, so the reset comes after the lookup.
bool DXF::Read_RecordedDxf_To_Mem(const char *path) {
    std::string bytes;
    if (!path || !*path || !Recorded(path, bytes))
        return false;
    New_MemDxf();
    ReadDxfBytes(bytes, path);
    return true;
}

// Prefers the bytes kept in memory over the file on disk. True means that a drawing was found,
// even if it read badly; when there is none the drawing is emptied.
bool DXF::Read_RunDxf_To_Mem(const char *path) {
    if (Read_RecordedDxf_To_Mem(path))
        return true;
    if (!if_file_exist(path)) {
        New_MemDxf();
        return false;
    }
    Read_FileDxf_To_Mem(path);
    return true;
}

// Works out the encoding from the raw bytes, since the header has to be understood before the text
// can be converted. It does not reset the drawing when there are no bytes; its callers have done
// so.
int DXF::ReadDxfBytes(const std::string &bytes, const char *path) {
    // A drawing emptied by a run that could not remove it is no drawing, as a missing one;
    // only a file with bytes and no end is an incomplete one.
    if (bytes.empty())
        return 0;
    // R2007 and later files are UTF-8; older ones are in their code page (ours: GBK).
    bool utf8 = false;
    const std::size_t v = bytes.find("$ACADVER");
    if (v != std::string::npos) {
        const std::size_t ac = bytes.find("AC10", v);
        // The version must stand within 64 bytes of the variable's name, so that an AC10 somewhere
        // else in the file is not taken for it. From "AC1009" the four digits give 1009, below
        // 1021 and so not UTF-8; "AC1021" is the first that is.
        if (ac != std::string::npos && ac < v + 64 && ac + 6 <= bytes.size()) {
            const int ver = std::atoi(bytes.substr(ac + 2, 4).c_str());
            utf8 = ver >= 1021;
        }
    }
    // A Western code page (another program's drawing) is read byte for byte.
    bool latin = false;
    const std::size_t cp = bytes.find("$DWGCODEPAGE");
    // Not asked for UTF-8 files, where the code page says nothing about the text's bytes.
    if (!utf8 && cp != std::string::npos) {
        const std::size_t ansi = bytes.find("ANSI_", cp);
        if (ansi != std::string::npos && ansi < cp + 64)
            latin = bytes.compare(ansi, 9, "ANSI_1252") == 0;
    }
    if (latin)
        return ReadDxfText(KvLatin1ToUtf8(bytes), path);
    // Also the path for files with no version or code page in the header. The converted text is a
    // temporary that lives until ReadDxfText returns, as the reader needs.
    return ReadDxfText(utf8 ? bytes : GbkToUtf8(bytes), path);
}
