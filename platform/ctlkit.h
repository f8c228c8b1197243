// ctlkit: the icon button CButtonST — a tool button with an icon beside its
// text whose background colours can be shifted (OffsetColor).
#pragma once

#include <QColor>
#include <QIcon>
#include <QToolButton>

class CButtonST : public QToolButton {
    Q_OBJECT
  public:
    // Colour indices of OffsetColor and SetColor.
    enum {
        BTNST_COLOR_BK_IN = 0,
        BTNST_COLOR_FG_IN,
        BTNST_COLOR_BK_OUT,
        BTNST_COLOR_FG_OUT,
        BTNST_MAX_COLORS
    };

    explicit CButtonST(QWidget *parent = nullptr);
    // Shifts colour `index` by `offset` on each of red, green and blue (kept in
    // 0..255; a negative offset darkens). Returns 1, 0 for a bad index.
    int OffsetColor(int index, int offset, bool repaint = true);
    int SetColor(int index, const QColor &color, bool repaint = true);
    QColor GetColor(int index) const;
    // The button's icon: an icon of the program's own set by number, or any icon.
    void SetIcon(int iconId);
    void SetIcon(const QIcon &icon);

  private:
    void ApplyColors();
    QColor m_colors[BTNST_MAX_COLORS];
};

// Icons of the buttons, drawn by the program: 32548 import (arrow into a
// tray), 32501 cancel (cross), 32681 leave (door arrow); others a plain dot.
QIcon KvButtonIcon(int iconId);
