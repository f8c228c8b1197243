/*
 * Paints the pictures of the loads dialogs in code, on white pixmaps that are built anew at each
 * call. LoadsPicture takes a picture name and first asks DxsHelpTable; a name found there becomes
 * a drawn table whose numbers are read from a default-constructed CDxsGongShiData. Any other name
 * selects one of the section sketches or the button, and an unknown name gives an empty grey
 * frame. SupportCasePicture stands apart and selects by case number. The Draw functions use fixed
 * pixel coordinates, so they depend on the canvas size LoadsPicture chooses, and later fills cover
 * earlier ones, so their order matters.
 */
#include "loads/ui/pictures.h"

#include "loads/dxsgongshi.h"

#include <QPainter>
#include <QPainterPath>

namespace kvloads_ui {

namespace {

// QColor needs no application object, so these may be built at static initialisation; a QPixmap
// constant here could not.
const QColor kSoil(200, 170, 120);
const QColor kConcrete(190, 190, 190);
const QColor kBlast(220, 40, 40);

// The barbs come from a line that starts at the tip and runs back to the tail, since setLength and
// setAngle keep the start point fixed. For (40,100) to (145,100) that line has angle 180, so the
// barbs leave (145,100) at 205 and 155 degrees, each 8 long. The two points must differ, or there
// is no direction to work from.
void Arrow(QPainter &p, QPointF from, QPointF to) {
    p.save();
    p.setPen(QPen(kBlast, 2));
    p.drawLine(from, to);
    QLineF l(to, from);
    QLineF a = l;
    a.setLength(8);
    a.setAngle(l.angle() + 25);
    QLineF b = l;
    b.setLength(8);
    b.setAngle(l.angle() - 25);
    p.drawLine(a);
    p.drawLine(b);
    p.restore();
}

// Each hatch stroke runs 6 left and 6 down from the line, so the first one reaches to x0 - 6. The
// callers pass x0 = 10, which keeps it on the canvas at x = 4.
void Ground(QPainter &p, qreal y, qreal x0, qreal x1) {
    p.save();
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(QPointF(x0, y), QPointF(x1, y));
    for (qreal x = x0; x < x1; x += 10)
        p.drawLine(QPointF(x, y), QPointF(x - 6, y + 6));
    p.restore();
}

// The point is the left end of the text baseline, not the top corner, so the glyphs stand above y.
// The pen is restored, so a caller's colour survives a label.
void Text(QPainter &p, qreal x, qreal y, const QString &s) {
    p.save();
    p.setPen(Qt::black);
    p.drawText(QPointF(x, y), s);
    p.restore();
}

// Form 0 puts plate and soil inside the well, form 2 has no well at all, and any other value takes
// the branch with the cover on top.
void DrawWindowWell(QPainter &p, int form) {
    Ground(p, 60, 10, 230);
    p.fillRect(QRectF(120, 60, 100, 140), kSoil.lighter(130));
    p.fillRect(QRectF(150, 40, 15, 160), kConcrete); // outer wall of the basement
    p.setPen(Qt::black);
    p.drawRect(QRectF(150, 40, 15, 160));
    if (form == 2) {
        p.fillRect(QRectF(150, 80, 15, 40), Qt::white); // window above ground
        p.drawRect(QRectF(150, 80, 15, 40));
        Arrow(p, QPointF(40, 100), QPointF(145, 100));
        Text(p, 20, 30, QStringLiteral("窗孔"));
        return;
    }
    // Painted after the ground so that it wipes out the hatching and the lighter soil between x =
    // 60 and 150, where it meets the outer wall.
    p.fillRect(QRectF(60, 60, 90, 90), Qt::white); // the well
    p.fillRect(QRectF(50, 60, 10, 100), kConcrete);
    p.drawRect(QRectF(50, 60, 10, 100));
    if (form == 0) {
        p.fillRect(QRectF(140, 90, 10, 50), QColor(90, 90, 200)); // shield plate
        p.fillRect(QRectF(60, 90, 80, 60), kSoil);                // cover of soil
        Arrow(p, QPointF(20, 120), QPointF(48, 120));
        Text(p, 70, 85, QStringLiteral("挡窗板+覆土"));
    } else {
        // The plate ends at y = 60, on the ground line, and the soil ends at y = 52, on the plate.
        // Moving one means moving the others and the arrow tip at y = 38.
        p.fillRect(QRectF(50, 52, 100, 8), QColor(90, 90, 200)); // cover plate
        p.fillRect(QRectF(50, 40, 100, 12), kSoil);
        Arrow(p, QPointF(100, 10), QPointF(100, 38));
        Text(p, 60, 110, QStringLiteral("盖板+覆土"));
    }
}

void DrawPartitionWall(QPainter &p) {
    p.fillRect(QRectF(20, 40, 200, 12), kConcrete);
    p.fillRect(QRectF(20, 190, 200, 12), kConcrete);
    p.fillRect(QRectF(112, 52, 16, 138), kConcrete);
    p.setPen(Qt::black);
    p.drawRect(QRectF(112, 52, 16, 138));
    // Has to follow the wall fill, which it cuts open. It ends at 130 + 60 = 190, the top of the
    // lower slab.
    p.fillRect(QRectF(112, 130, 16, 60), Qt::white); // door opening
    p.drawRect(QRectF(112, 130, 16, 60));
    Text(p, 30, 120, QStringLiteral("单元A"));
    Text(p, 160, 120, QStringLiteral("单元B"));
    Arrow(p, QPointF(70, 90), QPointF(108, 90));
}

void DrawCollapseCover(QPainter &p) {
    Ground(p, 150, 10, 230);
    // Ground restores the pen it changed, so the width for the two posts is set here. The posts
    // end at y = 70, the underside of the slab drawn next.
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(QPointF(60, 150), QPointF(60, 70));
    p.drawLine(QPointF(180, 150), QPointF(180, 70));
    p.fillRect(QRectF(50, 62, 140, 8), kConcrete);
    Arrow(p, QPointF(120, 20), QPointF(120, 58));
    Arrow(p, QPointF(10, 100), QPointF(55, 100));
    Text(p, 80, 190, QStringLiteral("防倒塌棚架"));
}

// doubleLeaf is read only when door is true; without a door the wall stays whole and gets a
// different label.
void DrawEntrance(QPainter &p, bool door, bool doubleLeaf) {
    p.fillRect(QRectF(100, 20, 20, 190), kConcrete);
    p.setPen(Qt::black);
    p.drawRect(QRectF(100, 20, 20, 190));
    Arrow(p, QPointF(20, 110), QPointF(95, 110));
    if (door) {
        p.fillRect(QRectF(100, 80, 20, 80), Qt::white);
        p.drawRect(QRectF(100, 80, 20, 80));
        // drawRect fills with the current brush, so it is set only for the leaves and cleared
        // afterwards. The opening runs from y = 80 to 160 and the leaves from 76 to 164, an
        // overlap of 4 at each end; two leaves leave a gap of 4 between 118 and 122.
        p.setBrush(QColor(90, 90, 200));
        if (doubleLeaf) {
            p.drawRect(QRectF(121, 76, 8, 42));
            p.drawRect(QRectF(121, 122, 8, 42));
        } else {
            p.drawRect(QRectF(121, 76, 8, 88));
        }
        p.setBrush(Qt::NoBrush);
        Text(p, 140, 125, QStringLiteral("门扇"));
        Text(p, 135, 60, QStringLiteral("门框墙"));
    } else {
        Text(p, 130, 110, QStringLiteral("临空墙"));
    }
    Text(p, 15, 100, QStringLiteral("出入口"));
}

// roofLoad moves the arrows from the left wall to the roof, while conventional changes nothing but
// the caption.
void DrawBasement(QPainter &p, bool roofLoad, bool conventional) {
    Ground(p, 40, 10, 230);
    p.fillRect(QRectF(30, 40, 180, 30), kSoil);
    p.fillRect(QRectF(30, 70, 180, 12), kConcrete);
    p.fillRect(QRectF(30, 82, 12, 100), kConcrete);
    p.fillRect(QRectF(198, 82, 12, 100), kConcrete);
    p.fillRect(QRectF(30, 182, 180, 12), kConcrete);
    p.setPen(Qt::black);
    p.drawRect(QRectF(30, 70, 180, 124));
    if (roofLoad) {
        // Gives five arrows, at x = 50, 80, 110, 140 and 170; 200 is excluded by the test. The
        // tips stop 4 above the slab at y = 70.
        for (qreal x = 50; x < 200; x += 30)
            Arrow(p, QPointF(x, 10), QPointF(x, 66));
    } else {
        for (qreal y = 95; y < 180; y += 25)
            Arrow(p, QPointF(2, y), QPointF(27, y));
    }
    Text(p, 60, 140, conventional ? QStringLiteral("常规武器") : QStringLiteral("核武器"));
}

// The 2 pixel inset on the 120 by 36 canvas leaves room for the outline, whose pen of width 2
// spreads 1 pixel to each side of the rectangle.
void DrawComputeButton(QPainter &p, bool selected) {
    p.setBrush(selected ? QColor(255, 220, 120) : QColor(220, 230, 250));
    p.setPen(QPen(QColor(60, 80, 140), 2));
    p.drawRoundedRect(QRectF(2, 2, 116, 32), 6, 6);
    p.setPen(Qt::black);
    p.drawText(QRectF(2, 2, 116, 32), Qt::AlignCenter, QStringLiteral("计    算"));
}

// The basement section of the formula sheet's first page with the sizes the
// user enters: cover and short span for the roof, h and h1 for the outer wall.
void DrawSample(QPainter &p, bool wall) {
    // The load arrows follow the member being sized: on the roof for the roof sample, on the side
    // for the wall sample.
    DrawBasement(p, !wall, false);
    p.setPen(Qt::blue);
    // The letter h marks different sizes in the two samples: the wall's height from y = 70 to 194
    // here, the soil cover from y = 40 to 70 in the other branch, where the wall sample writes h1.
    // The lines repeat DrawBasement's coordinates and must move with them.
    if (wall) {
        p.drawLine(QPointF(222, 70), QPointF(222, 194));
        Text(p, 224, 135, QStringLiteral("h"));
        p.drawLine(QPointF(216, 40), QPointF(216, 70));
        Text(p, 218, 58, QStringLiteral("h1"));
    } else {
        p.drawLine(QPointF(214, 40), QPointF(214, 70));
        Text(p, 216, 60, QStringLiteral("h"));
        // Runs between the inner faces of the walls, x = 42 to 198, so L0 is the clear span.
        p.drawLine(QPointF(42, 205), QPointF(198, 205));
        Text(p, 110, 218, QStringLiteral("L0"));
    }
}

// Hatch of a fixed support below the point (x, y), or a hinge triangle.
void Support(QPainter &p, qreal x, qreal y, bool fixed) {
    p.setPen(QPen(Qt::black, 1));
    // The fixed end is a vertical line with four strokes pointing away from the beam. The side is
    // told by x < 60, the middle of the 120 wide pixmap, so this works only for that width.
    if (fixed) {
        p.drawLine(QPointF(x, y - 8), QPointF(x, y + 8));
        for (qreal t = y - 8; t < y + 8; t += 4)
            p.drawLine(QPointF(x, t), QPointF(x + (x < 60 ? -4 : 4), t + 4));
    } else {
        const QPointF tri[3] = {QPointF(x, y), QPointF(x - 5, y + 8), QPointF(x + 5, y + 8)};
        p.drawPolygon(tri, 3);
    }
}

// Six significant digits hide the noise of widening a float: 0.1f prints as 0.1. Values from a
// million up switch to exponent form.
QString Value(float v) {
    return QString::number(double(v), 'g', 6);
}

// A help table drawn as a picture: title, the table, then its notes.
QPixmap HelpTablePicture(const HelpTable &t) {
    // The height is summed before painting because a pixmap cannot grow. With three rows, a source
    // line and two notes it is 12 + 30 + 4 * 24 + 8 + 3 * 20 + 12 = 218. A change to any step of y
    // below must be repeated in this sum.
    constexpr int kWidth = 360, kRow = 24, kMargin = 12;
    const int tableRows = t.rows.empty() ? 0 : int(t.rows.size()) + 1; // with its heading
    const int lines = (t.source.isEmpty() ? 0 : 1) + int(t.consult.size());
    QPixmap pm(kWidth, kMargin + 30 + tableRows * kRow + 8 + lines * 20 + kMargin);
    pm.fill(Qt::white);
    // Declared after the pixmap so that the painter is destroyed before it.
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = p.font();
    font.setPixelSize(13);
    QFont bold = font;
    bold.setBold(true);
    bold.setPixelSize(15);
    p.setPen(Qt::black);
    p.setFont(bold);
    int y = kMargin;
    p.drawText(QRect(kMargin, y, kWidth - 2 * kMargin, 26), Qt::AlignCenter, t.title);
    y += 30;
    p.setFont(font);
    if (tableRows > 0) {
        const int x0 = kMargin, x1 = 200, x2 = 280, x3 = kWidth - kMargin;
        const int yTop = y;
        // Captures y by reference and moves it down one row per call, so the heading and the rows
        // must be written in order.
        auto cells = [&](const QString &a, const QString &b, const QString &c) {
            p.drawText(QRect(x0 + 6, y, x1 - x0 - 6, kRow), Qt::AlignVCenter | Qt::AlignLeft, a);
            p.drawText(QRect(x1, y, x2 - x1, kRow), Qt::AlignCenter, b);
            p.drawText(QRect(x2, y, x3 - x2, kRow), Qt::AlignCenter, c);
            y += kRow;
        };
        p.fillRect(QRect(x0, y, x3 - x0, kRow), QColor(225, 232, 245));
        cells(QStringLiteral("参数"), QStringLiteral("取值"), QStringLiteral("单位"));
        for (const HelpTable::Row &r : t.rows)
            cells(r.name, r.value, r.unit);
        p.setPen(QPen(Qt::black, 1));
        // Rules are drawn at both ends as well, one more than there are rows. The last lies at
        // yTop + tableRows * kRow, which equals y by now, so the vertical lines end exactly on it.
        for (int k = 0; k <= tableRows; ++k)
            p.drawLine(x0, yTop + k * kRow, x3, yTop + k * kRow);
        for (int x : {x0, x1, x2, x3})
            p.drawLine(x, yTop, x, y);
    }
    y += 8;
    QStringList notes;
    if (!t.source.isEmpty())
        notes << t.source;
    notes << t.consult;
    p.setPen(QColor(40, 40, 120));
    for (const QString &line : notes) {
        p.drawText(QRect(kMargin, y, kWidth - 2 * kMargin, 20), Qt::AlignVCenter | Qt::AlignLeft,
                   line);
        y += 20;
    }
    return pm;
}

} // namespace

namespace {
// The help pictures of the formula sheet: the record fields whose starting
// values they show, and the two lines naming the code table to consult.
struct HelpSpec {
    // A pointer to member lets the constant table say which float to show without holding a
    // number; DxsHelpTable applies it to an object later. Only float fields fit.
    struct Field {
        const char *label;
        float CDxsGongShiData::*value;
        const char *unit;
    };
    const char *name, *title;
    std::vector<Field> fields;
    const char *consult[2];
};
using D = CDxsGongShiData;
// Names must be unique, as the search stops at the first match. An entry with no fields gives a
// picture of title and notes without a table. The texts are decoded as UTF-8.
const HelpSpec kHelpSpecs[] = {
    {"IDB_BITMAP_SOIL",
     "非饱和土参数",
     {{"波速比γ", &D::gamma, ""},
      {"起始压力波速vo", &D::vo, "m/s"},
      {"应变恢复比δ", &D::delta, ""}},
     {"γ、vo、δ 按土的类别查 GB50038-2005", "非饱和土的土中压缩波参数表"}},
    {"IDB_BITMAP_SOIL1",
     "饱和土参数",
     {},
     {"γ、vo、δ 查 GB50038-2005", "饱和土的土中压缩波参数表"}},
    {"IDB_BITMAP_CYXS",
     "土的侧压系数",
     {{"侧压系数ξ", &D::xi, ""}},
     {"ξ 按土的类别查 GB50038-2005", "土的侧压系数表"}},
    {"IDB_BITMAP_WQCE",
     "土中外墙荷载均布化系数",
     {{"土中外墙Ce", &D::CeWall, ""}},
     {"Ce 查 GB50038-2005 常规武器爆炸荷载", "土中外墙荷载均布化系数的规定"}},
    {"IDB_BITMAP_WQ2CE",
     "地面外墙荷载均布化系数",
     {{"地面外墙Ce", &D::CeWallGround, ""}},
     {"Ce 查 GB50038-2005 常规武器爆炸荷载", "地面外墙荷载均布化系数的规定"}},
    {"IDB_BITMAP_WQCN",
     "非饱和土参数",
     {{"土的质量密度ρ", &D::rho, "kg/m3"},
      {"土的地震波波速c", &D::c, "m/s"},
      {"土的衰减系数n", &D::n, ""}},
     {"ρ、c、n 按土的类别查 GB50038-2005", "常规武器爆炸土中压缩波参数表"}},
    {"IDB_BITMAP_WQCN1",
     "饱和土参数",
     {},
     {"ρ、c、n 查 GB50038-2005", "常规武器爆炸饱和土的土中压缩波参数表"}},
    {"IDB_BITMAP_BEITA",
     "允许延性比(防核武器)",
     {{"结构顶板[β]", &D::betaRoof, ""},
      {"土中外墙[β]", &D::betaWall, ""},
      {"地面外墙[β]", &D::betaWallGround, ""}},
     {"[β] 按构件的使用要求和受力状态查", "GB50038-2005 允许延性比表"}},
    {"IDB_BITMAP_BEITA_C",
     "允许延性比(防常规武器)",
     {{"结构顶板[β]", &D::betaRoofC, ""},
      {"土中外墙[β]", &D::betaWallC, ""},
      {"地面外墙[β]", &D::betaWallGroundC, ""}},
     {"[β] 按构件的使用要求和受力状态查", "GB50038-2005 允许延性比表"}},
};
} // namespace

// Returns whether the name has a help table. A null table pointer turns the call into a plain
// test, and on a miss *table is left untouched.
bool DxsHelpTable(const QString &name, HelpTable *table) {
    for (const HelpSpec &spec : kHelpSpecs) {
        if (name != QLatin1String(spec.name))
            continue;
        if (!table)
            return true;
        const CDxsGongShiData start; // the values the sheet starts from
        HelpTable t;
        t.title = QString::fromUtf8(spec.title);
        for (const HelpSpec::Field &f : spec.fields)
            t.rows.push_back(
                {QString::fromUtf8(f.label), Value(start.*f.value), QString::fromUtf8(f.unit)});
        // The source line speaks of the values in the table, so it is added only when there are
        // rows.
        if (!t.rows.empty())
            t.source = QStringLiteral("表中为本程序公式计算的缺省值");
        t.consult = {QString::fromUtf8(spec.consult[0]), QString::fromUtf8(spec.consult[1])};
        *table = t;
        return true;
    }
    return false;
}

QPixmap SupportCasePicture(bool slab, int supportCase) {
    QPixmap pm(120, 42);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    if (slab) {
        // Edges: bottom and top of length a, left and right of length b; a thick
        // edge is fixed, a thin one simply supported.
        static const bool fixedEdge[6][4] = {
            // bottom, right, top, left
            {false, false, false, false}, {true, true, true, true},  {false, true, false, true},
            {true, false, false, true},   {false, true, true, true}, {true, false, false, false}};
        // A number outside 1 to 6 is drawn, and labelled, as case 1.
        const int k = (supportCase >= 1 && supportCase <= 6) ? supportCase - 1 : 0;
        const QRectF r(30, 5, 60, 32);
        // Same order as the columns of fixedEdge: bottom, right, top, left. Case 4, for example,
        // is {true, false, false, true}, so its bottom and left edges come out thick.
        const QLineF edges[4] = {
            QLineF(r.bottomLeft(), r.bottomRight()), QLineF(r.bottomRight(), r.topRight()),
            QLineF(r.topRight(), r.topLeft()), QLineF(r.topLeft(), r.bottomLeft())};
        for (int e = 0; e < 4; ++e) {
            p.setPen(QPen(Qt::black, fixedEdge[k][e] ? 4 : 1));
            p.drawLine(edges[e]);
        }
        p.setPen(Qt::black);
        p.drawText(QRectF(r), Qt::AlignCenter, QString::number(k + 1));
        return pm;
    }
    // Beams: spans and the end fixity of each case (1 cantilever .. 10 three spans).
    static const int spans[10] = {1, 1, 1, 1, 2, 2, 2, 3, 3, 3};
    static const bool leftFixed[10] = {true, false, true,  true, false,
                                       true, true,  false, true, true};
    static const bool rightFixed[10] = {false, false, false, true,  false,
                                        false, true,  false, false, true};
    // All three tables are indexed by case number less one, and numbers outside 1 to 10 fall back
    // to the cantilever.
    const int k = (supportCase >= 1 && supportCase <= 10) ? supportCase - 1 : 0;
    const qreal x0 = 10, x1 = 110, y = 18;
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(QPointF(x0, y), QPointF(x1, y));
    const int n = spans[k];
    for (int i = 0; i <= n; ++i) {
        // Multiplying by the real-valued length first avoids integer division of i by n. Two spans
        // give x = 10, 60 and 110.
        const qreal x = x0 + (x1 - x0) * i / n;
        // The cantilever test must come before the general test for the right end, or its false
        // entry in rightFixed would draw a hinge at the free end. Inner supports are hinges in
        // every case.
        if (i == 0)
            Support(p, x, y, leftFixed[k]);
        else if (i == n && k == 0)
            continue; // free end of the cantilever
        else if (i == n)
            Support(p, x, y, rightFixed[k]);
        else
            Support(p, x, y, false);
    }
    p.drawText(QPointF(2, 40), QString::number(k + 1));
    return pm;
}

QPixmap LoadsPicture(const QString &name) {
    HelpTable help;
    if (DxsHelpTable(name, &help))
        return HelpTablePicture(help);
    // Both button names share this prefix and need the small canvas that DrawComputeButton is laid
    // out for; the sketches use coordinates up to about 240 by 220.
    const bool button = name.startsWith(QStringLiteral("IDB_BITMAP_CBJS"));
    QPixmap pm(button ? QSize(120, 36) : QSize(240, 220));
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (name == QLatin1String("IDB_BITMAP_CJQ"))
        DrawWindowWell(p, 0);
    else if (name == QLatin1String("IDB_BITMAP_CJQ1"))
        DrawWindowWell(p, 1);
    else if (name == QLatin1String("IDB_BITMAP_CJQ2"))
        DrawWindowWell(p, 2);
    else if (name == QLatin1String("IDB_BITMAP_DYGQ"))
        DrawPartitionWall(p);
    else if (name == QLatin1String("IDB_BITMAP_FDT"))
        DrawCollapseCover(p);
    else if (name == QLatin1String("IDB_BITMAP_LKQ"))
        DrawEntrance(p, false, false);
    else if (name == QLatin1String("IDB_BITMAP_MKQ"))
        DrawEntrance(p, true, false);
    else if (name == QLatin1String("IDB_BITMAP_MKQ1"))
        DrawEntrance(p, true, true);
    else if (name == QLatin1String("IDB_BITMAP_CBJS"))
        DrawComputeButton(p, false);
    else if (name == QLatin1String("IDB_BITMAP_CBJS_SEL"))
        DrawComputeButton(p, true);
    else if (name == QLatin1String("IDB_BITMAP_PC1"))
        DrawBasement(p, true, false);
    else if (name == QLatin1String("IDB_BITMAP_PC1_C"))
        DrawBasement(p, true, true);
    else if (name == QLatin1String("IDB_BITMAP_SAMPLE"))
        DrawSample(p, false);
    else if (name == QLatin1String("IDB_BITMAP_SAMPLE1"))
        DrawSample(p, true);
    else if (name == QLatin1String("136"))
        DrawBasement(p, false, false);
    else {
        p.setPen(Qt::gray);
        // An outlined rectangle reaches one pixel past its width and height, so it is shrunk by
        // one to keep the right and bottom lines on the pixmap.
        p.drawRect(pm.rect().adjusted(0, 0, -1, -1));
    }
    return pm;
}

} // namespace kvloads_ui
