// RTF writer: book operations, inline marks, formulas, tables and pictures.
#include "corekit.h"
#include "folderkit/read_kind.h"
#include "folderkit/write_kind.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace {

constexpr int kA4WidthTwips = 11906;
constexpr int kA4HeightTwips = 16838;
constexpr int kPageMarginTwips = 1440; // one inch on every side
constexpr double kTwipsPerHalfMm = 1440.0 / 50.8;

const char *const kFontNames[] = {"宋体", "黑体", "楷体", "仿宋", "Times New Roman", "Courier New"};

KvDxfPictureRenderer &Renderer() {
    static KvDxfPictureRenderer r;
    return r;
}

// Decodes one UTF-8 character at s[i]; advances i. Invalid bytes give U+FFFD.
std::uint32_t NextCodePoint(const std::string &s, size_t &i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int n = c < 0x80 ? 0 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (n < 0 || i + n >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    std::uint32_t cp = n == 0 ? c : n == 1 ? (c & 0x1F) : n == 2 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k <= n; ++k) {
        unsigned char t = static_cast<unsigned char>(s[i + k]);
        if ((t & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (t & 0x3F);
    }
    i += n + 1;
    return cp;
}

// RTF form of one non-ASCII character: its GBK bytes as \'hh, or \uN? when
// GBK has no such character. Cached: a report uses a few thousand characters.
const std::string &EscapeNonAscii(std::uint32_t cp) {
    static std::unordered_map<std::uint32_t, std::string> cache;
    auto it = cache.find(cp);
    if (it != cache.end())
        return it->second;
    std::string gbk = Utf8ToGbk(KvUtf8Of(cp));
    std::string out;
    if (gbk.empty() || gbk == "?" || static_cast<unsigned char>(gbk[0]) < 0x80) {
        int v = cp > 0xFFFF ? 0xFFFD : static_cast<int>(cp);
        if (v > 32767)
            v -= 65536;
        out = "\\u" + std::to_string(v) + "?";
    } else {
        static const char hex[] = "0123456789abcdef";
        for (unsigned char b : gbk) {
            out += "\\'";
            out += hex[b >> 4];
            out += hex[b & 15];
        }
    }
    return cache.emplace(cp, out).first->second;
}

// Escapes UTF-8 text for the body of an RTF group (no line ends inside).
void EscapeText(const std::string &utf8, std::string &out) {
    auto plain = [](unsigned char c) {
        return c >= 0x20 && c < 0x7F && c != '\\' && c != '{' && c != '}';
    };
    size_t i = 0;
    while (i < utf8.size()) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (plain(c)) { // a run of printable ASCII as it is
            size_t j = i + 1;
            while (j < utf8.size() && plain(static_cast<unsigned char>(utf8[j])))
                ++j;
            out.append(utf8, i, j - i);
            i = j;
            continue;
        }
        if (c < 0x80) {
            ++i;
            if (c == '\\' || c == '{' || c == '}') {
                out += '\\';
                out += static_cast<char>(c);
            } else if (c == '\t') {
                out += "\\tab ";
            }
            continue;
        }
        out += EscapeNonAscii(NextCodePoint(utf8, i));
    }
}

const char *GreekOf(char c) {
    static const char *lower[26] = {"α", "β", "χ", "δ", "ε", "φ", "γ", "η", "ι",
                                    "ϕ", "κ", "λ", "μ", "ν", "ο", "π", "θ", "ρ",
                                    "σ", "τ", "υ", "ϖ", "ω", "ξ", "ψ", "ζ"};
    static const char *upper[26] = {"Α", "Β", "Χ", "Δ", "Ε", "Φ", "Γ", "Η", "Ι",
                                    "ϑ", "Κ", "Λ", "Μ", "Ν", "Ο", "Π", "Θ", "Ρ",
                                    "Σ", "Τ", "ϒ", "ς", "Ω", "Ξ", "Ψ", "Ζ"};
    if (c >= 'a' && c <= 'z')
        return lower[c - 'a'];
    if (c >= 'A' && c <= 'Z')
        return upper[c - 'A'];
    return nullptr;
}

struct Seg {
    std::string text;
    int vertical;
};

void AddSeg(std::vector<Seg> &segs, const std::string &t, int vertical) {
    if (t.empty())
        return;
    if (!segs.empty() && segs.back().vertical == vertical)
        segs.back().text += t;
    else
        segs.push_back({t, vertical});
}

bool IsAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Arguments of name(...) starting after '(' at i: split at top-level commas up
// to the matching ')'. Returns false when unbalanced.
bool SplitArgs(const std::string &f, size_t &i, std::vector<std::string> &args) {
    int depth = 0;
    std::string cur;
    while (i < f.size()) {
        char c = f[i++];
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (depth == 0) {
                args.push_back(cur);
                return true;
            }
            --depth;
        } else if (c == ',' && depth == 0) {
            args.push_back(cur);
            cur.clear();
            continue;
        }
        cur += c;
    }
    return false;
}

void ParseFormula(const std::string &f, int vertical, std::vector<Seg> &segs, int depth) {
    if (depth > 20) { // absurd nesting: the rest as it is
        AddSeg(segs, f, vertical);
        return;
    }
    size_t i = 0;
    while (i < f.size()) {
        char c = f[i];
        auto starts = [&](const char *w) { return f.compare(i, std::strlen(w), w) == 0; };
        if (starts("Greek(")) {
            size_t j = i + 6;
            std::vector<std::string> args;
            if (SplitArgs(f, j, args) && args.size() == 1) {
                for (char g : args[0]) {
                    const char *s = GreekOf(g);
                    AddSeg(segs, s ? s : std::string(1, g), vertical);
                }
                i = j;
                continue;
            }
        } else if (starts("mark(")) {
            size_t j = i + 5;
            std::vector<std::string> args;
            if (SplitArgs(f, j, args) && args.size() == 3) {
                ParseFormula(args[0], vertical, segs, depth + 1);
                ParseFormula(args[1], -1, segs, depth + 1);
                ParseFormula(args[2], 1, segs, depth + 1);
                i = j;
                continue;
            }
        } else if (starts("sqr(")) {
            AddSeg(segs, "√(", vertical);
            i += 4;
            continue;
        } else if (starts("<=")) {
            AddSeg(segs, "≤", vertical);
            i += 2;
            continue;
        } else if (starts(">=")) {
            AddSeg(segs, "≥", vertical);
            i += 2;
            continue;
        }
        if (c == '`') {
            size_t j = i + 1;
            while (j < f.size() && IsAlnum(f[j]))
                ++j;
            AddSeg(segs, f.substr(i + 1, j - i - 1), -1);
            i = j;
            continue;
        }
        if (c == '*') {
            AddSeg(segs, "·", vertical);
            ++i;
            continue;
        }
        AddSeg(segs, std::string(1, c), vertical);
        ++i;
    }
}

} // namespace

// ---------------------------------------------------------------- hooks, tables
KvDxfPictureRenderer SetDxfPictureRenderer(KvDxfPictureRenderer r) {
    KvDxfPictureRenderer old = Renderer();
    Renderer() = std::move(r);
    return old;
}
const KvDxfPictureRenderer &GetDxfPictureRenderer() {
    return Renderer();
}

int CRtfTableData::GetColCount() const {
    size_t n = 0;
    for (const auto &r : cells)
        n = std::max(n, r.size());
    return static_cast<int>(n);
}
std::string CRtfTableData::GetCellText(int row, int col) const {
    if (row < 0 || row >= static_cast<int>(cells.size()) || col < 0 ||
        col >= static_cast<int>(cells[row].size()))
        return std::string();
    return cells[row][col];
}
int CRtfTableData::GetColWidth(int col) const {
    if (col < 0 || col >= static_cast<int>(widths.size()) || widths[col] <= 0)
        return 1;
    return widths[col];
}

bool CRtfCharFormat::operator==(const CRtfCharFormat &o) const {
    return font == o.font && halfPoints == o.halfPoints && autoColor == o.autoColor &&
           (autoColor || rgb == o.rgb) && bold == o.bold && italic == o.italic &&
           underline == o.underline && strike == o.strike && vertical == o.vertical;
}

// ---------------------------------------------------------------- writer
CRTF::CRTF() {
    m_fonts.push_back(kFontNames[0]);
}

CRTF::~CRTF() {
    if (m_open)
        Close();
}

int CRTF::Open(const char *path, KvWriteKind kind) {
    if (!path || !*path)
        return 0;
    // The document is written at Close; here only the checks of a writing open.
    std::string p = KvNormalizePath(path);
    if (!KvCanWriteFile(p, kind))
        return 0;
    m_path = p;
    m_kind = kind;
    m_open = true;
    return 1;
}

int CRTF::Close(std::string *written) {
    if (!m_open) {
        m_closed = true;
        return 0;
    }
    std::string all = GetRtf();
    m_open = false;
    m_closed = true;
    if (!KvWriteBinaryFile(m_path, all, m_kind))
        return 0;
    if (written)
        *written = std::move(all);
    return 1;
}

void CRTF::Discard() {
    m_open = false;
    m_closed = true;
}

std::uint32_t CRTF::MarkColor(int n) {
    static const std::uint32_t palette[] = {0x000000, 0x000000, 0x0000FF, 0x008000, 0x008080,
                                            0xC000C0, 0xFF0000, 0x808000, 0x808080, 0x000080,
                                            0x800000, 0x800080, 0xFF8000};
    if (n < 0 || n >= static_cast<int>(sizeof palette / sizeof palette[0]))
        return 0;
    return palette[n];
}

int CRTF::TextWidthTwips() {
    return kA4WidthTwips - 2 * kPageMarginTwips;
}

CRtfCharFormat CRTF::CurrentFormat() const {
    CRtfCharFormat f;
    int fi = m_env.font;
    if (fi < 0 || fi >= static_cast<int>(sizeof kFontNames / sizeof kFontNames[0]))
        fi = 0;
    f.font = kFontNames[fi];
    f.halfPoints = m_env.halfPoints;
    f.autoColor = m_env.color <= 1;
    f.rgb = MarkColor(m_env.color);
    f.bold = m_env.bold != 0;
    f.italic = m_env.italic != 0;
    f.underline = m_env.underline != 0;
    return f;
}

int CRTF::FontIndex(const std::string &name) {
    for (size_t i = 0; i < m_fonts.size(); ++i)
        if (m_fonts[i] == name)
            return static_cast<int>(i);
    m_fonts.push_back(name);
    return static_cast<int>(m_fonts.size() - 1);
}

int CRTF::ColorIndex(std::uint32_t rgb) {
    for (size_t i = 0; i < m_colors.size(); ++i)
        if (m_colors[i] == rgb)
            return static_cast<int>(i + 1);
    m_colors.push_back(rgb);
    return static_cast<int>(m_colors.size());
}

std::string CRTF::Header() const {
    std::string h = "{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052\n{\\fonttbl";
    for (size_t i = 0; i < m_fonts.size(); ++i) {
        h += "{\\f" + std::to_string(i) + "\\fnil\\fcharset134 ";
        EscapeText(m_fonts[i], h);
        h += ";}";
    }
    h += "}\n{\\colortbl;";
    for (std::uint32_t c : m_colors)
        h += "\\red" + std::to_string((c >> 16) & 255) + "\\green" +
             std::to_string((c >> 8) & 255) + "\\blue" + std::to_string(c & 255) + ";";
    h += "}\n\\paperw" + std::to_string(kA4WidthTwips) + "\\paperh" +
         std::to_string(kA4HeightTwips) + "\\margl1440\\margr1440\\margt1440\\margb1440\n";
    return h;
}

std::string CRTF::GetRtf() {
    if (m_inRow)
        EndRow();
    std::string all = Header();
    all.reserve(all.size() + m_body.size() + 2);
    all += m_body;
    all += "}\n";
    return all;
}

void CRTF::Begin() {
    if (!m_paraStart)
        return;
    m_body += "\\pard";
    if (m_inRow)
        m_body += "\\intbl";
    if (m_leftTwips > 0)
        m_body += "\\li" + std::to_string(m_leftTwips);
    static const char *align[] = {"\\ql", "\\qc", "\\qr", "\\qj"};
    m_body += align[std::clamp(m_align, 0, 3)];
    m_body += ' ';
    m_paraStart = false;
}

void CRTF::EndParagraph() {
    Begin();
    m_body += "\\par\n";
    m_paraStart = true;
}

void CRTF::PageBreak() {
    if (m_inRow)
        EndRow();
    if (!m_paraStart)
        EndParagraph();
    m_body += "\\page\n";
}

void CRTF::SetParagraph(int leftTwips, int align) {
    m_leftTwips = std::max(0, leftTwips);
    m_align = std::clamp(align, 0, 3);
}

void CRTF::WriteRun(const std::string &utf8, const CRtfCharFormat &f) {
    size_t start = 0;
    while (start <= utf8.size()) {
        size_t nl = utf8.find('\n', start);
        std::string piece =
            utf8.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!piece.empty()) {
            Begin();
            m_body += "{\\f" + std::to_string(FontIndex(f.font)) + "\\fs" +
                      std::to_string(std::clamp(f.halfPoints, 2, 3276));
            if (!f.autoColor)
                m_body += "\\cf" + std::to_string(ColorIndex(f.rgb & 0xFFFFFF));
            if (f.bold)
                m_body += "\\b";
            if (f.italic)
                m_body += "\\i";
            if (f.underline)
                m_body += "\\ul";
            if (f.strike)
                m_body += "\\strike";
            if (f.vertical > 0)
                m_body += "\\super";
            else if (f.vertical < 0)
                m_body += "\\sub";
            m_body += ' ';
            EscapeText(piece, m_body);
            m_body += '}';
        }
        if (nl == std::string::npos)
            break;
        EndParagraph();
        start = nl + 1;
    }
}

void CRTF::AppendMarked(const std::string &text, bool marks) {
    CRtfCharFormat base = CurrentFormat();
    if (!marks) {
        WriteRun(text, base);
        return;
    }
    CRtfCharFormat f = base;
    std::string cur;
    auto flush = [&] {
        if (!cur.empty())
            WriteRun(cur, f);
        cur.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\x01') {
            if (i + 2 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9' &&
                text[i + 2] >= '0' && text[i + 2] <= '9') {
                int n = (text[i + 1] - '0') * 10 + (text[i + 2] - '0');
                flush();
                if (n == 1) {
                    f.autoColor = base.autoColor;
                    f.rgb = base.rgb;
                } else {
                    f.autoColor = false;
                    f.rgb = MarkColor(n);
                }
                i += 2;
            }
            continue; // a lone 0x01 is dropped
        }
        if (c == '^' || c == '`') {
            flush();
            f.vertical = c == '^' ? 1 : -1;
            continue;
        }
        if (c == '~' && f.vertical != 0) {
            flush();
            f.vertical = 0;
            continue;
        }
        if (c == '\n') {
            flush();
            EndParagraph();
            f.vertical = 0;
            continue;
        }
        cur += c;
    }
    flush();
}

int CRTF::InsertText(const char *format, ...) {
    if (!format)
        return 0;
    va_list ap;
    va_start(ap, format);
    std::string text = KvVFormat(format, ap);
    va_end(ap);
    AppendMarked(text, true);
    return 1;
}

int CRTF::TransInTextFile(const char *path) {
    std::string text;
    if (!path || !KvReadTextFile(KvNormalizePath(path), text, KvReadKind::Book))
        return 0;
    AppendMarked(text, false);
    return 1;
}

void CRTF::SetCurTextStyle(int font, int halfPoints, int color, int bold, int italic,
                           int underline) {
    m_env.font = font;
    if (halfPoints > 0)
        m_env.halfPoints = std::min(halfPoints, 3276);
    m_env.color = color;
    m_env.bold = bold;
    m_env.italic = italic;
    m_env.underline = underline;
}

void CRTF::SetCurLeftMargin(int chars) {
    m_env.leftChars = std::max(0, chars);
    m_leftTwips = m_env.leftChars * m_env.halfPoints * 5; // half-width char = size / 2
}

void CRTF::Push_ENV() {
    m_stack.push_back(m_env);
}

void CRTF::Pop_ENV() {
    if (m_stack.empty())
        return;
    m_env = m_stack.back();
    m_stack.pop_back();
    m_leftTwips = m_env.leftChars * m_env.halfPoints * 5;
}

void CRTF::Note(const std::string &text) {
    WriteRun(text, CurrentFormat());
}

void CRTF::InsertPicture(const KvPicture &pic, int goalW, int goalH) {
    if (pic.png.empty() || pic.width <= 0 || pic.height <= 0)
        return;
    Begin();
    m_body += "{\\pict\\pngblip\\picw" + std::to_string(pic.width) + "\\pich" +
              std::to_string(pic.height) + "\\picwgoal" + std::to_string(std::max(1, goalW)) +
              "\\pichgoal" + std::to_string(std::max(1, goalH)) + "\n";
    static const char hex[] = "0123456789abcdef";
    const size_t n = pic.png.size(), at = m_body.size();
    m_body.resize(at + n * 2 + n / 64); // two digits a byte, a line end after every 64 bytes
    char *o = m_body.data() + at;
    const unsigned char *in = reinterpret_cast<const unsigned char *>(pic.png.data());
    for (size_t line = 0; line < n; line += 64) {
        const size_t end = std::min(n, line + 64);
        for (size_t i = line; i < end; ++i) {
            *o++ = hex[in[i] >> 4];
            *o++ = hex[in[i] & 15];
        }
        if (end - line == 64)
            *o++ = '\n';
    }
    m_body += "}";
}

std::string KvMissingDrawingNote(const std::string &name) {
    return "[图形文件不存在: " + name + "]";
}

void CRTF::SetDrawingRefusal(std::function<bool(const std::string &path)> refuse) {
    m_refuseDrawing = std::move(refuse);
}

int CRTF::InsertDXF(const char *dxfFile, int width, int height) {
    if (!dxfFile)
        return 0;
    std::string path = KvNormalizePath(dxfFile);
    std::string name =
        path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    DXF d;
    // A refused drawing is a missing one; one this run wrote is taken as written.
    if ((m_refuseDrawing && m_refuseDrawing(path)) || !d.Read_RunDxf_To_Mem(path.c_str())) {
        Note(KvMissingDrawingNote(name));
        return 0;
    }
    return InsertDXF(d, width, height, name.c_str());
}

int CRTF::InsertDXF(const DXF &dxf, int width, int height, const char *nameForNote) {
    std::string name = nameForNote ? nameForNote : "";
    if (dxf.EntityCount() == 0) {
        Note("[图形为空: " + name + "]");
        return 0;
    }
    const KvDxfPictureRenderer &r = Renderer();
    if (!r) {
        Note("[图形: " + name + "]");
        return 0;
    }
    if (width <= 0)
        width = 300;
    if (height <= 0)
        height = width;
    double wTw = width * kTwipsPerHalfMm, hTw = height * kTwipsPerHalfMm;
    int maxW =
        std::clamp(static_cast<int>(wTw / 1440.0 * kRtfPictureDpi), 16, kRtfPictureMaxPixels);
    int maxH =
        std::clamp(static_cast<int>(hTw / 1440.0 * kRtfPictureDpi), 16, kRtfPictureMaxPixels);
    KvPicture pic;
    if (!r(dxf, maxW, maxH, pic) || pic.png.empty() || pic.width <= 0 || pic.height <= 0) {
        Note("[图形不能绘出: " + name + "]");
        return 0;
    }
    // The picture's own pixels give its printed size; kept inside the box.
    double gw = pic.width * 1440.0 / kRtfPictureDpi, gh = pic.height * 1440.0 / kRtfPictureDpi;
    double s = std::min({1.0, wTw / gw, hTw / gh});
    InsertPicture(pic, static_cast<int>(gw * s), static_cast<int>(gh * s));
    return 1;
}

void CRTF::BeginRow(const std::vector<int> &cellRight, int leftTwips, bool borders,
                    const std::vector<int> &bk) {
    if (m_inRow)
        EndRow();
    if (!m_paraStart)
        EndParagraph();
    m_body += "\\trowd\\trgaph60";
    if (leftTwips > 0)
        m_body += "\\trleft" + std::to_string(leftTwips);
    for (size_t i = 0; i < cellRight.size(); ++i) {
        if (borders)
            m_body += "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10"
                      "\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10";
        if (i < bk.size() && bk[i] >= 0) {
            std::uint32_t ref = static_cast<std::uint32_t>(bk[i]); // COLORREF 0x00BBGGRR
            std::uint32_t rgb = ((ref & 0xFF) << 16) | (ref & 0xFF00) | ((ref >> 16) & 0xFF);
            m_body += "\\clcbpat" + std::to_string(ColorIndex(rgb));
        }
        m_body += "\\cellx" + std::to_string(cellRight[i]);
    }
    m_body += "\n";
    m_inRow = true;
    m_paraStart = true;
}

void CRTF::EndCell() {
    if (!m_inRow)
        return;
    Begin();
    m_body += "\\cell ";
    m_paraStart = true;
}

void CRTF::EndRow() {
    if (!m_inRow)
        return;
    if (!m_paraStart) {
        m_body += "\\cell ";
    }
    m_body += "\\row\n";
    m_inRow = false;
    m_paraStart = true;
}

int CRTF::InsertTable(const CRtfTable *table, int indent, int widthPercent, int titleRow,
                      int centred, int borders) {
    if (!table)
        return 0;
    int rows = table->GetRowCount(), cols = table->GetColCount();
    if (rows <= 0 || cols <= 0)
        return 0;
    cols = std::min(cols, 63); // the format's limit of cells in a row
    if (widthPercent <= 0 || widthPercent > 100)
        widthPercent = 100;
    int left = std::max(0, indent) * m_env.halfPoints * 5;
    int total = TextWidthTwips() * widthPercent / 100;
    long sum = 0;
    for (int c = 0; c < cols; ++c)
        sum += std::max(1, table->GetColWidth(c));
    std::vector<int> right(cols);
    long acc = 0;
    for (int c = 0; c < cols; ++c) {
        acc += std::max(1, table->GetColWidth(c));
        right[c] = left + static_cast<int>(static_cast<long long>(total) * acc / sum);
    }
    int saveLeft = m_leftTwips, saveAlign = m_align;
    Env saveEnv = m_env;
    m_leftTwips = 0;
    m_align = centred ? 1 : 0;
    for (int r = 0; r < rows; ++r) {
        std::vector<int> bk(cols);
        for (int c = 0; c < cols; ++c)
            bk[c] = table->GetCellBkColor(r, c);
        BeginRow(right, left, borders != 0, bk);
        m_env.bold = (titleRow && r == 0) ? 1 : saveEnv.bold;
        for (int c = 0; c < cols; ++c) {
            std::string t = table->GetCellText(r, c);
            std::replace(t.begin(), t.end(), '\n', ' ');
            AppendMarked(t, true);
            EndCell();
        }
        EndRow();
    }
    m_env = saveEnv;
    m_leftTwips = saveLeft;
    m_align = saveAlign;
    return 1;
}

int CRTF::InsertFormula(const char *formula) {
    if (!formula)
        return 0;
    std::vector<Seg> segs;
    ParseFormula(formula, 0, segs, 0);
    CRtfCharFormat f = CurrentFormat();
    for (const Seg &s : segs) {
        f.vertical = s.vertical;
        WriteRun(s.text, f);
    }
    EndParagraph();
    return 1;
}
