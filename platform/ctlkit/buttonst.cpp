/*
 * Colours a tool button through its palette and draws its small icons in code. The constructor
 * fills the colour table from the button's palette. OffsetColor works out a shifted colour and
 * hands it to SetColor, which stores it and has ApplyColors write the table back into the palette.
 * The number form of SetIcon gets its picture from KvButtonIcon and passes it to the icon form.
 */
#include "ctlkit.h"

#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>

#include <algorithm>

CButtonST::CButtonST(QWidget *parent) : QToolButton(parent) {
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setAutoRaise(false);
    const QPalette p = palette();
    m_colors[BTNST_COLOR_BK_IN] = p.color(QPalette::Button);
    m_colors[BTNST_COLOR_FG_IN] = p.color(QPalette::ButtonText);
    m_colors[BTNST_COLOR_BK_OUT] = p.color(QPalette::Button);
    m_colors[BTNST_COLOR_FG_OUT] = p.color(QPalette::ButtonText);
}

int CButtonST::OffsetColor(int index, int offset, bool repaint) {
    if (index < 0 || index >= BTNST_MAX_COLORS)
        return 0;
    const QColor c = m_colors[index];
    // Each channel is limited by itself: offset 30 on 240, 100, 0 gives 255, 130, 30. Later shifts
    // start from the limited value, so -30 leads to 225 and not back to 240.
    auto shift = [offset](int v) { return std::clamp(v + offset, 0, 255); };
    return SetColor(index, QColor(shift(c.red()), shift(c.green()), shift(c.blue())), repaint);
}

int CButtonST::SetColor(int index, const QColor &color, bool repaint) {
    if (index < 0 || index >= BTNST_MAX_COLORS)
        return 0;
    m_colors[index] = color;
    ApplyColors();
    if (repaint)
        update();
    return 1;
}

QColor CButtonST::GetColor(int index) const {
    return index >= 0 && index < BTNST_MAX_COLORS ? m_colors[index] : QColor();
}

void CButtonST::SetIcon(int iconId) {
    SetIcon(KvButtonIcon(iconId));
}

void CButtonST::SetIcon(const QIcon &icon) {
    setIcon(icon);
    setIconSize(QSize(16, 16));
}

void CButtonST::ApplyColors() {
    QPalette p = palette();
    p.setColor(QPalette::Button, m_colors[BTNST_COLOR_BK_IN]);
    p.setColor(QPalette::ButtonText, m_colors[BTNST_COLOR_FG_IN]);
    setPalette(p);
    setAutoFillBackground(true);
}

QIcon KvButtonIcon(int iconId) {
    QPixmap pm(16, 16);
    // A new pixmap holds undefined pixels until it is filled; the transparent ground lets the
    // button's colour show round the strokes.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    switch (iconId) {
    case 32548: // import: an arrow down into a tray
        p.setPen(QPen(QColor(0, 110, 0), 2));
        p.drawLine(8, 1, 8, 9);
        p.drawLine(4, 6, 8, 10);
        p.drawLine(12, 6, 8, 10);
        p.drawPolyline(QPolygon({QPoint(2, 10), QPoint(2, 14), QPoint(14, 14), QPoint(14, 10)}));
        break;
    case 32501: // cancel: a red cross
        p.setPen(QPen(QColor(200, 0, 0), 2.5));
        p.drawLine(3, 3, 13, 13);
        p.drawLine(13, 3, 3, 13);
        break;
    case 32681: // leave: a door with an arrow out
        p.setPen(QPen(QColor(60, 60, 60), 1.5));
        p.drawRect(2, 2, 7, 12);
        p.setPen(QPen(QColor(0, 0, 180), 2));
        p.drawLine(6, 8, 14, 8);
        p.drawLine(11, 5, 14, 8);
        p.drawLine(11, 11, 14, 8);
        break;
    default:
        p.setBrush(QColor(80, 80, 160));
        p.setPen(Qt::NoPen);
        p.drawEllipse(4, 4, 8, 8);
        break;
    }
    return QIcon(pm);
}
