// QPainter renderer of the DXF model.
#include "corekit_qt/dxfrender.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

// Angle arithmetic below is in radians; kDeg converts the degrees that drawings store, and Qt's
// own calls take degrees directly.
constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;
constexpr double kMinTextPx = 1.5; // texts smaller than this are shown as a stroke
constexpr double kBaseFontPx = 64; // texts are shaped at this size and scaled

// Truncates towards zero into 0..INT_MAX: the extents of a damaged drawing may
// be infinite, and converting that (or NaN) to int is undefined.
int TruncPixels(double v) {
    // Written as a negated comparison so that NaN, which fails every comparison, also gives 0.
    if (!(v > 0))
        return 0;
    return v >= 2147483647.0 ? 2147483647 : static_cast<int>(v);
}

// Expects 0..255: the callers clamp the number or replace it first, since an index outside the
// table would be treated as a hue.
QColor AciTable(int i) {
    static const unsigned char base[10][3] = {
        {0, 0, 0},   {255, 0, 0},   {255, 255, 0},   {0, 255, 0},     {0, 255, 255},
        {0, 0, 255}, {255, 0, 255}, {255, 255, 255}, {128, 128, 128}, {192, 192, 192}};
    if (i >= 0 && i <= 9)
        return QColor(base[i][0], base[i][1], base[i][2]);
    if (i >= 250 && i <= 255) { // greys
        static const int g[6] = {51, 91, 132, 173, 214, 255};
        return QColor(g[i - 250], g[i - 250], g[i - 250]);
    }
    // 10..249: 24 hues of 15 degrees; within a hue 5 shades, each full and pastel
    const int hue = ((i / 10) - 1) * 15;
    // The last digit picks the shade: its half selects the brightness, an odd digit the pastel
    // form. Colour 34 has hue (3 - 1) * 15 = 30 degrees, brightness value[2] = 0.5 and full
    // saturation; 35 is the same at half saturation.
    const int sub = i % 10;
    static const double value[5] = {1.0, 0.65, 0.5, 0.3, 0.15};
    const double v = value[sub / 2];
    const double sat = (sub % 2) ? 0.5 : 1.0;
    return QColor::fromHsvF(hue / 360.0, sat, v);
}

// Names are compared exactly, capitals included; a name not listed here is drawn solid.
Qt::PenStyle PenStyleOf(const std::string &name) {
    if (name == "DASHED" || name == "HIDDEN" || name == "DASHED2" || name == "HIDDEN2")
        return Qt::DashLine;
    if (name == "CENTER" || name == "DASHDOT" || name == "CENTER2")
        return Qt::DashDotLine;
    if (name == "PHANTOM" || name == "DIVIDE" || name == "BORDER")
        return Qt::DashDotDotLine;
    if (name == "DOT" || name == "DOT2")
        return Qt::DotLine;
    return Qt::SolidLine;
}

// One font (and its metrics below) per thread: a font's private data is
// shared by its copies and is not safe to use from two threads at once, and
// reports draw their pictures on several threads.
QFont &BaseFont() {
    static thread_local QFont f = [] {
        QFont font;
        font.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                          QStringLiteral("Noto Sans SC"), QStringLiteral("AR PL UMing CN"),
                          QStringLiteral("DejaVu Sans")});
        font.setPixelSize(static_cast<int>(kBaseFontPx));
        // The painter stretches the glyphs from the base size to the wanted size, which needs
        // outlines rather than bitmaps.
        font.setStyleStrategy(QFont::PreferOutline);
        return font;
    }();
    return f;
}

// The shown form of the control codes of CAD texts.
QString ShownText(const std::string &utf8) {
    QString s = QString::fromUtf8(utf8.data(), static_cast<int>(utf8.size()));
    if (!s.contains(QLatin1String("%%")))
        return s;
    QString out;
    for (int i = 0; i < s.size(); ++i) {
        // The third character must exist, so a "%%" at the very end is copied as it stands. So is
        // an unknown code: its first % is copied and the scan goes on from the second. For
        // example, "%%c20" becomes the diameter sign and 20.
        if (s[i] == QLatin1Char('%') && i + 2 < s.size() && s[i + 1] == QLatin1Char('%')) {
            const QChar c = s[i + 2].toLower();
            if (c == QLatin1Char('c')) {
                out += QChar(0x03A6);
                i += 2;
                continue;
            } // diameter
            if (c == QLatin1Char('d')) {
                out += QChar(0x00B0);
                i += 2;
                continue;
            } // degree
            if (c == QLatin1Char('p')) {
                out += QChar(0x00B1);
                i += 2;
                continue;
            } // plus-minus
            if (c == QLatin1Char('%')) {
                out += QLatin1Char('%');
                i += 2;
                continue;
            }
            // Switches for underlining and overlining: the code is dropped and the text is drawn
            // without the line.
            if (c == QLatin1Char('u') || c == QLatin1Char('o')) {
                i += 2;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

// The state of one DxfDraw call. It holds references, so it must not outlive the arguments of that
// call. `color` and `style` mirror the pen now set in the painter; code that sets another pen has
// to put `pen` back, or Use will skip a change it believes is already made.
struct Ctx {
    QPainter &p;
    const DXF &dxf;
    const CFCoor &c;
    const DxfRenderOptions &opt;
    QPen pen;
    QColor color;
    Qt::PenStyle style = Qt::SolidLine;
    QRectF view; // the device area in painter coordinates

    // The origin (ox, oy) is the drawing point at the top left of the device, and y is turned over
    // because it grows downward there. With ox = 10, oy = 50 and scale 2, the point (15, 40) lands
    // on (10, 20).
    QPointF Pt(double x, double y) const {
        return QPointF((x - c.ox) * c.scale, (c.oy - y) * c.scale);
    }
    // Makes the painter's pen fit the entity before it is drawn. A line type number of 0 or less
    // means the one of the entity's layer. The pen is set only on a change, as neighbouring
    // entities often share it.
    void Use(const DxfEntity &e) {
        const QColor col = DxfEntityColor(dxf, e, opt.background);
        const DxfLineType &lt =
            dxf.LineTypes()[e.ltype > 0 ? e.ltype : dxf.Layers()[e.layer].ltype];
        const Qt::PenStyle st = PenStyleOf(lt.name);
        if (col != color || st != style) {
            color = col;
            style = st;
            pen.setColor(col);
            pen.setStyle(st);
            p.setPen(pen);
        }
    }
};

// A straight band of widths w0 -> w1 (drawing units) from a to b.
void Band(Ctx &x, double ax, double ay, double bx, double by, double w0, double w1) {
    const double len = std::hypot(bx - ax, by - ay);
    // A band without length has no direction, and the normal below would divide by zero.
    if (len <= 0)
        return;
    // The unit normal to the left of a -> b; each corner lies half a width along it. From (0, 0)
    // to (10, 0) with w0 = 2 the normal is (0, 1) and the start corners are at y = 1 and y = -1.
    const double nx = -(by - ay) / len, ny = (bx - ax) / len;
    const QPointF q[4] = {
        x.Pt(ax + nx * w0 / 2, ay + ny * w0 / 2), x.Pt(bx + nx * w1 / 2, by + ny * w1 / 2),
        x.Pt(bx - nx * w1 / 2, by - ny * w1 / 2), x.Pt(ax - nx * w0 / 2, ay - ny * w0 / 2)};
    x.p.setBrush(x.color);
    QPen edge(x.color); // a hairline edge closes the seams between adjacent bands
    edge.setCosmetic(true);
    edge.setWidthF(1.0);
    x.p.setPen(edge);
    x.p.drawPolygon(q, 4);
    // Back to the pen that Ctx remembers; Use does not set it again for an entity of the same
    // colour and style.
    x.p.setPen(x.pen);
    x.p.setBrush(Qt::NoBrush);
}

// Splits each segment into points, then draws a wide one at once as bands and gathers thin ones in
// a single path stroked at the end. Consecutive thin segments stay joined in it, so a dash pattern
// runs on across the vertices.
void DrawPolyline(Ctx &x, const DxfEntity &e) {
    const std::size_t n = e.verts.size();
    // A closed polyline has one more segment, from the last vertex back to the first, which the
    // modulo below supplies.
    const std::size_t segs = e.closed ? n : n - 1;
    QPainterPath thin;
    bool thinStarted = false;
    for (std::size_t i = 0; i < segs; ++i) {
        const DxfVertex &a = e.verts[i];
        const DxfVertex &b = e.verts[(i + 1) % n];
        // Wide only if its thicker end covers at least one pixel: a width of 0.5 at scale 1.5 is
        // 0.75 pixels and is drawn as a thin line. The widths of a segment are kept in its start
        // vertex.
        const bool wide = std::max(a.w0, a.w1) * x.c.scale >= 1.0;
        // points along the segment (arcs in steps of at most 10 degrees)
        std::vector<std::pair<double, double>> pts;
        if (a.bulge == 0) {
            pts = {{a.x, a.y}, {b.x, b.y}};
        } else {
            const double dx = b.x - a.x, dy = b.y - a.y, chord = std::hypot(dx, dy);
            // Equal end points define no arc, and the centre below divides by the chord. The thin
            // path is not interrupted, as the next segment starts at the same place.
            if (chord <= 0)
                continue;
            // The bulge is the tangent of a quarter of the arc's angle, positive for
            // counter-clockwise. Bulge 1 gives 4 * 45 = 180 degrees; with a chord of 10 the radius
            // is 5, `hgt` is 0 and the centre is the middle of the chord.
            const double sweep = 4.0 * std::atan(a.bulge);
            const double rad = chord / (2.0 * std::sin(std::fabs(sweep) / 2.0));
            // Signed distance from the chord to the centre. It turns negative when the arc exceeds
            // half a circle, which moves the centre to the other side of the chord.
            const double hgt = rad * std::cos(sweep / 2.0);
            const double sgn = sweep > 0 ? 1.0 : -1.0;
            const double cx = (a.x + b.x) / 2 + sgn * hgt * (-dy / chord);
            const double cy = (a.y + b.y) / 2 + sgn * hgt * (dx / chord);
            const double a0 = std::atan2(a.y - cy, a.x - cx);
            // chords short enough that they stay within a quarter pixel of the arc
            const double rpx = std::max(1.0, rad * x.c.scale);
            // A chord over the angle s leaves the arc by r * (1 - cos(s / 2)); solved for a
            // quarter pixel. At a radius of 100 pixels this gives about 8.1 degrees, so a half
            // circle takes 23 chords. Small radii are held by the 10 degree limit.
            const double step =
                std::min(10 * kDeg, 2.0 * std::acos(std::max(-1.0, 1.0 - 0.25 / rpx)));
            const int k = std::clamp(static_cast<int>(std::ceil(std::fabs(sweep) / step)), 2, 512);
            for (int j = 0; j <= k; ++j) {
                const double t = a0 + sweep * j / k;
                pts.push_back({cx + rad * std::cos(t), cy + rad * std::sin(t)});
            }
        }
        if (wide) {
            const std::size_t m = pts.size() - 1;
            for (std::size_t j = 0; j < m; ++j) {
                // The width changes evenly from piece to piece: from 2 to 4 over four pieces, the
                // first runs from 2 to 2.5, the second from 2.5 to 3.
                const double w0 = a.w0 + (a.w1 - a.w0) * double(j) / m;
                const double w1 = a.w0 + (a.w1 - a.w0) * double(j + 1) / m;
                Band(x, pts[j].first, pts[j].second, pts[j + 1].first, pts[j + 1].second, w0, w1);
            }
            // The next thin segment must start with a moveTo, or a line would be drawn across the
            // wide part.
            thinStarted = false;
        } else {
            for (std::size_t j = 0; j < pts.size(); ++j) {
                const QPointF q = x.Pt(pts[j].first, pts[j].second);
                // Within a run the first point is the end of the previous segment, already in the
                // path, so it is skipped.
                if (j == 0 && !thinStarted)
                    thin.moveTo(q);
                else if (j > 0)
                    thin.lineTo(q);
            }
            thinStarted = true;
        }
    }
    if (!thin.isEmpty())
        x.p.drawPath(thin);
}

// Draws the text at the base font size under a transform that stretches it to the width from
// GetTextWidth and to the scaled height. Text off the device or too small to read leaves early,
// before any shaping.
void DrawText(Ctx &x, const DxfEntity &e) {
    const double ratio = x.opt.textRatio > 0 ? x.opt.textRatio : 1.0;
    const double hPx = e.height * ratio * x.c.scale;
    const double wDraw = x.dxf.GetTextWidth(e.text.c_str(), e.height * ratio, e.wfactor, nullptr);
    const double wPx = wDraw * x.c.scale;
    const QPointF at = x.Pt(e.x1, e.y1);
    // Width plus height is never less than the diagonal, so the test below holds for any angle of
    // the text.
    const double reach = wPx + hPx; // the text lies within this distance of its anchor
    if (at.x() + reach < x.view.left() || at.x() - reach > x.view.right() ||
        at.y() + reach < x.view.top() || at.y() - reach > x.view.bottom())
        return;             // wholly outside the device: shaping it would be wasted
    if (hPx < kMinTextPx) { // too small to read: a stroke where the text is
        const double a = e.angle * kDeg;
        x.p.drawLine(at, QPointF(at.x() + wPx * std::cos(a), at.y() - wPx * std::sin(a)));
        return;
    }
    const QString s = ShownText(e.text);
    static thread_local QFontMetricsF fm(BaseFont());
    const double adv = fm.horizontalAdvance(s);
    // Nothing visible is left, for example in an empty text or one of only "%%u"; the scale below
    // would divide by zero.
    if (adv <= 0)
        return;
    const double refH = fm.ascent() * 0.82; // glyph body of the font at the base size
    x.p.save();
    // Qt applies the last transform to the glyphs first: they are stretched along their own
    // baseline, then turned, then moved to the anchor. Another order would skew or displace
    // slanted text. The angle is negated because Qt turns clockwise for positive angles.
    x.p.translate(at);
    x.p.rotate(-e.angle);
    x.p.scale(wPx / adv, hPx / refH);
    x.p.setFont(BaseFont());
    x.p.drawText(QPointF(0, 0), s);
    x.p.restore();
}

} // namespace

QColor DxfAciColor(int aci) {
    return AciTable(std::clamp(aci, 0, 255));
}

QColor DxfEntityColor(const DXF &dxf, const DxfEntity &e, const QColor &background) {
    int aci = e.color;
    // 256 or a negative number means the colour of the layer.
    if (aci == 256 || aci < 0)
        aci = dxf.Layers()[e.layer].color;
    // Reached by an entity's own 0 as well as by a layer colour out of range; both fall back to 7,
    // which contrasts with the background.
    if (aci <= 0 || aci > 255)
        aci = 7;
    const bool light = background.lightnessF() > 0.5;
    if (aci == 7)
        return light ? QColor(Qt::black) : QColor(Qt::white);
    QColor c = AciTable(aci);
    if (light) { // pale colours are unreadable on paper: darken them
        // Perceived brightness. Yellow has 0.886, so all its channels are multiplied by 0.45 /
        // 0.886 = 0.51, which keeps the hue.
        const double lum = 0.299 * c.redF() + 0.587 * c.greenF() + 0.114 * c.blueF();
        if (lum > 0.55) {
            const double k = 0.45 / lum;
            c = QColor::fromRgbF(c.redF() * k, c.greenF() * k, c.blueF() * k);
        }
    } else { // very dark colours vanish on black: lighten them
        // Raises the brightness to 0.45 and keeps hue and saturation. A grey reports hue -1, which
        // is replaced by 0; without saturation the hue has no effect.
        if (c.valueF() < 0.35)
            c = QColor::fromHsvF(std::max(0.0f, c.hueF()), c.saturationF(), 0.45);
    }
    return c;
}

// Draws the entities in their stored order, so later ones cover earlier ones. The painter's state
// is saved and restored, and its own transform stays in force on top of `coor`.
void DxfDraw(QPainter &painter, const DXF &dxf, const CFCoor &coor, const DxfRenderOptions &opt) {
    painter.save();
    if (opt.fillBackground)
        painter.fillRect(painter.window(), opt.background);
    painter.setRenderHint(QPainter::Antialiasing, opt.antialias);
    painter.setRenderHint(QPainter::TextAntialiasing, opt.antialias);
    Ctx x{painter, dxf, coor, opt, QPen(), QColor(), Qt::SolidLine, QRectF(painter.window())};
    // A cosmetic pen keeps its pixel width under any painter transform; a width given by the
    // caller is scaled along with the transform.
    x.pen.setCosmetic(opt.lineWidth <= 0);
    x.pen.setWidthF(opt.lineWidth > 0 ? opt.lineWidth : 1.0);
    x.pen.setCapStyle(Qt::FlatCap);
    x.color = QColor(1, 2, 3, 0); // forces the first setPen
    painter.setBrush(Qt::NoBrush);
    for (const DxfEntity &e : dxf.Entities()) {
        x.Use(e);
        switch (e.kind) {
        case DxfKind::Line:
            painter.drawLine(x.Pt(e.x1, e.y1), x.Pt(e.x2, e.y2));
            break;
        case DxfKind::Circle: {
            const double r = e.r * coor.scale;
            painter.drawEllipse(x.Pt(e.x1, e.y1), r, r);
            break;
        }
        case DxfKind::Arc: {
            const double r = e.r * coor.scale;
            const QPointF c = x.Pt(e.x1, e.y1);
            // Brings the sweep into 0 (excluded) to 360: from 350 to 10 degrees the remainder is
            // -340, which becomes 20. Equal angles give a full circle. drawArc takes sixteenths of
            // a degree, so 20 is passed as 320.
            double sweep = std::fmod(static_cast<double>(e.a1) - e.a0, 360.0);
            if (sweep <= 0)
                sweep += 360.0;
            // world counter-clockwise is counter-clockwise on the screen too
            painter.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r),
                            static_cast<int>(std::lround(e.a0 * 16)),
                            static_cast<int>(std::lround(sweep * 16)));
            break;
        }
        case DxfKind::Polyline:
            DrawPolyline(x, e);
            break;
        case DxfKind::Text:
            DrawText(x, e);
            break;
        }
    }
    painter.restore();
}

CFCoor DxfFitCoor(const CFRect &rect, double width, double height, double margin) {
    CFCoor c;
    const double w = std::max<double>(rect.Width(), 1e-5);
    const double h = std::max<double>(rect.Height(), 1e-5);
    const double k = 1.0 + 2.0 * margin;
    width = std::max(width, 1.0);
    height = std::max(height, 1.0);
    // The smaller scale lets both directions fit. A 200 x 100 rectangle in 1100 x 1100 pixels with
    // margin 0.05 allows 1100 / 220 = 5 across and 1100 / 110 = 10 upward, so 5 is used.
    c.scale = std::min(width / (w * k), height / (h * k));
    const double cx = (rect.left + rect.right) / 2.0, cy = (rect.top + rect.bottom) / 2.0;
    // Half the device, in drawing units, to the left of and above the centre: the middle of the
    // rectangle falls on the middle of the device.
    c.ox = cx - width / 2.0 / c.scale;
    c.oy = cy + height / 2.0 / c.scale;
    return c;
}

DxfPictureExtents DxfPictureExtentsOf(const CFRect &m) {
    DxfPictureExtents p;
    CFRect r = m;
    // The order matters: for a width of 100 the left side moves by 5, the right then by 105 / 20 =
    // 5.25, and the result is 110.25.
    r.left -= r.Width() / 20; // then the width measured from the new left
    r.right += r.Width() / 20;
    r.top -= r.Height() / 20;
    r.bottom += r.Height() / 20;
    p.rect = r;
    p.w = std::max(r.Width(), 0.00001f);
    p.h = std::max(r.Height(), 0.00001f);
    p.f = 2000.0f / (p.h < p.w ? p.w : p.h); // single precision, as the picture keeps it
    p.extX = TruncPixels(static_cast<double>(p.w) * static_cast<double>(p.f));
    p.extY = TruncPixels(static_cast<double>(p.h) * static_cast<double>(p.f));
    // Multiplied by 8 before truncating, so this may differ from 8 * extX: 1000.7 units give an
    // extent of 1000 but a size of 8005.
    p.himetricX = TruncPixels(8.0 * static_cast<double>(p.w) * static_cast<double>(p.f));
    p.himetricY = TruncPixels(8.0 * static_cast<double>(p.h) * static_cast<double>(p.f));
    return p;
}

QImage DxfToPicture(const DXF &dxf, DxfPictureExtents *ext, float textRatio) {
    const DxfPictureExtents p = DxfPictureExtentsOf(dxf.GetFRect());
    if (ext)
        *ext = p;
    // The shorter side of a flat drawing, such as one horizontal line, truncates to 0, and an
    // image without height could not be painted on.
    QImage img(std::max(p.extX, 1), std::max(p.extY, 1), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter painter(&img);
    CFCoor c;
    c.scale = p.f;
    c.ox = p.rect.left;
    c.oy = p.rect.bottom; // the top edge of the picture is the drawing's largest y
    DxfRenderOptions opt;
    opt.background = Qt::white;
    opt.fillBackground = false; // filled above
    opt.textRatio = textRatio;
    opt.lineWidth = 1.5;
    DxfDraw(painter, dxf, c, opt);
    return img;
}

QImage DxfToImage(const DXF &dxf, int longSide, const QColor &background, float textRatio) {
    longSide = std::clamp(longSide, 1, 20000);
    CFRect r;
    const bool any = dxf.GetFRect(&r) != 0;
    const double w = std::max<double>(r.Width(), 1e-5), h = std::max<double>(r.Height(), 1e-5);
    // The shorter side follows the proportions and is at least one pixel: 200 x 50 with longSide
    // 1000 gives 1000 x 250.
    const int iw = w >= h ? longSide : std::clamp(TruncPixels(longSide * w / h), 1, longSide);
    const int ih = h > w ? longSide : std::clamp(TruncPixels(longSide * h / w), 1, longSide);
    QImage img(any ? iw : longSide, any ? ih : longSide, QImage::Format_RGB32);
    img.fill(background);
    if (!any)
        return img;
    QPainter painter(&img);
    DxfRenderOptions opt;
    opt.background = background;
    opt.fillBackground = false; // filled above
    opt.textRatio = textRatio;
    opt.lineWidth = longSide >= 1500 ? 1.5 : 0;
    DxfDraw(painter, dxf, DxfFitCoor(r, img.width(), img.height(), 0.05), opt);
    return img;
}

QByteArray DxfToPng(const DXF &dxf, DxfPictureExtents *ext) {
    // `ext` is left untouched in this case.
    if (dxf.EntityCount() == 0)
        return QByteArray();
    const QImage img = DxfToPicture(dxf, ext);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}
