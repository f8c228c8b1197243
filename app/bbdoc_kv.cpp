/*
 * Converts a report between RTF or plain text and a QTextDocument, and keeps each picture's PNG
 * bytes beside the document. Loading clears the document and both picture maps, then fills them
 * through InsertRtf, which parses the RTF into blocks and replays them at a cursor. AddPicture
 * names each picture, and that name links the image in the text to its bytes and sizes. SaveRtf
 * goes the other way: it walks the frames, tables and text fragments and finds the pictures again
 * by name. The page break methods work on block formats, which SaveRtf turns into breaks in the
 * file.
 */
#include "app/bbdoc_kv.h"
#include "folderkit/read_kind.h"

#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <cstdint>

int G_bLoadAsRtf = 1;
int G_bSaveAsRtf = 1;

namespace {

constexpr double kDefaultPointSize = 10.0; // every report starts as 10 pt 宋体
// The picture's size in twips as read, kept so an unchanged picture is saved
// with exactly that size (pixels of the view would round it).
constexpr int kGoalWidth = QTextFormat::UserProperty + 1;
constexpr int kGoalHeight = QTextFormat::UserProperty + 2;

// Rounds to whole pixels at 15 twips each, so the way back is not exact: 100 twips become 7
// pixels, and Twips(7) gives 105.
int Px(int twips) {
    return static_cast<int>(std::lround(twips * CBbDoc_KV::kPxPerTwip));
}
int Twips(double px) {
    return static_cast<int>(std::lround(px / CBbDoc_KV::kPxPerTwip));
}

// Codes outside 1 to 3 fall back to left, so an unknown value still gives a usable alignment.
Qt::Alignment AlignOf(int a) {
    switch (a) {
    case 1:
        return Qt::AlignHCenter;
    case 2:
        return Qt::AlignRight;
    case 3:
        return Qt::AlignJustify;
    default:
        return Qt::AlignLeft;
    }
}

// Tests single bits, since a Qt alignment can carry further flags next to the horizontal one. What
// matches none of the three is written as 0, which AlignOf reads back as left.
int AlignCode(Qt::Alignment a) {
    if (a & Qt::AlignHCenter)
        return 1;
    if (a & Qt::AlignRight)
        return 2;
    if (a & Qt::AlignJustify)
        return 3;
    return 0;
}

} // namespace

// The text document is a child of this object, which frees it and also lets it ask loadResource
// for images it does not hold. SaveRtf takes the default font's size for runs that state none.
CBbDoc_KV::CBbDoc_KV(QObject *parent) : QObject(parent), m_pDoc(new QTextDocument(this)) {
    QFont f(QStringLiteral("宋体"));
    f.setPointSizeF(kDefaultPointSize);
    m_pDoc->setDefaultFont(f);
}

CBbDoc_KV::~CBbDoc_KV() = default;

bool CBbDoc_KV::IsModified() const {
    return m_pDoc->isModified();
}
void CBbDoc_KV::SetModifiedFlag(bool modified) {
    m_pDoc->setModified(modified);
}

// Sets weight, slant, underline, strike and vertical position even when they are plain, so a run
// does not take them over from the text around it.
QTextCharFormat CBbDoc_KV::ToQt(const CRtfCharFormat &f) {
    QTextCharFormat q;
    if (!f.font.empty())
        q.setFontFamilies({QString::fromStdString(f.font)});
    // RTF counts half points: 21 becomes 10.5 pt.
    q.setFontPointSize(f.halfPoints / 2.0);
    // An automatic colour leaves the foreground unset; FromQt then finds no brush and does not
    // write a fixed colour. Otherwise red is in bits 16 to 23, green in 8 to 15, blue in 0 to 7.
    if (!f.autoColor)
        q.setForeground(QColor((f.rgb >> 16) & 255, (f.rgb >> 8) & 255, f.rgb & 255));
    q.setFontWeight(f.bold ? QFont::Bold : QFont::Normal);
    q.setFontItalic(f.italic);
    q.setFontUnderline(f.underline);
    q.setFontStrikeOut(f.strike);
    q.setVerticalAlignment(f.vertical > 0   ? QTextCharFormat::AlignSuperScript
                           : f.vertical < 0 ? QTextCharFormat::AlignSubScript
                                            : QTextCharFormat::AlignNormal);
    return q;
}

CRtfCharFormat CBbDoc_KV::FromQt(const QTextCharFormat &q, double defaultPointSize) {
    CRtfCharFormat f;
    QStringList fam = q.fontFamilies().toStringList();
    if (!fam.isEmpty() && !fam.first().isEmpty())
        f.font = fam.first().toStdString();
    // Qt reports 0 for a size that was not set, hence the caller's default.
    double pt = q.fontPointSize() > 0 ? q.fontPointSize() : defaultPointSize;
    // Rounds to the nearest half point and keeps at least 2, that is 1 pt: 10.5 pt gives 21, 0.3
    // pt gives 2.
    f.halfPoints = std::max(2, static_cast<int>(std::lround(pt * 2)));
    if (q.foreground().style() != Qt::NoBrush) {
        QColor c = q.foreground().color();
        f.autoColor = false;
        f.rgb = static_cast<std::uint32_t>(c.red()) << 16 |
                static_cast<std::uint32_t>(c.green()) << 8 | static_cast<std::uint32_t>(c.blue());
    }
    // RTF bold is on or off here, so demi-bold and heavier all count as bold and come back from
    // ToQt as plain bold.
    f.bold = q.fontWeight() >= QFont::DemiBold;
    f.italic = q.fontItalic();
    f.underline = q.fontUnderline();
    f.strike = q.fontStrikeOut();
    f.vertical = q.verticalAlignment() == QTextCharFormat::AlignSuperScript ? 1
                 : q.verticalAlignment() == QTextCharFormat::AlignSubScript ? -1
                                                                            : 0;
    return f;
}

namespace {

// The size a PNG's header gives, or an empty size when the bytes are not laid
// out as a PNG (signature, header, chunks up to the closing IEND at the very
// end) or the size is not one of the report's pictures. What passes is decoded
// when it is drawn; the rest at once, as before.
QSize PngHeaderSize(const std::string &png) {
    static const char kSignature[] = "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR";
    // 24 bytes reach just past the width at 16 and the height at 20. The length 16 is passed to
    // compare because the signature contains zero bytes, which would end a C string early.
    if (png.size() < 24 || png.compare(0, 16, kSignature, 16) != 0)
        return {};
    // Reads four bytes, highest first, without a bounds check: the caller must know that at + 4 is
    // within the data.
    auto be32 = [&png](size_t at) {
        std::uint32_t v = 0;
        for (size_t k = 0; k < 4; ++k)
            v = v << 8 | static_cast<unsigned char>(png[at + k]);
        return v;
    };
    size_t at = 8; // chunks: length, type, data, CRC
    bool ended = false;
    // A chunk takes 12 bytes besides its data, so the loop goes on only while an empty chunk would
    // still fit. The first chunk, with 13 data bytes, moves the offset from 8 to 33.
    while (!ended && at + 12 <= png.size()) {
        const std::uint32_t length = be32(at);
        // Compared with what is left rather than added to the offset, so a huge length cannot wrap
        // around. The loop condition keeps the subtraction from going below zero.
        if (length > png.size() - at - 12)
            return {};
        ended = png.compare(at + 4, 4, "IEND") == 0;
        at += 12 + length;
    }
    // Refuses data that stops before IEND as well as data with bytes following it.
    if (!ended || at != png.size())
        return {};
    const std::uint32_t w = be32(16), h = be32(20);
    // Checked while still unsigned, so a value above the int range is refused before the cast. The
    // empty QSize returned is invalid, which is what AddPicture tests for.
    if (w < 1 || h < 1 || w > std::uint32_t(kRtfPictureMaxPixels) ||
        h > std::uint32_t(kRtfPictureMaxPixels))
        return {};
    return QSize(static_cast<int>(w), static_cast<int>(h));
}

// The picture's image; unreadable picture data gives a grey box that keeps its place.
QImage DecodePicture(const std::string &png, int width, int height) {
    QImage img =
        QImage::fromData(reinterpret_cast<const uchar *>(png.data()), static_cast<int>(png.size()));
    if (img.isNull()) {
        // Both sides are held within 1 to 2000: a stated 0 by 5000 gives a box of 1 by 2000.
        // Without the lower bound the replacement would be a null image too.
        img = QImage(std::max(1, std::min(width, 2000)), std::max(1, std::min(height, 2000)),
                     QImage::Format_RGB32);
        img.fill(Qt::lightGray);
    }
    return img;
}

} // namespace

// Takes one of three ways: an image handed in is stored at once, a PNG with a good header is only
// measured and left to loadResource, and anything else is decoded here. The counter is not reset
// by a load, so a name from an earlier report is not given to another picture of this document.
QString CBbDoc_KV::AddPicture(const KvPicture &pic, const QImage *decoded) {
    QString name = QStringLiteral("kvpic:%1").arg(m_nextPicture++);
    QSize size = decoded && !decoded->isNull() ? decoded->size() : PngHeaderSize(pic.png);
    if (!size.isValid()) { // not a picture of ours: decoded now, as it is drawn
        const QImage img = DecodePicture(pic.png, pic.width, pic.height);
        m_pDoc->addResource(QTextDocument::ImageResource, QUrl(name), img);
        size = img.size();
    } else if (decoded && !decoded->isNull()) {
        m_pDoc->addResource(QTextDocument::ImageResource, QUrl(name), *decoded);
    }
    // The original bytes are kept whichever way was taken; SaveRtf writes these and does not
    // encode the image again.
    m_pictures[name] = pic.png;
    m_pictureSizes[name] = {size, QSize(pic.width, pic.height)};
    return name;
}

// Answers only for names in both maps. Bad data still yields an image, the grey box in its stated
// size.
QVariant CBbDoc_KV::loadResource(int type, const QUrl &name) {
    if (type != QTextDocument::ImageResource)
        return {};
    const QString key = name.toString();
    auto png = m_pictures.find(key);
    auto size = m_pictureSizes.find(key);
    if (png == m_pictures.end() || size == m_pictureSizes.end())
        return {};
    const QSize stated = size->second.stated;
    return DecodePicture(png->second, stated.width(), stated.height());
}

void CBbDoc_KV::LoadText(const std::string &utf8) {
    // The picture maps are emptied together with the text, as their names were used only by the
    // images just removed.
    m_pDoc->clear();
    m_pictures.clear();
    m_pictureSizes.clear();
    QTextCursor c(m_pDoc);
    QTextCharFormat f;
    f.setFontFamilies({QStringLiteral("宋体")});
    f.setFontPointSize(kDefaultPointSize);
    c.setCharFormat(f);
    c.insertText(QString::fromUtf8(utf8.data(), static_cast<int>(utf8.size())), f);
    // Filling the document marks it as modified; a freshly loaded report has nothing to save.
    m_pDoc->setModified(false);
}

void CBbDoc_KV::LoadRtf(const std::string &rtf) {
    m_pDoc->clear();
    m_pictures.clear();
    m_pictureSizes.clear();
    QTextCursor c(m_pDoc);
    // After clear() one empty block is left, and it takes the format of the report's first
    // paragraph.
    InsertRtf(c, rtf, true);
    m_pDoc->setModified(false);
}

// The cursor is passed by reference and moves along, so it ends behind the inserted content. The
// edit block makes the whole insertion a single undo step.
void CBbDoc_KV::InsertRtf(QTextCursor &c, const std::string &rtf, bool formatFirstBlock) {
    RtfDocument model = RtfParse(rtf);
    c.beginEditBlock();
    // The first paragraph continues the cursor's block; after a table the
    // block that follows it is used.
    bool fresh = true;
    // Matters only for the first block inserted: text pasted into an existing paragraph leaves
    // that paragraph's margin and alignment alone.
    bool keepFormat = !formatFirstBlock;
    auto insertItems = [&](QTextCursor &cur, const RtfParagraph &p) {
        for (const RtfInline &it : p.items) {
            if (it.isPicture) {
                QTextImageFormat img;
                img.setName(AddPicture(it.picture.pic));
                // Without a goal size one pixel counts as 15 twips, so a picture 200 pixels wide
                // gets 3000 twips and is shown at 200 again.
                int gw = it.picture.goalWidthTwips > 0 ? it.picture.goalWidthTwips
                                                       : it.picture.pic.width * 15;
                int gh = it.picture.goalHeightTwips > 0 ? it.picture.goalHeightTwips
                                                        : it.picture.pic.height * 15;
                img.setWidth(Px(gw));
                img.setHeight(Px(gh));
                // Keeps the unrounded twips next to the pixel size: 1000 twips are shown as 67
                // pixels, which alone would be saved as 1005.
                img.setProperty(kGoalWidth, gw);
                img.setProperty(kGoalHeight, gh);
                cur.insertImage(img);
            } else {
                cur.insertText(QString::fromUtf8(it.text.data(), static_cast<int>(it.text.size())),
                               ToQt(it.fmt));
            }
        }
    };
    QTextTable *table = nullptr;
    for (size_t bi = 0; bi < model.blocks.size(); ++bi) {
        const RtfBlock &b = model.blocks[bi];
        if (!b.isRow) {
            // A paragraph ends the table, so a row after it starts a new one even with the same
            // number of cells.
            table = nullptr;
            QTextBlockFormat bf;
            bf.setLeftMargin(Px(b.para.leftTwips));
            bf.setAlignment(AlignOf(b.para.align));
            if (b.pageBreakBefore)
                bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            // A new block is needed once the current one is used. It is also needed when a kept
            // paragraph already has text before the cursor and the insertion starts a page, as the
            // break would otherwise move that text to the new page too.
            if (!fresh || (keepFormat && b.pageBreakBefore && !c.atBlockStart())) {
                c.insertBlock(bf, QTextCharFormat());
            } else if (!keepFormat) {
                c.setBlockFormat(bf);
            } else if (b.pageBreakBefore) { // the cursor's block now starts a page
                QTextBlockFormat kept = c.blockFormat();
                kept.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
                c.setBlockFormat(kept);
            }
            fresh = false;
            keepFormat = false;
            insertItems(c, b.para);
            continue;
        }
        const RtfRow &row = b.row;
        int cols = static_cast<int>(row.cells.size());
        if (cols <= 0)
            continue;
        // Rows with equal cell counts are joined into one table, which keeps the widths, border
        // and margin of its first row. A different count or a page break starts another table.
        if (table && table->columns() == cols && !b.pageBreakBefore) {
            table->appendRows(1);
        } else {
            // Inserted at the end of the current block: the table comes after
            // it and is followed by a new empty block.
            QTextTableFormat tf;
            tf.setLeftMargin(Px(row.leftTwips));
            tf.setBorder(row.borders ? 1 : 0);
            tf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            tf.setCellSpacing(0);
            tf.setCellPadding(2);
            QList<QTextLength> widths;
            int prev = row.leftTwips;
            // Cells give their right edges, so a width is the distance from the edge before: a
            // left edge of 0 with edges 3000 and 5000 gives 200 and 133 pixels. The minimum of 4
            // keeps a column when edges coincide or run backwards.
            for (const RtfCell &cell : row.cells) {
                widths << QTextLength(QTextLength::FixedLength,
                                      std::max(4, Px(cell.rightTwips - prev)));
                prev = cell.rightTwips;
            }
            tf.setColumnWidthConstraints(widths);
            if (b.pageBreakBefore)
                tf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            table = c.insertTable(1, cols, tf);
        }
        int r = table->rows() - 1;
        for (int ci = 0; ci < cols; ++ci) {
            QTextTableCell cell = table->cellAt(r, ci);
            const RtfCell &rc = row.cells[ci];
            // A negative colour means no fill. Red is in the high byte here, while SaveRtf hands
            // the writer COLORREF values with red in the low byte.
            if (rc.bkColor >= 0) {
                QTextCharFormat cf = cell.format();
                cf.setBackground(
                    QColor((rc.bkColor >> 16) & 255, (rc.bkColor >> 8) & 255, rc.bkColor & 255));
                cell.setFormat(cf);
            }
            QTextCursor cc = cell.firstCursorPosition();
            for (size_t k = 0; k < rc.paras.size(); ++k) {
                QTextBlockFormat bf;
                bf.setAlignment(AlignOf(rc.paras[k].align));
                // A new cell already has one block; inserting for the first paragraph too would
                // leave an empty line on top.
                if (k == 0)
                    cc.setBlockFormat(bf);
                else
                    cc.insertBlock(bf, QTextCharFormat());
                insertItems(cc, rc.paras[k]);
            }
        }
        // Moves to the block behind the table and marks it free, so a following paragraph fills it
        // and no blank line comes between. Without this step the next text would land in the last
        // cell.
        c = table->lastCursorPosition();
        c.movePosition(QTextCursor::NextBlock);
        fresh = true;
        keepFormat = false;
    }
    c.endEditBlock();
}

// Pictures are looked up in this object's maps even when `doc` is another document, which is how a
// copied part keeps its original PNG bytes.
std::string CBbDoc_KV::SaveRtf(const QTextDocument *doc) const {
    const QTextDocument *d = doc ? doc : m_pDoc;
    CRTF w;
    const double defPt =
        d->defaultFont().pointSizeF() > 0 ? d->defaultFont().pointSizeF() : kDefaultPointSize;
    auto writeBlock = [&](const QTextBlock &block) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            QTextFragment frag = it.fragment();
            if (!frag.isValid())
                continue;
            QTextCharFormat cf = frag.charFormat();
            if (cf.isImageFormat()) {
                QTextImageFormat img = cf.toImageFormat();
                KvPicture pic;
                // AddPicture fills both maps: a name in one is in the other.
                auto found = m_pictures.find(img.name());
                auto size = m_pictureSizes.find(img.name());
                if (found != m_pictures.end() && size != m_pictureSizes.end()) {
                    // A picture of this document: its bytes and size, not decoded.
                    pic.png = found->second;
                    pic.width = size->second.size.width();
                    pic.height = size->second.size.height();
                } else {
                    QImage qi =
                        d->resource(QTextDocument::ImageResource, QUrl(img.name())).value<QImage>();
                    // A partial document may lack the image itself, so this document is asked
                    // next.
                    if (qi.isNull() && d != m_pDoc)
                        qi = m_pDoc->resource(QTextDocument::ImageResource, QUrl(img.name()))
                                 .value<QImage>();
                    if (!qi.isNull()) { // an image pasted in: its PNG made now
                        QByteArray bytes;
                        QBuffer buf(&bytes);
                        buf.open(QIODevice::WriteOnly);
                        qi.save(&buf, "PNG");
                        pic.png.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
                    }
                    // An image found nowhere counts as 1 by 1, so the sizes derived below are not
                    // zero.
                    pic.width = qi.isNull() ? 1 : qi.width();
                    pic.height = qi.isNull() ? 1 : qi.height();
                }
                double wpx = img.width() > 0 ? img.width() : pic.width;
                double hpx = img.height() > 0 ? img.height() : pic.height;
                int gw = Twips(wpx), gh = Twips(hpx);
                // The stored twips are used only while both sides still match them in pixels. A
                // width of 1000 twips shown as 67 pixels is written as 1000; resized to 80 pixels
                // it is written as 1200.
                if (img.hasProperty(kGoalWidth) &&
                    Px(img.intProperty(kGoalWidth)) == std::lround(wpx) &&
                    Px(img.intProperty(kGoalHeight)) == std::lround(hpx)) {
                    gw = img.intProperty(kGoalWidth);
                    gh = img.intProperty(kGoalHeight);
                }
                // one picture per object character of the fragment
                for (int k = 0; k < frag.length(); ++k)
                    w.InsertPicture(pic, gw, gh);
                continue;
            }
            QString t = frag.text();
            // Qt holds a line break within a paragraph as a separator character; the writer gets
            // it as a newline. Object placeholders are dropped, as they are no text.
            t.replace(QChar::LineSeparator, QLatin1Char('\n'));
            t.remove(QChar::ObjectReplacementCharacter);
            w.WriteRun(t.toStdString(), FromQt(cf, defPt));
        }
    };
    // A break before a block or table, or after the one before it.
    bool breakAfterPrevious = false;
    // Must be called once per block or table, in document order, since it carries the "after" flag
    // to the next call. A break after one block and before the next gives a single page break.
    auto pageBreak = [&](const QTextFormat &f) {
        if (breakAfterPrevious ||
            (f.intProperty(QTextFormat::PageBreakPolicy) & QTextFormat::PageBreak_AlwaysBefore))
            w.PageBreak();
        breakAfterPrevious =
            f.intProperty(QTextFormat::PageBreakPolicy) & QTextFormat::PageBreak_AlwaysAfter;
    };
    QTextFrame *root = d->rootFrame();
    for (QTextFrame::iterator it = root->begin(); !it.atEnd(); ++it) {
        if (QTextFrame *f = it.currentFrame()) {
            QTextTable *t = qobject_cast<QTextTable *>(f);
            if (!t)
                continue;
            QTextTableFormat tf = t->format();
            pageBreak(tf);
            int left = Twips(tf.leftMargin());
            QList<QTextLength> widths = tf.columnWidthConstraints();
            std::vector<int> right;
            int acc = left;
            // Turns widths back into right edges by adding them up: 200 and 133 pixels from a left
            // edge of 0 give 3000 and 4995. Columns without a fixed width get an equal share of
            // the text width, and 60 twips is the least, the 4 pixels InsertRtf allows.
            for (int col = 0; col < t->columns(); ++col) {
                int wt = col < widths.size() && widths[col].type() == QTextLength::FixedLength
                             ? Twips(widths[col].rawValue())
                             : CRTF::TextWidthTwips() / std::max(1, t->columns());
                acc += std::max(60, wt);
                right.push_back(acc);
            }
            for (int r = 0; r < t->rows(); ++r) {
                std::vector<int> bk;
                for (int col = 0; col < t->columns(); ++col) {
                    QTextCharFormat cf = t->cellAt(r, col).format();
                    if (cf.background().style() != Qt::NoBrush) {
                        QColor q = cf.background().color();
                        bk.push_back(q.red() | q.green() << 8 | q.blue() << 16); // COLORREF
                    } else {
                        bk.push_back(-1);
                    }
                }
                w.BeginRow(right, left, tf.border() > 0, bk);
                for (int col = 0; col < t->columns(); ++col) {
                    QTextTableCell cell = t->cellAt(r, col);
                    // For a covered position Qt returns the spanning cell, whose row or column
                    // differs. An empty cell is written in its place, so the row has as many cells
                    // as edges and the spanning text is not repeated.
                    if (cell.row() != r || cell.column() != col) { // covered by a span
                        w.EndCell();
                        continue;
                    }
                    bool first = true;
                    for (QTextFrame::iterator ci = cell.begin(); !ci.atEnd(); ++ci) {
                        QTextBlock b = ci.currentBlock();
                        if (!b.isValid())
                            continue;
                        // Paragraphs are ended only between blocks, as EndCell closes the last: a
                        // cell of two blocks gets one EndParagraph.
                        if (!first)
                            w.EndParagraph();
                        first = false;
                        w.SetParagraph(0, AlignCode(b.blockFormat().alignment()));
                        writeBlock(b);
                    }
                    w.EndCell();
                }
                w.EndRow();
            }
            continue;
        }
        QTextBlock b = it.currentBlock();
        if (!b.isValid())
            continue;
        pageBreak(b.blockFormat());
        w.SetParagraph(Twips(b.blockFormat().leftMargin()), AlignCode(b.blockFormat().alignment()));
        writeBlock(b);
        w.EndParagraph();
    }
    // A break asked for after the last block has no next block to write it.
    if (breakAfterPrevious)
        w.PageBreak();
    return w.GetRtf();
}

void CBbDoc_KV::DropSplitPageBreaks(int from, int to) {
    QTextCursor c(m_pDoc);
    c.joinPreviousEditBlock(); // undone with the edit that split the block
    // Starts behind the block at `from`, which keeps its own break. Changing formats moves no
    // text, so `to` stays valid throughout the loop.
    for (QTextBlock b = m_pDoc->findBlock(from).next(); b.isValid() && b.position() <= to;
         b = b.next()) {
        QTextBlockFormat f = b.blockFormat();
        if (!(f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore))
            continue;
        // Clears only the "before" bit; a break after the block remains.
        f.setPageBreakPolicy(f.pageBreakPolicy() & ~QTextFormat::PageBreak_AlwaysBefore);
        c.setPosition(b.position());
        c.setBlockFormat(f);
    }
    c.endEditBlock();
}

bool CBbDoc_KV::EndsOnNewPage() const {
    // Walks backwards over blank blocks until one starts a page. Text, a picture or a table met
    // first means the page is in use, even if that very block starts it. A blank document without
    // a break gives false.
    for (QTextBlock b = m_pDoc->lastBlock(); b.isValid(); b = b.previous()) {
        if (!b.text().trimmed().isEmpty() || b.text().contains(QChar::ObjectReplacementCharacter) ||
            QTextCursor(b).currentTable())
            return false;
        if (b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            return true;
    }
    return false;
}

void CBbDoc_KV::EndWithPageBreak() {
    // Makes a repeated call harmless: the empty paragraph added by the first call is found here,
    // and no second blank page follows.
    if (EndsOnNewPage())
        return;
    QTextCursor c(m_pDoc);
    c.movePosition(QTextCursor::End);
    QTextBlockFormat f;
    f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    c.insertBlock(f, QTextCharFormat());
}

bool CBbDoc_KV::OnOpenDocument(const std::string &path) {
    bool asRtf = G_bLoadAsRtf != 0;
    // Reset before the file is read, so a failed load cannot leave the text mode on for the next
    // one.
    G_bLoadAsRtf = 1;
    if (asRtf) {
        std::string bytes;
        // The whole file is in memory before LoadRtf clears anything; reading later would lose the
        // current report on failure.
        if (!KvReadBinaryFile(path, bytes, KvReadKind::Book))
            return false;
        LoadRtf(bytes);
    } else {
        std::string text;
        if (!KvReadTextFile(path, text, KvReadKind::Book))
            return false;
        LoadText(text);
    }
    return true;
}

bool CBbDoc_KV::OnSaveDocument(const std::string &path, KvWriteKind kind) {
    G_bSaveAsRtf = 1;
    // The RTF is built completely before writing starts. On failure the modified flag stays as it
    // was, so unsaved changes are still known.
    if (!KvWriteBinaryFile(path, SaveRtf(), kind))
        return false;
    m_pDoc->setModified(false);
    return true;
}
