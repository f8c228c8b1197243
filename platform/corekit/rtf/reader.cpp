// RTF reader: the structure of what the writer produces (paragraphs, runs,
// tables, PNG pictures), tolerant of anything else: unknown words are skipped,
// damaged input gives what could be read. One pass, bounded nesting.
#include "corekit.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace {

constexpr int kMaxDepth = 1000;           // deeper groups are counted, not kept
constexpr size_t kMaxBinBytes = 64 << 20; // \binN larger than this is damage
// Picture sizes beyond these are damage; within them every size times the
// twips per pixel (15 at 96 dpi) still fits an int.
constexpr int kMaxPicturePixels = 20000;
constexpr int kMaxPictureTwips = kMaxPicturePixels * 15;

int PictureSize(long param, int max) {
    return static_cast<int>(std::clamp(param, 0L, static_cast<long>(max)));
}
constexpr size_t kMaxCells = 64; // cells of a row; the text of further ones joins the last

enum class Dest { Normal, Skip, FontTbl, ColorTbl, Pict };

struct State {
    Dest dest = Dest::Normal;
    int font = -1; // -1: the default font
    int fs = 24;
    int cf = 0;
    bool b = false, i = false, ul = false, strike = false;
    int vert = 0;
    int uc = 1;
    int li = 0, align = 0;
    bool intbl = false;
};

struct FontDef {
    std::string nameBytes;
    int charset = 0;
};

// Byte classes of the reader's inner loops, looked up rather than compared.
struct ByteTable {
    signed char hex[256]; // value of a hex digit, −1 for any other byte
    bool endsRun[256];    // a brace, backslash or line end ends a run of text or hex
    constexpr ByteTable() : hex(), endsRun() {
        for (int c = 0; c < 256; ++c)
            hex[c] = -1;
        for (int c = 0; c < 10; ++c)
            hex['0' + c] = static_cast<signed char>(c);
        for (int c = 0; c < 6; ++c)
            hex['a' + c] = hex['A' + c] = static_cast<signed char>(10 + c);
        for (unsigned char c : {'{', '}', '\\', '\r', '\n'})
            endsRun[c] = true;
    }
};
constexpr ByteTable kBytes;

int HexVal(char c) {
    return kBytes.hex[static_cast<unsigned char>(c)];
}

class Parser {
  public:
    explicit Parser(const std::string &in) : m_in(in) {}
    RtfDocument Run();

  private:
    void Word(const std::string &w, bool hasParam, long param);
    void Symbol(char c);
    void TextByte(char c);
    void PictHex(const char *p, size_t len);
    void FlushBytes();
    void AddText(const std::string &utf8);
    void EndPara();
    void EndCell();
    void EndRow();
    // A row begun and not yet ended by \row: cells, or text marked \intbl.
    bool RowOpen() const {
        return !m_cells.empty() || !m_cell.paras.empty() || (m_st.intbl && !m_para.items.empty());
    }
    void EndPict();
    CRtfCharFormat Format() const;
    bool GbkFor(int font) const;

    const std::string &m_in;
    size_t m_pos = 0;
    std::vector<State> m_stack;
    int m_overflow = 0;
    State m_st;
    RtfDocument m_doc;

    int m_codepage = 1252;
    int m_deff = 0;
    std::map<int, FontDef> m_fonts;
    int m_fontDef = -1;
    std::vector<int> m_colors; // 0xRRGGBB, -1 auto
    int m_r = 0, m_g = 0, m_bl = 0;
    bool m_colorSet = false;

    std::string m_bytes; // pending text bytes in the document's code page
    int m_ucSkip = 0;
    std::uint32_t m_highSurrogate = 0;
    bool m_star = false;

    RtfParagraph m_para;
    bool m_pageBreak = false; // a \page not yet given to the block after it
    // table
    std::vector<int> m_cellx, m_cellBk;
    int m_pendingBk = -1;
    int m_trleft = 0;
    bool m_borders = false;
    RtfCell m_cell;
    std::vector<RtfCell> m_cells;
    // picture
    int m_pictDepth = -1;
    bool m_pictPng = false;
    int m_picw = 0, m_pich = 0, m_picwg = 0, m_pichg = 0;
    std::string m_pictData;
    int m_pictNibble = -1;
};

bool Parser::GbkFor(int font) const {
    auto it = m_fonts.find(font < 0 ? m_deff : font);
    if (it != m_fonts.end() && it->second.charset == 134)
        return true;
    if (it != m_fonts.end() && it->second.charset != 0 && it->second.charset != 1)
        return false;
    return m_codepage == 936;
}

CRtfCharFormat Parser::Format() const {
    CRtfCharFormat f;
    auto it = m_fonts.find(m_st.font < 0 ? m_deff : m_st.font);
    if (it != m_fonts.end()) {
        bool gbk = it->second.charset == 134 || m_codepage == 936;
        f.font = gbk ? GbkToUtf8(it->second.nameBytes) : KvLatin1ToUtf8(it->second.nameBytes);
    }
    f.halfPoints = m_st.fs;
    if (m_st.cf > 0 && m_st.cf < static_cast<int>(m_colors.size()) && m_colors[m_st.cf] >= 0) {
        f.autoColor = false;
        f.rgb = static_cast<std::uint32_t>(m_colors[m_st.cf]);
    }
    f.bold = m_st.b;
    f.italic = m_st.i;
    f.underline = m_st.ul;
    f.strike = m_st.strike;
    f.vertical = m_st.vert;
    return f;
}

void Parser::FlushBytes() {
    if (m_bytes.empty())
        return;
    std::string t = GbkFor(m_st.font) ? GbkToUtf8(m_bytes) : KvLatin1ToUtf8(m_bytes);
    m_bytes.clear();
    AddText(t);
}

void Parser::AddText(const std::string &utf8) {
    if (utf8.empty())
        return;
    CRtfCharFormat f = Format();
    RtfParagraph &p = m_para;
    if (!p.items.empty() && !p.items.back().isPicture && p.items.back().fmt == f) {
        p.items.back().text += utf8;
        return;
    }
    RtfInline r;
    r.text = utf8;
    r.fmt = f;
    p.items.push_back(std::move(r));
}

void Parser::EndPara() {
    FlushBytes();
    m_para.leftTwips = m_st.li;
    m_para.align = m_st.align;
    if (m_st.intbl) {
        m_cell.paras.push_back(std::move(m_para));
    } else {
        RtfBlock b;
        b.pageBreakBefore = m_pageBreak;
        m_pageBreak = false;
        b.para = std::move(m_para);
        m_doc.blocks.push_back(std::move(b));
    }
    m_para = RtfParagraph();
}

void Parser::EndCell() {
    FlushBytes();
    if (!m_para.items.empty() || m_cell.paras.empty()) {
        m_para.leftTwips = 0;
        m_para.align = m_st.align;
        m_cell.paras.push_back(std::move(m_para));
        m_para = RtfParagraph();
    }
    if (m_cells.size() >= kMaxCells) { // a damaged row of endless cells
        auto &last = m_cells.back().paras;
        last.insert(last.end(), std::make_move_iterator(m_cell.paras.begin()),
                    std::make_move_iterator(m_cell.paras.end()));
    } else {
        m_cells.push_back(std::move(m_cell));
    }
    m_cell = RtfCell();
}

void Parser::EndRow() {
    FlushBytes();
    if (!m_para.items.empty() || !m_cell.paras.empty())
        EndCell();
    if (m_cells.empty())
        return;
    RtfBlock b;
    b.isRow = true;
    b.pageBreakBefore = m_pageBreak;
    m_pageBreak = false;
    b.row.leftTwips = m_trleft;
    b.row.borders = m_borders;
    for (size_t i = 0; i < m_cells.size(); ++i) {
        RtfCell &c = m_cells[i];
        if (i < m_cellx.size()) {
            c.rightTwips = m_cellx[i];
            c.bkColor = m_cellBk[i];
        } else {
            c.rightTwips = (i ? m_cells[i - 1].rightTwips : m_trleft) + 1440;
        }
        b.row.cells.push_back(std::move(c));
    }
    m_cells.clear();
    m_doc.blocks.push_back(std::move(b));
}

void Parser::EndPict() {
    if (m_pictPng && !m_pictData.empty()) {
        RtfInline r;
        r.isPicture = true;
        r.fmt = Format();
        r.picture.pic.png = std::move(m_pictData);
        r.picture.pic.width = m_picw;
        r.picture.pic.height = m_pich;
        r.picture.goalWidthTwips = m_picwg;
        r.picture.goalHeightTwips = m_pichg;
        m_para.items.push_back(std::move(r));
    }
    m_pictData.clear();
    m_pictPng = false;
    m_picw = m_pich = m_picwg = m_pichg = 0;
    m_pictNibble = -1;
    m_pictDepth = -1;
}

// Picture data: hex digits in pairs, anything else between them ignored.
void Parser::PictHex(const char *p, size_t len) {
    const char *const end = p + len;
    if (m_pictNibble >= 0) { // the second digit of a pair begun before
        for (; p < end && HexVal(*p) < 0; ++p) {
        }
        if (p == end)
            return;
        m_pictData += static_cast<char>(m_pictNibble << 4 | HexVal(*p++));
        m_pictNibble = -1;
    }
    // Whole pairs at once, the usual case: a line of hex digits.
    const size_t at = m_pictData.size();
    m_pictData.resize(at + len / 2);
    char *out = m_pictData.data() + at;
    for (; p + 1 < end; p += 2) {
        const int hi = HexVal(p[0]), lo = HexVal(p[1]);
        if ((hi | lo) < 0)
            break;
        *out++ = static_cast<char>(hi << 4 | lo);
    }
    m_pictData.resize(static_cast<size_t>(out - m_pictData.data()));
    // The rest digit by digit, anything else between them ignored.
    for (; p < end; ++p) {
        const int v = HexVal(*p);
        if (v < 0)
            continue;
        if (m_pictNibble < 0) {
            m_pictNibble = v;
        } else {
            m_pictData += static_cast<char>(m_pictNibble << 4 | v);
            m_pictNibble = -1;
        }
    }
}

void Parser::TextByte(char c) {
    switch (m_st.dest) {
    case Dest::Normal:
        if (m_ucSkip > 0) {
            --m_ucSkip;
            return;
        }
        m_bytes += c;
        return;
    case Dest::FontTbl:
        if (c == ';') {
            m_fontDef = -1;
        } else if (m_fontDef >= 0) {
            m_fonts[m_fontDef].nameBytes += c;
        }
        return;
    case Dest::ColorTbl:
        if (c == ';') {
            m_colors.push_back(m_colorSet ? ((m_r & 255) << 16 | (m_g & 255) << 8 | (m_bl & 255))
                                          : -1);
            m_r = m_g = m_bl = 0;
            m_colorSet = false;
        }
        return;
    case Dest::Pict:
        PictHex(&c, 1);
        return;
    case Dest::Skip:
        return;
    }
}

void Parser::Symbol(char c) {
    switch (c) {
    case '\\':
    case '{':
    case '}':
        TextByte(c);
        break;
    case '~':
        if (m_st.dest == Dest::Normal) {
            FlushBytes();
            AddText("\xC2\xA0");
        }
        break;
    case '_':
        TextByte('-');
        break;
    case '*':
        m_star = true;
        break;
    case '\n':
    case '\r':
        if (m_st.dest == Dest::Normal)
            EndPara();
        break;
    default:
        break;
    }
}

void Parser::Word(const std::string &w, bool hasParam, long param) {
    bool star = m_star;
    m_star = false;
    if (m_st.dest == Dest::Skip)
        return;
    if (w != "u")
        m_ucSkip = 0;
    auto on = [&] { return !hasParam || param != 0; };

    if (star && w != "shppict") {
        m_st.dest = Dest::Skip;
        return;
    }
    // destinations
    static const char *const skipped[] = {
        "stylesheet",   "info",      "header",     "footer",        "headerl",
        "headerr",      "headerf",   "footerl",    "footerr",       "footerf",
        "footnote",     "pntext",    "pn",         "listtable",     "listoverridetable",
        "rsidtbl",      "generator", "xmlnstbl",   "themedata",     "colorschememapping",
        "latentstyles", "datastore", "nonshppict", "fldinst",       "objdata",
        "object",       "template",  "revtbl",     "filetbl",       "annotation",
        "atnid",        "atnauthor", "bkmkstart",  "bkmkend",       "txe",
        "xe",           "tc",        "mmathPr",    "wgrffmtfilter", "pgdsctbl",
        "panose",       "falt",      "fname",      "blipuid"};
    for (const char *s : skipped) {
        if (w == s) {
            m_st.dest = Dest::Skip;
            return;
        }
    }
    if (w == "fonttbl") {
        FlushBytes();
        m_st.dest = Dest::FontTbl;
        return;
    }
    if (w == "colortbl") {
        FlushBytes();
        m_st.dest = Dest::ColorTbl;
        m_colors.clear();
        return;
    }
    if (w == "pict") {
        FlushBytes();
        m_st.dest = Dest::Pict;
        m_pictDepth = static_cast<int>(m_stack.size());
        m_pictData.clear();
        m_pictPng = false;
        return;
    }
    if (m_st.dest == Dest::FontTbl) {
        if (w == "f" && hasParam) {
            m_fontDef = static_cast<int>(param);
            m_fonts[m_fontDef];
        } else if (w == "fcharset" && m_fontDef >= 0) {
            m_fonts[m_fontDef].charset = static_cast<int>(param);
        }
        return;
    }
    if (m_st.dest == Dest::ColorTbl) {
        if (w == "red") {
            m_r = static_cast<int>(param);
            m_colorSet = true;
        } else if (w == "green") {
            m_g = static_cast<int>(param);
            m_colorSet = true;
        } else if (w == "blue") {
            m_bl = static_cast<int>(param);
            m_colorSet = true;
        }
        return;
    }
    if (m_st.dest == Dest::Pict) {
        if (w == "pngblip" || w == "jpegblip")
            m_pictPng = true;
        else if (w == "wmetafile" || w == "emfblip" || w == "macpict" || w == "dibitmap" ||
                 w == "wbitmap")
            m_pictPng = false;
        else if (w == "picw")
            m_picw = PictureSize(param, kMaxPicturePixels);
        else if (w == "pich")
            m_pich = PictureSize(param, kMaxPicturePixels);
        else if (w == "picwgoal")
            m_picwg = PictureSize(param, kMaxPictureTwips);
        else if (w == "pichgoal")
            m_pichg = PictureSize(param, kMaxPictureTwips);
        else if (w == "bin" && hasParam && param > 0) {
            size_t n = std::min(static_cast<size_t>(param), m_in.size() - m_pos);
            if (n <= kMaxBinBytes)
                m_pictData.append(m_in, m_pos, n);
            m_pos += n;
        }
        return;
    }

    // document
    if (w == "ansicpg" && hasParam) {
        m_codepage = static_cast<int>(param);
        return;
    }
    if (w == "deff" && hasParam) {
        m_deff = static_cast<int>(param);
        return;
    }
    if (w == "bin" && hasParam && param > 0) { // binary data outside a picture: skipped
        m_pos += std::min(static_cast<size_t>(param), m_in.size() - m_pos);
        return;
    }
    if (w == "uc" && hasParam) {
        m_st.uc = std::clamp(static_cast<int>(param), 0, 8);
        return;
    }
    if (w == "u" && hasParam) {
        FlushBytes();
        long v = param < 0 ? param + 65536 : param;
        std::uint32_t cp = static_cast<std::uint32_t>(v) & 0xFFFF;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            m_highSurrogate = cp;
        } else {
            if (cp >= 0xDC00 && cp <= 0xDFFF) {
                cp = m_highSurrogate ? 0x10000 + ((m_highSurrogate - 0xD800) << 10) + (cp - 0xDC00)
                                     : 0xFFFD;
            }
            m_highSurrogate = 0;
            AddText(KvUtf8Of(cp));
        }
        m_ucSkip = m_st.uc;
        return;
    }
    FlushBytes();
    // special characters
    // Inside an open row a page break only ends the cell's paragraph; after a
    // \row (\intbl lasts until \pard) it is a break again.
    if (w == "page" && !RowOpen()) {
        // The text before it ends its paragraph; the next block starts the
        // page. A page that gets nothing keeps an empty paragraph.
        if (!m_para.items.empty() || m_pageBreak)
            EndPara();
        m_pageBreak = true;
        return;
    }
    if (w == "par" || w == "line" || w == "page" || w == "sect") {
        EndPara();
        return;
    }
    if (w == "tab") {
        AddText("\t");
        return;
    }
    if (w == "emdash") {
        AddText("—");
        return;
    }
    if (w == "endash") {
        AddText("–");
        return;
    }
    if (w == "bullet") {
        AddText("•");
        return;
    }
    if (w == "lquote") {
        AddText("‘");
        return;
    }
    if (w == "rquote") {
        AddText("’");
        return;
    }
    if (w == "ldblquote") {
        AddText("“");
        return;
    }
    if (w == "rdblquote") {
        AddText("”");
        return;
    }
    // character format
    if (w == "plain") {
        m_st.font = -1;
        m_st.fs = 24;
        m_st.cf = 0;
        m_st.b = m_st.i = m_st.ul = m_st.strike = false;
        m_st.vert = 0;
        return;
    }
    if (w == "f" && hasParam) {
        m_st.font = static_cast<int>(param);
        return;
    }
    if (w == "fs" && hasParam) {
        m_st.fs = std::clamp(static_cast<int>(param), 2, 3276);
        return;
    }
    if (w == "cf") {
        m_st.cf = static_cast<int>(param);
        return;
    }
    if (w == "b") {
        m_st.b = on();
        return;
    }
    if (w == "i") {
        m_st.i = on();
        return;
    }
    if (w == "ul") {
        m_st.ul = on();
        return;
    }
    if (w == "ulnone") {
        m_st.ul = false;
        return;
    }
    if (w == "strike") {
        m_st.strike = on();
        return;
    }
    if (w == "super") {
        m_st.vert = 1;
        return;
    }
    if (w == "sub") {
        m_st.vert = -1;
        return;
    }
    if (w == "nosupersub") {
        m_st.vert = 0;
        return;
    }
    // paragraph format
    if (w == "pard") {
        m_st.li = 0;
        m_st.align = 0;
        m_st.intbl = false;
        return;
    }
    if (w == "li") {
        m_st.li = std::max(0, static_cast<int>(param));
        return;
    }
    if (w == "ql") {
        m_st.align = 0;
        return;
    }
    if (w == "qc") {
        m_st.align = 1;
        return;
    }
    if (w == "qr") {
        m_st.align = 2;
        return;
    }
    if (w == "qj") {
        m_st.align = 3;
        return;
    }
    if (w == "intbl") {
        m_st.intbl = true;
        return;
    }
    // tables
    if (w == "trowd") {
        m_cellx.clear();
        m_cellBk.clear();
        m_pendingBk = -1;
        m_trleft = 0;
        m_borders = false;
        return;
    }
    if (w == "trleft") {
        m_trleft = static_cast<int>(param);
        return;
    }
    if (w == "cellx" && m_cellx.size() < 64) {
        m_cellx.push_back(static_cast<int>(param));
        m_cellBk.push_back(m_pendingBk);
        m_pendingBk = -1;
        return;
    }
    if (w == "clcbpat") {
        int n = static_cast<int>(param);
        m_pendingBk = n > 0 && n < static_cast<int>(m_colors.size()) ? m_colors[n] : -1;
        return;
    }
    if (w.compare(0, 6, "clbrdr") == 0) {
        m_borders = true;
        return;
    }
    if (w == "cell") {
        EndCell();
        return;
    }
    if (w == "row") {
        EndRow();
        return;
    }
}

RtfDocument Parser::Run() {
    const size_t n = m_in.size();
    while (m_pos < n) {
        char c = m_in[m_pos++];
        if (c == '{') {
            FlushBytes();
            m_ucSkip = 0;
            if (m_overflow > 0 || m_stack.size() >= static_cast<size_t>(kMaxDepth)) {
                ++m_overflow;
                continue;
            }
            m_stack.push_back(m_st);
            continue;
        }
        if (c == '}') {
            FlushBytes();
            m_ucSkip = 0;
            if (m_overflow > 0) {
                --m_overflow;
                continue;
            }
            if (m_stack.empty())
                continue; // stray closing brace
            if (m_st.dest == Dest::Pict && m_pictDepth == static_cast<int>(m_stack.size()))
                EndPict();
            if (m_st.dest == Dest::ColorTbl && m_colorSet)
                TextByte(';');
            m_st = m_stack.back();
            m_stack.pop_back();
            continue;
        }
        if (c == '\\') {
            if (m_pos >= n)
                break;
            char d = m_in[m_pos];
            if ((d >= 'a' && d <= 'z') || (d >= 'A' && d <= 'Z')) {
                size_t s = m_pos;
                while (m_pos < n && m_pos - s < 32 &&
                       ((m_in[m_pos] >= 'a' && m_in[m_pos] <= 'z') ||
                        (m_in[m_pos] >= 'A' && m_in[m_pos] <= 'Z')))
                    ++m_pos;
                std::string w = m_in.substr(s, m_pos - s);
                bool neg = false, hasParam = false;
                long param = 0;
                if (m_pos < n && m_in[m_pos] == '-' && m_pos + 1 < n && m_in[m_pos + 1] >= '0' &&
                    m_in[m_pos + 1] <= '9') {
                    neg = true;
                    ++m_pos;
                }
                int digits = 0;
                while (m_pos < n && m_in[m_pos] >= '0' && m_in[m_pos] <= '9') {
                    if (digits < 9)
                        param = param * 10 + (m_in[m_pos] - '0');
                    ++digits;
                    ++m_pos;
                    hasParam = true;
                }
                if (neg)
                    param = -param;
                if (m_pos < n && m_in[m_pos] == ' ')
                    ++m_pos;
                if (w != "u" && m_st.dest == Dest::Normal)
                    FlushBytes();
                Word(w, hasParam, param);
                continue;
            }
            ++m_pos;
            if (d == '\'') {
                int h1 = m_pos < n ? HexVal(m_in[m_pos]) : -1;
                int h2 = m_pos + 1 < n ? HexVal(m_in[m_pos + 1]) : -1;
                if (h1 >= 0 && h2 >= 0) {
                    m_pos += 2;
                    TextByte(static_cast<char>(h1 << 4 | h2));
                }
                continue;
            }
            if (m_st.dest == Dest::Normal && d != '\\' && d != '{' && d != '}')
                FlushBytes();
            Symbol(d);
            continue;
        }
        if (c == '\r' || c == '\n')
            continue;
        if (m_st.dest == Dest::Pict || (m_st.dest == Dest::Normal && m_ucSkip == 0)) {
            // A run up to the next brace, backslash or line end at once: picture
            // hex (anything else in it ignored) or text bytes.
            const size_t from = m_pos - 1;
            size_t stop = from;
            for (const char *d = m_in.data(); stop < n; ++stop)
                if (kBytes.endsRun[static_cast<unsigned char>(d[stop])])
                    break;
            if (m_st.dest == Dest::Pict) {
                PictHex(m_in.data() + from, stop - from);
            } else {
                m_bytes.append(m_in, from, stop - from);
            }
            m_pos = stop;
            continue;
        }
        TextByte(c);
    }
    FlushBytes();
    if (m_st.dest == Dest::Pict)
        EndPict();
    if (RowOpen())
        EndRow();
    if (!m_para.items.empty() || m_pageBreak) {
        m_st.intbl = false;
        EndPara();
    }
    return std::move(m_doc);
}

} // namespace

RtfDocument RtfParse(const std::string &rtf) {
    Parser p(rtf);
    return p.Run();
}

std::string RtfDocument::PlainText() const {
    std::string out;
    auto para = [&](const RtfParagraph &p) {
        for (const RtfInline &r : p.items)
            out += r.isPicture ? std::string("\xEF\xBF\xBC") : r.text;
    };
    for (const RtfBlock &b : blocks) {
        if (b.isRow) {
            for (size_t c = 0; c < b.row.cells.size(); ++c) {
                if (c)
                    out += '\t';
                const auto &ps = b.row.cells[c].paras;
                for (size_t k = 0; k < ps.size(); ++k) {
                    if (k)
                        out += ' ';
                    para(ps[k]);
                }
            }
        } else {
            para(b.para);
        }
        out += '\n';
    }
    return out;
}
