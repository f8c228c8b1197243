/*
 * Paints the program's icons with QPainter at run time. IconOf renders one drawing function at
 * several sizes, and DrawSheet and DrawSketch supply the parts the window icons are put together
 * from. The application and window icons are painted on first request and kept in function-local
 * statics, while KvCommandIcon paints a new picture on each call. Pixmaps need the GUI application
 * object, so no icon may be requested before it exists.
 */
#include "app/kvicons.h"

#include "app/kvids.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// One picture at the sizes a desktop asks for.
template <class Draw> QIcon IconOf(Draw draw) {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // At size 16 the factor is 0.25, so a pen of width 2 becomes half a pixel; at 128 the
        // factor is 2.
        p.scale(size / 64.0, size / 64.0); // drawn on a 64 x 64 grid
        draw(p);
        // Painting must end before the pixmap is handed to the icon.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

// A sheet of paper with text lines (a calculation book).
void DrawSheet(QPainter &p, const QRectF &r) {
    p.setPen(QPen(QColor(60, 60, 60), 2));
    p.setBrush(Qt::white);
    p.drawRect(r);
    p.setPen(QPen(QColor(70, 100, 170), 2.5));
    // For a sheet from y 10 to 54, lines fall at 19, 27, 35 and 43; the next, 51, is past the
    // limit of 49.
    for (double y = r.top() + 9; y < r.bottom() - 5; y += 8)
        p.drawLine(QPointF(r.left() + 6, y), QPointF(r.right() - 6, y));
}

// A drawing: a black plate with a green frame sketch (the drawing view).
void DrawSketch(QPainter &p, const QRectF &r) {
    p.setPen(QPen(QColor(60, 60, 60), 2));
    p.setBrush(Qt::black);
    p.drawRect(r);
    p.setPen(QPen(QColor(90, 220, 90), 3));
    p.setBrush(Qt::NoBrush);
    // Insets follow the plate's size: a 30 x 44 plate at (3, 10) gets a frame from (9, 21) to (27,
    // 45.2).
    const QRectF box =
        r.adjusted(r.width() * 0.2, r.height() * 0.25, -r.width() * 0.2, -r.height() * 0.2);
    p.drawRect(box);
    p.drawLine(box.topLeft(), box.bottomRight());
}

} // namespace

QIcon KvAppIcon() {
    static const QIcon icon = IconOf([](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 80, 140));
        p.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
        p.setBrush(QColor(150, 110, 60)); // earth above the roof
        p.drawRect(QRectF(8, 10, 48, 12));
        p.setBrush(QColor(215, 215, 215)); // concrete: roof, walls, floor
        p.drawRect(QRectF(8, 22, 48, 7));
        p.drawRect(QRectF(8, 29, 7, 20));
        p.drawRect(QRectF(49, 29, 7, 20));
        p.drawRect(QRectF(8, 49, 48, 7));
        p.setBrush(QColor(230, 60, 50)); // the blast load on the roof
        // Later shapes cover earlier ones: the arrow is painted over the earth band, its tip at y
        // 21 just above the roof's edge at 22.
        QPainterPath arrow;
        arrow.moveTo(32, 21);
        arrow.lineTo(26, 13);
        arrow.lineTo(38, 13);
        arrow.closeSubpath();
        p.drawPath(arrow);
    });
    return icon;
}

QIcon KvWindowIcon(int kind) {
    switch (kind) {
    case kvid::IDR_ITEMWND: {
        static const QIcon icon = IconOf([](QPainter &p) {
            DrawSketch(p, QRectF(3, 10, 30, 44));
            DrawSheet(p, QRectF(33, 10, 28, 44));
        });
        return icon;
    }
    case kvid::IDR_SINGLEWND: {
        static const QIcon icon = IconOf([](QPainter &p) {
            DrawSketch(p, QRectF(3, 10, 30, 44));
            DrawSheet(p, QRectF(33, 10, 28, 44));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(240, 170, 30)); // one calculation: a marked corner
            // Drawn last, so that it lies over the sheet's upper right corner.
            p.drawEllipse(QRectF(42, 2, 20, 20));
        });
        return icon;
    }
    case kvid::IDR_REPORTWND: {
        static const QIcon icon = IconOf([](QPainter &p) {
            DrawSheet(p, QRectF(14, 4, 40, 54));
            // The front sheet is shifted 6 left and 4 down, which leaves the rear one visible at
            // the top and right.
            DrawSheet(p, QRectF(8, 8, 40, 54));
        });
        return icon;
    }
    // A kind without a picture of its own gets the application icon.
    default:
        return KvAppIcon();
    }
}

QIcon KvCommandIcon(int id, const QString &text) {
    QPixmap pm(40, 26);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The colour depends on the id alone, so a command keeps it. Neighbouring ids lie 37 degrees
    // of hue apart: 913 gives 301 and 914 gives 338. The id must not be negative, as the remainder
    // would then be no valid hue.
    const QColor base = QColor::fromHsv((id * 37) % 360, 90, 230);
    p.setBrush(base);
    p.setPen(base.darker(160));
    p.drawRoundedRect(QRectF(1.5, 1.5, 37, 23), 4, 4);
    QFont f = p.font();
    f.setPixelSize(11);
    p.setFont(f);
    p.setPen(Qt::black);
    // At most two characters fit the plate; an empty text leaves it blank.
    p.drawText(QRect(0, 0, 40, 26), Qt::AlignCenter, text.left(2));
    return QIcon(pm);
}
