/*
 * Edits a continuous beam of several spans, each with several loads, while showing one span and
 * one load at a time. RecordToControls notes which span and load the controls stand for, and
 * ControlsToRecord writes to exactly those before it follows a newly typed number. Whatever
 * changes the position sets it in the record first and then calls Navigate, or its two steps, to
 * refill the dialog. Computing reads the controls, checks the load geometry and the
 * redistribution, and then writes a report and a drawing. The file also draws the support and load
 * pictures and registers the beam commands.
 */
#include "beams/ui/dlg_lxl.h"

#include "app/bbview_kv.h"
#include "app/cxview_kv.h"
#include "app/dispatch.h"
#include "app/dlghelpers.h"
#include "app/mainframe.h"
#include "app/report_convert.h"
#include "beams/lxl_draw.h"
#include "beams/ui/dlg_gj.h"
#include "beams/ui/dlg_jzl.h"
#include "beams/ui/dlg_wllg.h"
#include "corekit.h"
#include "corekit_qt/dtview.h"
#include "folderkit/write_kind.h"
#include "matcodes.h"
#include "services/itemdata.h"
#include "winapi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
// kCurSpan and kCurLoad serve as display and as input: they show the current position, and a
// number typed there moves to that span or load.
constexpr int kSpanCount = 1021, kCurSpan = 1358, kLength = 1030, kWidth = 1047, kHeight = 1035;
constexpr int kLoadCount = 1052, kCurLoad = 1057, kQ1 = 1099, kQ2 = 1102, kA = 1104, kC = 1107;
constexpr int kAs = 1223, kBeta = 1202, kSupFactor = 1117, kSpanFactor = 1284;
constexpr int kConFactor = 1372, kName = 3087;
const char *kFilter = "连续梁数据(*.LXL)|*.LXL||";

// Seven significant digits hide the binary remainder of a float: 0.85f is shown as 0.85, not as
// 0.8500000238.
QString Num(float v) {
    return QString::number(v, 'g', 7);
}

// Pictures of the supports and load types, drawn in code.
QPixmap SupportPicture(bool fixed, bool rightEnd) {
    QPixmap pm(64, 40);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setPen(QPen(Qt::black, 2));
    // The support stands 20 pixels from its own edge of the 64 pixel picture, at 20 or at 44, so
    // the left and right pictures mirror each other.
    const int x = rightEnd ? 44 : 20;
    p.drawLine(rightEnd ? 4 : 20, 12, rightEnd ? 44 : 60, 12);
    if (fixed) {
        p.drawLine(x, 2, x, 26);
        // Four strokes start at y = 4, 10, 16 and 22 and lie on the side of the wall line away
        // from the beam.
        for (int i = 0; i < 4; ++i) {
            const int y = 4 + 6 * i;
            if (rightEnd)
                p.drawLine(x, y, x + 6, y + 6);
            else
                p.drawLine(x - 6, y + 6, x, y);
        }
    } else {
        p.drawEllipse(QPoint(x, 16), 3, 3);
        p.drawLine(x, 19, x, 26);
        p.drawLine(x - 8, 28, x + 8, 28);
    }
    p.setFont(QFont(QStringLiteral("WenQuanYi Micro Hei"), 7));
    p.drawText(QRect(0, 28, 64, 12), Qt::AlignCenter,
               fixed ? QStringLiteral("固定") : QStringLiteral("简支"));
    return pm;
}

// A load of each type on a simply supported span, with the names of its values
// as the dialog's captions give them (P, M, q, q1, q2, a, c); the small form
// (the type combo's icons) leaves out the names.
QPixmap LoadPicture(int type, int w = 64, int h = 40) {
    // The type is the record's number, 1 to 6; any other value gives the bare beam. The caller's
    // size decides between the small icon and the form with names.
    QPixmap pm(w, h);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The default 64 by 40 icon falls below 120 and has no names; UpdateLoadControls asks for 160
    // by 80 and gets them.
    const bool named = w >= 120;
    // At 160 by 80 the beam runs from x = 14 to 146, a span of 132, with its axis at y = 48 and
    // the top of a load at y = 16.
    const qreal l = named ? 14 : 6, r = w - l, span = r - l;
    const qreal beam = h * (named ? 0.6 : 0.68); // the beam's axis
    const qreal top = h * (named ? 0.2 : 0.12);  // the full height of a load
    QFont font = p.font();
    font.setPixelSize(named ? 11 : 8);
    p.setFont(font);

    p.setPen(QPen(Qt::black, named ? 2 : 1.5));
    p.drawLine(QPointF(l, beam), QPointF(r, beam));
    const qreal s = named ? 6 : 4;
    for (qreal x : {l, r}) {
        // Each triangle has its tip on the beam axis at one end, as the sign for a hinged support.
        const QPointF hinge[3] = {QPointF(x, beam), QPointF(x - s, beam + 1.5 * s),
                                  QPointF(x + s, beam + 1.5 * s)};
        p.setPen(QPen(Qt::black, 1));
        p.drawPolygon(hinge, 3);
    }

    const QColor red(200, 30, 30);
    const qreal head = named ? 5 : 3;
    auto arrowDown = [&](qreal x, qreal y) {
        p.setPen(QPen(red, 1));
        p.drawLine(QPointF(x, y), QPointF(x, beam - 1));
        p.drawLine(QPointF(x, beam - 1), QPointF(x - head / 2, beam - 1 - head));
        p.drawLine(QPointF(x, beam - 1), QPointF(x + head / 2, beam - 1 - head));
    };
    // A distributed load under the upper edge `edge` (x ascending), arrows
    // spread over its length.
    auto distributed = [&](const std::vector<QPointF> &edge) {
        // The outline starts on the beam, follows the upper edge and drops back to the beam. The
        // edge needs at least one point, since front() and back() are undefined on an empty
        // vector.
        QPolygonF outline;
        outline << QPointF(edge.front().x(), beam);
        for (const QPointF &e : edge)
            outline << e;
        outline << QPointF(edge.back().x(), beam);
        p.setPen(QPen(red, named ? 1.5 : 1));
        p.drawPolyline(outline);
        const qreal x0 = edge.front().x(), x1 = edge.back().x();
        // The spacing is about 12 pixels in the large form and 7 in the small one, with at least
        // two intervals. A full span of 132 gives n = 11 and so twelve positions, counting both
        // ends.
        const int n = std::max(2, int((x1 - x0) / (named ? 12 : 7)));
        for (int k = 0; k <= n; ++k) {
            const qreal x = x0 + (x1 - x0) * k / n;
            // Starts with the last point's height, which stays in use if rounding puts x slightly
            // beyond the end.
            qreal y = edge.back().y();
            for (std::size_t i = 1; i < edge.size(); ++i)
                if (x <= edge[i].x()) {
                    const QPointF a = edge[i - 1], b = edge[i];
                    // Interpolates on the first segment that reaches x. The width test avoids a
                    // division by zero where two points share the same x.
                    y = b.x() > a.x() ? a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x())
                                      : b.y();
                    break;
                }
            // Leaves out arrows too short for their head. In the 160 by 80 triangle the load is
            // about 5.8 high at k = 1, not above the limit of 6, so no arrow is drawn; at k = 2 it
            // is about 11.6 and gets one.
            if (beam - y > head + 1)
                arrowDown(x, y);
        }
    };
    auto name = [&](qreal x, qreal y, const QString &t) {
        if (!named)
            return;
        p.setPen(Qt::black);
        // The text box is 40 wide, centred on x, and ends one pixel above y, so callers pass the
        // point that the name stands over.
        p.drawText(QRectF(x - 20, y - 14, 40, 13), Qt::AlignCenter, t);
    };
    // A dimension from x0 to x1 under the beam.
    auto dimension = [&](qreal x0, qreal x1, const QString &t) {
        if (!named)
            return;
        const qreal y = h - 6;
        p.setPen(QPen(Qt::darkBlue, 1));
        p.drawLine(QPointF(x0, y), QPointF(x1, y));
        p.drawLine(QPointF(x0, y - 3), QPointF(x0, y + 3));
        p.drawLine(QPointF(x1, y - 3), QPointF(x1, y + 3));
        p.drawText(QRectF(x0, y - 14, x1 - x0, 13), Qt::AlignCenter, t);
    };

    // Positions and heights are fixed shares of the picture; the values of the load being edited
    // do not enter.
    switch (type) {
    case 1: { // force P at a
        const qreal x = l + 0.35 * span;
        p.setPen(QPen(red, named ? 2 : 1.5));
        arrowDown(x, top);
        name(x + 10, top + 8, QStringLiteral("P"));
        dimension(l, x, QStringLiteral("a"));
        break;
    }
    case 2: { // couple M at a
        const qreal x = l + 0.4 * span, rad = (beam - top) * 0.55;
        p.setPen(QPen(red, named ? 1.5 : 1));
        const QRectF box(x - rad, beam - rad, 2 * rad, 2 * rad);
        // QPainter counts angles in sixteenths of a degree from the three o'clock position. -30
        // plus 210 gives 180 degrees, the left point, which is where the arrow head is put.
        p.drawArc(box, -30 * 16, 210 * 16); // counter-clockwise, ending at the left
        const QPointF tip(x - rad, beam);
        p.drawLine(tip, tip + QPointF(-head / 2, -head));
        p.drawLine(tip, tip + QPointF(head / 2, -head));
        p.setBrush(red);
        p.drawEllipse(QPointF(x, beam), 1.5, 1.5);
        p.setBrush(Qt::NoBrush);
        name(x + rad + 8, beam - rad, QStringLiteral("M"));
        dimension(l, x, QStringLiteral("a"));
        break;
    }
    case 3: // uniform q over the span
        distributed({QPointF(l, top), QPointF(r, top)});
        name(l + span / 2, top - 1, QStringLiteral("q"));
        break;
    case 4: // triangle, q at mid-span
        distributed({QPointF(l, beam), QPointF(l + span / 2, top), QPointF(r, beam)});
        name(l + span / 2, top - 1, QStringLiteral("q"));
        break;
    case 5: { // trapezoid, ramps of length a at both ends
        const qreal a = 0.25 * span;
        distributed({QPointF(l, beam), QPointF(l + a, top), QPointF(r - a, top), QPointF(r, beam)});
        name(l + span / 2, top - 1, QStringLiteral("q"));
        dimension(l, l + a, QStringLiteral("a"));
        break;
    }
    case 6: { // linear from q1 at a to q2 at a + c
        const qreal xa = l + 0.2 * span, xb = xa + 0.55 * span;
        // q1 is drawn at half the height of q2, so that the two ends can be told apart.
        const qreal y1 = beam - 0.5 * (beam - top);
        distributed({QPointF(xa, y1), QPointF(xb, top)});
        name(xa, y1 - 1, QStringLiteral("q1"));
        name(xb, top - 1, QStringLiteral("q2"));
        dimension(l, xa, QStringLiteral("a"));
        dimension(xa, xb, QStringLiteral("c"));
        break;
    }
    }
    return pm;
}

} // namespace

// Builds the groups, then connects the signals, then binds the values. The later parts find
// controls by id, so each control must be added before it is connected or bound.
CBOXLXLJS::CBOXLXLJS(QWidget *parent) : CBeamDlgBase(parent) {
    setWindowTitle(QStringLiteral("连续梁计算"));
    auto *grid = new QGridLayout(this);

    // Supports and spans.
    auto *geo = new QGroupBox(QStringLiteral("跨度与截面"), this);
    auto *g = new QGridLayout(geo);
    m_left = new QComboBox(geo);
    m_left->setObjectName(QStringLiteral("ctl1024"));
    m_right = new QComboBox(geo);
    m_right->setObjectName(QStringLiteral("ctl1014"));
    m_left->setIconSize(QSize(64, 40));
    m_right->setIconSize(QSize(64, 40));
    // The item index is the record's support number less one: index 0 is stored as 1, index 1 as
    // 2. Both combos must keep this order.
    m_left->addItem(QIcon(SupportPicture(false, false)), QStringLiteral("简支"));
    m_left->addItem(QIcon(SupportPicture(true, false)), QStringLiteral("固定"));
    m_right->addItem(QIcon(SupportPicture(false, true)), QStringLiteral("简支"));
    m_right->addItem(QIcon(SupportPicture(true, true)), QStringLiteral("固定"));
    int row = 0;
    g->addWidget(new QLabel(QStringLiteral("左端支承"), geo), row, 0);
    g->addWidget(m_left, row, 1);
    g->addWidget(new QLabel(QStringLiteral("右端支承"), geo), row, 2);
    g->addWidget(m_right, row++, 3);
    const struct {
        int id;
        const char *label;
    } geoEdits[] = {{kSpanCount, "总跨数"},
                    {kCurSpan, "当前跨号"},
                    {kLength, "跨长(m)"},
                    {kWidth, "梁宽(mm)"},
                    {kHeight, "梁高(mm)"}};
    for (const auto &e : geoEdits) {
        g->addWidget(new QLabel(QString::fromUtf8(e.label), geo), row, 0);
        g->addWidget(AddEdit(e.id), row++, 1);
    }
    m_spanBar = new QScrollBar(Qt::Vertical, geo);
    m_spanBar->setObjectName(QStringLiteral("ctl1200"));
    // The bar serves as a pair of arrows and not as a position. Resting at 0 between -1 and 1, it
    // can step either way.
    m_spanBar->setRange(-1, 1);
    g->addWidget(m_spanBar, 1, 2, 2, 1);
    grid->addWidget(geo, 0, 0);

    // Loads of the current span.
    auto *ld = new QGroupBox(QStringLiteral("当前跨荷载"), this);
    auto *l = new QGridLayout(ld);
    row = 0;
    l->addWidget(new QLabel(QStringLiteral("当前跨荷载数"), ld), row, 0);
    l->addWidget(AddEdit(kLoadCount), row++, 1);
    l->addWidget(new QLabel(QStringLiteral("当前荷载号"), ld), row, 0);
    l->addWidget(AddEdit(kCurLoad), row++, 1);
    m_loadBar = new QScrollBar(Qt::Vertical, ld);
    m_loadBar->setObjectName(QStringLiteral("ctl1197"));
    m_loadBar->setRange(-1, 1);
    l->addWidget(m_loadBar, 0, 2, 2, 1);
    m_type = new QComboBox(ld);
    m_type->setObjectName(QStringLiteral("ctl1075"));
    m_type->setIconSize(QSize(64, 40));
    // The order must follow the record's load types, since item t stands for type t + 1;
    // LoadPicture and the rows in UpdateLoadControls use the same numbering.
    const char *types[6] = {"集中力", "集中力偶", "满跨均布", "三角形", "梯形", "局部线性"};
    for (int t = 0; t < 6; ++t)
        m_type->addItem(QIcon(LoadPicture(t + 1)), QString::fromUtf8(types[t]));
    l->addWidget(m_type, row++, 0, 1, 2);
    const int valueIds[4] = {kQ1, kQ2, kA, kC}, captionIds[4] = {1080, 1086, 1092, 1095};
    // The captions stay empty here; UpdateLoadControls fills them for the load type and hides the
    // edits that type does not use.
    for (int i = 0; i < 4; ++i) {
        m_caption[i] = new QLabel(ld);
        m_caption[i]->setObjectName(QStringLiteral("ctl%1").arg(captionIds[i]));
        l->addWidget(m_caption[i], row, 0);
        l->addWidget(AddEdit(valueIds[i]), row++, 1);
    }
    m_picture = new QLabel(ld);
    m_picture->setObjectName(QStringLiteral("ctl1069"));
    l->addWidget(m_picture, row++, 0, 1, 2);
    l->addWidget(new QLabel(QStringLiteral("注意：荷载为设计值"), ld), row++, 0, 1, 2);
    grid->addWidget(ld, 1, 0);

    // Materials and design options.
    auto *mat = new QGroupBox(QStringLiteral("配筋参数"), this);
    auto *m = new QGridLayout(mat);
    row = 0;
    QComboBox *con = AddCombo(kConcreteId), *rein = AddCombo(kMainBarId),
              *stirrup = AddCombo(kStirrupId);
    m_spacing = AddSpacingCombo();
    m_seismic = new QComboBox(mat);
    m_seismic->setObjectName(QStringLiteral("ctl1111"));
    // RecordToControls shows the grade through setEditText, which has an effect only on an
    // editable combo.
    m_seismic->setEditable(true);
    for (const char *s : {"0", "1", "2", "3", "4"})
        m_seismic->addItem(QString::fromUtf8(s));
    m_seismic->hide();
    const struct {
        const char *label;
        QWidget *w;
    } mats[] = {{"砼强度等级", con},         {"纵筋级别", rein},
                {"箍筋级别", stirrup},       {"配筋计算as(mm)", AddEdit(kAs)},
                {"箍筋间距(mm)", m_spacing}, {"支座弯矩调幅幅度(%)", AddEdit(kBeta)}};
    for (const auto &e : mats) {
        m->addWidget(new QLabel(QString::fromUtf8(e.label), mat), row, 0);
        m->addWidget(e.w, row++, 1);
    }
    m_minXi = new QCheckBox(QStringLiteral("最小相对受压区高度检查"), mat);
    m_minXi->setObjectName(QStringLiteral("ctl1353"));
    m_steam = new QCheckBox(QStringLiteral("蒸气养护或掺早强剂"), mat);
    m_steam->setObjectName(QStringLiteral("ctl1352"));
    m->addWidget(m_minXi, row++, 0, 1, 2);
    m->addWidget(m_steam, row++, 0, 1, 2);
    for (int id : {kSupFactor, kSpanFactor, kConFactor})
        AddEdit(id)->hide(); // kept in the record, not offered
    m->addWidget(new QLabel(QStringLiteral("说明"), mat), row, 0);
    m->addWidget(AddEdit(kName), row++, 1);
    grid->addWidget(mat, 0, 1);

    // Preview.
    auto *holder = new QWidget(this);
    holder->setObjectName(QStringLiteral("ctl914"));
    holder->setMinimumSize(420, 220);
    grid->addWidget(holder, 1, 1);

    // Buttons.
    auto *buttons = new QHBoxLayout;
    AddButton(buttons, 1359, " 计算", [this] { OnCompute(); });
    AddButton(buttons, 3086, "读数据", [this] { OnLoadFile(); });
    AddButton(buttons, 1377, "存数据", [this] { OnSaveFile(); });
    AddButton(buttons, 3089, "查简图", [this] { OnShowDrawing(); });
    AddButton(buttons, 3091, "查报表", [this] { OnShowReport(); });
    AddButton(buttons, 1, "返回", [this] { OnOK(); });
    AddButton(buttons, 2, "取消", [this] { OnCancel(); });
    grid->addLayout(buttons, 2, 0, 1, 2);

    // Events.
    auto scroll = [](QScrollBar *bar, auto fn) {
        // actionTriggered comes before the bar takes over the new position, so the position can
        // still be changed here. Single steps call fn; page steps and dragging do nothing but
        // spring back.
        QObject::connect(bar, &QScrollBar::actionTriggered, bar, [bar, fn](int action) {
            if (action == QAbstractSlider::SliderSingleStepAdd)
                fn(1);
            else if (action == QAbstractSlider::SliderSingleStepSub)
                fn(-1);
            // Puts the bar back to 0 for the next click; signals are blocked so that the reset is
            // not taken for another movement.
            bar->blockSignals(true);
            bar->setSliderPosition(0);
            bar->blockSignals(false);
        });
    };
    // A vertical scroll bar's "up" arrow is the previous span or load.
    scroll(m_spanBar, [this](int d) { OnSpanScroll(d); });
    scroll(m_loadBar, [this](int d) { OnLoadScroll(d); });
    // textEdited follows typing and not setText, so refilling the dialog does not start it. An
    // emptied field is passed over while the user is still typing; editingFinished deals with it
    // afterwards.
    connect(Edit(kLoadCount), &QLineEdit::textEdited, this, [this](const QString &t) {
        if (!t.isEmpty())
            OnLoadCountChanged();
    });
    connect(Edit(kLoadCount), &QLineEdit::editingFinished, this, &CBOXLXLJS::OnLoadCountChanged);
    connect(Edit(kSpanCount), &QLineEdit::textEdited, this, [this](const QString &t) {
        if (!t.isEmpty())
            OnSpanCountChanged();
    });
    connect(Edit(kSpanCount), &QLineEdit::editingFinished, this, &CBOXLXLJS::OnSpanCountChanged);
    // Only a real change of the type resets the load (picking the shown type again keeps it).
    connect(m_type, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int) {
        // Refilling the dialog may also change the index. Without this test, moving to another
        // load could overwrite its values with the defaults set by OnLoadTypeChanged.
        if (!m_ddx.Updating())
            OnLoadTypeChanged();
    });
    for (int id : {kA, kC})
        connect(Edit(id), &QLineEdit::editingFinished, this, [this] {
            if (ControlsToRecord() == 1)
                UpdateLoadControls();
        });
    // A typed span or load number goes to that span or load.
    for (int id : {kLength, kCurSpan, kCurLoad, kQ1, kQ2})
        connect(Edit(id), &QLineEdit::editingFinished, this, [this] { ControlsToRecord(); });
    // activated reports a choice by the user, so setting the index from the record does not write
    // back.
    for (QComboBox *c : {m_left, m_right})
        connect(c, QOverload<int>::of(&QComboBox::activated), this,
                [this](int) { ControlsToRecord(); });
    ConnectGradeCombos();
    // textChanged also fires on setText, so the check box follows a value loaded from the record
    // as well as a typed one. Text that is not a number hides it, as does zero.
    connect(Edit(kBeta), &QLineEdit::textChanged, this, [this](const QString &t) {
        float beta = 0;
        m_minXi->setVisible(ParseFloatText(t, &beta) && beta > 0);
    });

    m_ddx.BindText(Edit(kName), &m_strName);
    m_ddx.BindCombo(m_left, &m_nLeft);
    m_ddx.BindCombo(m_right, &m_nRight);
    // A beam has at least one span, whereas the load count of a span further down may be 0.
    m_ddx.BindInt(Edit(kSpanCount), &m_nSpanCount, true, 1, kLxlMaxSpans);
    // Bound without limits, as is the current load number: the highest valid number depends on the
    // counts read in the same pass, so ControlsToRecord checks both afterwards.
    m_ddx.BindInt(Edit(kCurSpan), &m_nCurSpan);
    m_ddx.BindFloat(Edit(kLength), &m_fLength, true, 0, kLxlMaxLength);
    m_ddx.BindInt(Edit(kWidth), &m_nWidth, true, 0, kLxlMaxSection);
    m_ddx.BindInt(Edit(kHeight), &m_nHeight, true, 0, kLxlMaxSection);
    m_ddx.BindInt(Edit(kLoadCount), &m_nLoadCount, true, 0, kLxlMaxLoads);
    m_ddx.BindInt(Edit(kCurLoad), &m_nCurLoad);
    m_ddx.BindCombo(m_type, &m_nType);
    m_ddx.BindFloat(Edit(kQ1), &m_fQ1, true, -kLxlMaxLoad, kLxlMaxLoad);
    m_ddx.BindFloat(Edit(kQ2), &m_fQ2, true, -kLxlMaxLoad, kLxlMaxLoad);
    m_ddx.BindFloat(Edit(kA), &m_fA, true, 0, kLxlMaxPosition);
    // Unlike the position a, the length c has a least value of its own instead of 0.
    m_ddx.BindFloat(Edit(kC), &m_fC, true, kLxlMinPartLength, kLxlMaxPosition);
    // The line edit is bound so that spacings outside the list can be typed; this relies on the
    // combo being editable.
    m_ddx.BindInt(m_spacing->lineEdit(), &m_nSpacing, true, kLxlMinSpacing, kLxlMaxSpacing);
    m_ddx.BindInt(Edit(kAs), &m_nAs, true, 0, kLxlMaxAs);
    m_ddx.BindFloat(Edit(kBeta), &m_fBeta, true, 0, kLxlMaxRedistribution);
    m_ddx.BindCheck(m_minXi, &m_nMinXi);
    m_ddx.BindCheck(m_steam, &m_nSteam);
}

CBOXLXLJS::~CBOXLXLJS() = default;

// Here Enter does not end the dialog, unlike in the cross-beam dialog, so a value can be confirmed
// and the next one typed.
void CBOXLXLJS::keyPressEvent(QKeyEvent *e) {
    // Enter moves on to the next control, as the dialog's hidden default button does.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    CKvDialog::keyPressEvent(e);
}

// The record is shown before UpdateLoadControls runs, because that method takes the load count and
// type from the controls.
void CBOXLXLJS::OnInitDialog() {
    InitPreviewAndGrades();
    RecordToControls();
    OpenForLoss(m_pBox);
    // textChanged is not sent when the text stays the same, so the first visibility is set here
    // directly.
    m_minXi->setVisible(m_pBox && m_pBox->redistribution > 0);
    UpdateLoadControls();
    SetCodeTips(Edit(kBeta), "不应超过0.35");
    if (G_guifan == 2010)
        m_minXi->setToolTip(QString::fromStdString(
            "根据" + std::string(GF_GetGuiFanName(2010, 1, 2)) +
            "第5.4.3条：\n弯矩调整后的梁端截面相对受压区高度不宜小于0.10。\n"
            "注：取x=0.1h0，当调幅前的弯矩M<α1·fc·b·x·(h0-0.5x)时，不检查。"));
}

// Shows the record's current span and that span's current load. It is not a pure read: positions
// out of range are corrected in the record itself, so that the array accesses below stay within
// bounds.
void CBOXLXLJS::RecordToControls() {
    if (!m_pBox)
        return;
    Box_LXL_STRUCT &r = *m_pBox;
    // The inner min keeps to the array and the max keeps the upper limit at 1 or more, as
    // std::clamp requires. With spanCount 0 the limits become 1 and 1, and span 1 is shown.
    r.currentSpan = std::clamp(r.currentSpan, 1, std::max(1, std::min(r.spanCount, kLxlMaxSpans)));
    LxlSpan &sp = r.spans[r.currentSpan - 1];
    // Clamped to the array size and not to loadCount, so a span without loads still has entry 1 to
    // show.
    sp.currentLoad = std::clamp(sp.currentLoad, 1, kLxlMaxLoads);
    const LxlLoad &ld = sp.loads[sp.currentLoad - 1];
    // These two tell ControlsToRecord where the shown values belong. They must change together
    // with the controls, or values would be written to another span or load.
    m_nShownSpan = r.currentSpan;
    m_nShownLoad = sp.currentLoad;
    m_strName = r.m_strName;
    // Numbers 1 and 2 become indices 0 and 1; anything else becomes -1, no selection, which
    // ControlsToRecord leaves untouched in the record. The load type is handled the same way.
    m_nLeft = r.leftSupport >= 1 && r.leftSupport <= 2 ? r.leftSupport - 1 : -1;
    m_nRight = r.rightSupport >= 1 && r.rightSupport <= 2 ? r.rightSupport - 1 : -1;
    m_nSpanCount = r.spanCount;
    m_nCurSpan = r.currentSpan;
    m_fLength = sp.length;
    m_nWidth = sp.width;
    m_nHeight = sp.height;
    m_nLoadCount = sp.loadCount;
    m_nCurLoad = sp.currentLoad;
    m_fQ1 = ld.q1;
    m_fQ2 = ld.q2;
    m_fA = ld.a;
    m_fC = ld.c;
    m_nType = ld.type >= 1 && ld.type <= 6 ? ld.type - 1 : -1;
    m_nSpacing = r.stirrupSpacing;
    m_nAs = r.as;
    m_fBeta = r.redistribution;
    m_nSteam = r.steamCured != 0;
    m_nMinXi = r.checkMinXi != 0;
    m_ddx.UpdateData(false);
    // Kept in the record, not offered: shown only, never read back.
    m_seismic->setEditText(QString::number(r.seismicGrade));
    Edit(kSupFactor)->setText(Num(r.supportMomentFactor));
    Edit(kSpanFactor)->setText(Num(r.spanMomentFactor));
    Edit(kConFactor)->setText(Num(r.concreteFactor));
    ShowGrades(r.concreteGrade, r.mainBarGrade, r.stirrupGrade);
}

// Reads the controls into the shown span and load, then moves if another number was typed. Returns
// 2 on a refused value, before the record is changed; returns 1 when done, and also before the
// dialog is set up or without a record.
int CBOXLXLJS::ControlsToRecord() {
    if (!m_bInited || !m_pBox)
        return 1;
    if (!m_ddx.UpdateData(true))
        return 2;
    // A span or load number typed anew must name an existing span or load.
    const bool toSpan = m_nCurSpan != m_nShownSpan;
    // A new span number takes precedence: the load number on show belongs to the old span, so it
    // is not followed in the same read.
    const bool toLoad = !toSpan && m_nCurLoad != m_nShownLoad;
    if (toSpan && (m_nCurSpan < 1 || m_nCurSpan > m_nSpanCount)) {
        KvDdx::Refuse(Edit(kCurSpan), true, true, 1, m_nSpanCount);
        return 2;
    }
    // With no loads the entry shown is still number 1, so 1 remains valid.
    const int lastLoad = std::max(1, m_nLoadCount);
    if (toLoad && (m_nCurLoad < 1 || m_nCurLoad > lastLoad)) {
        KvDdx::Refuse(Edit(kCurLoad), true, true, 1, lastLoad);
        return 2;
    }

    // The values go to the span and load shown, never to the one typed.
    Box_LXL_STRUCT &r = *m_pBox;
    r.m_strName = m_strName;
    if (m_nLeft >= 0)
        r.leftSupport = m_nLeft + 1;
    if (m_nRight >= 0)
        r.rightSupport = m_nRight + 1;
    r.spanCount = m_nSpanCount;
    // The index is in range because RecordToControls clamped the position before it stored
    // m_nShownSpan.
    LxlSpan &sp = r.spans[m_nShownSpan - 1];
    sp.length = m_fLength;
    sp.width = m_nWidth;
    sp.height = m_nHeight;
    sp.loadCount = m_nLoadCount;
    LxlLoad &ld = sp.loads[m_nShownLoad - 1];
    ld.q1 = m_fQ1;
    ld.q2 = m_fQ2;
    ld.a = m_fA;
    ld.c = m_fC;
    if (m_nType >= 0)
        ld.type = m_nType + 1;
    r.stirrupSpacing = m_nSpacing;
    r.as = m_nAs;
    r.redistribution = m_fBeta;
    r.steamCured = m_nSteam;
    r.checkMinXi = m_nMinXi;
    ReadGrades(&r.concreteGrade, &r.mainBarGrade, &r.stirrupGrade);
    // The position is set after the values are stored. sp is still the span being left, which
    // keeps its own current load for the next visit.
    r.currentSpan = toSpan ? m_nCurSpan : m_nShownSpan;
    sp.currentLoad = toLoad ? m_nCurLoad : m_nShownLoad;
    // Navigate ends in a preview refresh of its own, so the direct call is needed only when the
    // position stays.
    if (toSpan || toLoad)
        Navigate();
    else
        RefreshPreview();
    return 1;
}

// Expects the new position in the record already. The refill comes first because
// UpdateLoadControls reads the load count and the type from the controls.
void CBOXLXLJS::Navigate() {
    RecordToControls();
    UpdateLoadControls();
}

// Fits the load fields, captions and picture to the type and count now in the controls, then
// redraws the preview from the record.
void CBOXLXLJS::UpdateLoadControls() {
    for (int id : {kSupFactor, kSpanFactor, kConFactor})
        Edit(id)->hide();
    m_seismic->hide();
    // toInt() gives 0 for empty or non-numeric text, so the load fields are disabled in those
    // cases too.
    const bool any = Edit(kLoadCount)->text().trimmed().toInt() > 0;
    for (int id : {kQ1, kQ2, kA, kC})
        Edit(id)->setEnabled(any);
    m_type->setEnabled(any);
    m_loadBar->setEnabled(any);
    struct Row {
        const char *c[4];
        bool q2c;
        bool a;
    };
    // One row for each load type, in the combo's order. The first flag shows q2 and c together,
    // which just the sixth type uses; the second shows a.
    static const Row rows[6] = {
        {{"P(kN)", "", "a(m)", ""}, false, true},
        {{"M(kN.m)", "", "a(m)", ""}, false, true},
        {{"q(kN/m)", "", "", ""}, false, false},
        {{"q(kN/m)", "", "", ""}, false, false},
        {{"q(kN/m)", "", "a(m)", ""}, false, true},
        {{"q1(kN/m)", "q2(kN/m)", "a(m)", "c(m)"}, true, true},
    };
    // With nothing selected the index is -1, which becomes 0, so the first type's captions and
    // picture appear.
    const int sel = std::clamp(m_type->currentIndex(), 0, 5);
    for (int i = 0; i < 4; ++i)
        m_caption[i]->setText(QString::fromUtf8(rows[sel].c[i]));
    Edit(kQ1)->show();
    Edit(kQ2)->setVisible(rows[sel].q2c);
    Edit(kC)->setVisible(rows[sel].q2c);
    Edit(kA)->setVisible(rows[sel].a);
    const QPixmap pm = LoadPicture(sel + 1, 160, 80);
    m_picture->setPixmap(pm);
    m_picture->setFixedSize(pm.size());
    RefreshPreview();
}

// Draws from the record, so typed values appear only after ControlsToRecord has taken them.
void CBOXLXLJS::RefreshPreview() {
    if (m_pBox)
        ShowPreview([this](CBase_SGT *model) { DrawLxlSketch(m_pBox, model, 0, 0, 1); });
}

// Returns 1 when the loads fit. Otherwise it shows the reason, moves the dialog to the failing
// span and load and returns 0; the caller still has to call UpdateLoadControls.
int CBOXLXLJS::CheckLoadGeometry() {
    int span = 0, load = 0;
    std::string why;
    if (CheckLxlLoadGeometry(m_pBox, &span, &load, &why))
        return 1;
    KvMessageBox(why, "提示", MB_OK | MB_ICONINFORMATION);
    // span and load count from 1. They start at 0, so a failed check must have set both before
    // span - 1 is used as an index.
    m_pBox->currentSpan = span;
    m_pBox->spans[span - 1].currentLoad = load;
    RecordToControls();
    return 0;
}

// The tests run from cheap to final: control values, load geometry, redistribution, total length.
// Each failure returns with the dialog open, and the files are written only in the run at the end.
void CBOXLXLJS::OnCompute() {
    if (ControlsToRecord() == 2)
        return;
    if (!CheckLoadGeometry()) {
        if (auto *b = findChild<QPushButton *>(QStringLiteral("ctl1359")))
            b->setFocus();
        // The check has refilled the values; this adjusts captions, enabled fields and picture to
        // the load it moved to.
        UpdateLoadControls();
        Edit(kLength)->selectAll();
        return;
    }
    // A redistribution beyond the code's limit is the engineer's choice, made knowingly.
    const float limit = LxlRedistributionLimit(G_guifan);
    // A limit of 0 or less asks nothing, and a value equal to the limit passes without a question.
    // Both numbers are percentages.
    if (limit > 0 && m_pBox->redistribution > limit) {
        char text[512];
        std::snprintf(text, sizeof text,
                      "支座弯矩调幅幅度 %g%% 大于%s第5.4.3条的限值 %g%%。\n是否仍按此调幅计算?",
                      double(m_pBox->redistribution), GF_GetGuiFanName(2010, 1, 2), double(limit));
        // Any answer other than Yes returns to the field with its text selected, ready to be typed
        // over.
        if (KvMessageBox(text, "提示", MB_YESNO | MB_ICONQUESTION) != IDYES) {
            Edit(kBeta)->setFocus();
            Edit(kBeta)->selectAll();
            return;
        }
    }
    if (!CheckTotalLength(m_pBox)) // refused before anything is touched
        return;
    // Every file of the item is checked before any is touched; the files are
    // replaced, and the run's end removes those this run did not write.
    const auto calc = [this](KvRunFiles &run) {
        CBase_SGT model;
        // The drawing model gets its memory, text style and tables before the calculation draws
        // into it.
        model.New_MemDxf();
        model.Add_STyle("HZ", "txt", "hztxt", 0, 0.75f);
        model.Write_Tables();
        const std::string report = G_strWorkPath + m_pBox->GetRtfFileName(0);
        FILE *fp = KvFopen(report, "wt", KvWriteKind::Book);
        const int done = CalcContinuousBeam(m_pBox, fp, &model);
        // A file that could not be opened is reported as not written. The result of fclose counts
        // as well, because buffered text may fail to reach the disk only at that point.
        run.Written(report, fp && std::fclose(fp) == 0);
        const std::string dxf = G_strWorkPath + m_pBox->GetDxfFileName(0);
        // The drawing's outcome is reported whether or not the calculation succeeded; the return
        // value stands for the calculation alone.
        run.Written(dxf, model.Write_MemDxf_To_File(dxf.c_str(), 1) == 1);
        return done != 0;
    };
    if (RunBeamItem(m_pBox, calc, false))
        accept();
}

void CBOXLXLJS::OnLoadFile() {
    // A loaded record may show another load type or count, so the load fields are adjusted again
    // after success.
    if (LoadDataFile(m_pBox, kFilter, "LXL", OFN_OVERWRITEPROMPT | OFN_SHOWHELP))
        UpdateLoadControls();
}

void CBOXLXLJS::OnSaveFile() {
    SaveDataFile(m_pBox, kFilter, "LXL", OFN_OVERWRITEPROMPT | OFN_SHOWHELP, true);
}

void CBOXLXLJS::OnShowDrawing() {
    // Ends the dialog before the view is used; the object still exists, so m_pBox can be read
    // below. Without a result or a drawing view nothing is shown.
    accept();
    // The record has one result: its drawing goes to the drawing view.
    if (G_pCxView && m_pBox->GetResultCount() > 0)
        G_pCxView->ShowDxfFile((G_strWorkPath + m_pBox->GetDxfFileName(0)).c_str());
}

void CBOXLXLJS::OnShowReport() {
    ShowItemReport(m_pBox);
}

// A refused value keeps the dialog open, and because it is tested first, LeaveClosed is not
// reached in that case. The result is Rejected even here; Accepted comes from a finished run or
// from showing the drawing.
void CBOXLXLJS::OnOK() {
    if (ControlsToRecord() == 2 || m_pLoss->LeaveClosed(QDialog::Rejected))
        return;
    if (AskSaveChanges(m_pBox))
        done(QDialog::Rejected);
}

// Once the lock is lost, cancelling takes the same path as OnOK, which reads the controls first.
// Otherwise typed values not yet read are dropped, and the question concerns the record as it
// stands.
void CBOXLXLJS::OnCancel() {
    if (m_pLoss->Closed()) {
        OnOK();
        return;
    }
    // The question takes the focus from the edits, which can send editingFinished. With the flag
    // at 0 ControlsToRecord does nothing, so no value slips into the record; the flag is set again
    // if the user stays.
    m_bInited = 0;
    if (!m_pBox || AskSaveChanges(m_pBox))
        done(QDialog::Rejected);
    else
        m_bInited = 1;
}

// Moves a 1-based position one step, staying within 1 … last.
static void StepWithin(int &pos, int delta, int last) {
    // A position at its limit stays put: with last = 0, as for a span without loads, position 1
    // does not move either way.
    if (delta < 0 && pos > 1)
        --pos;
    if (delta > 0 && pos < last)
        ++pos;
}

// A scroll after a typed span or load number: the typed number was the move.
void CBOXLXLJS::OnSpanScroll(int delta) {
    // The span is noted before the read, because the read itself may move. With span 2 shown and 4
    // typed, a click on the arrow goes to 4 and stops there instead of going on to 5.
    const int shown = m_nShownSpan;
    if (ControlsToRecord() == 2 || m_pBox->currentSpan != shown)
        return;
    StepWithin(m_pBox->currentSpan, delta, m_pBox->spanCount);
    Navigate();
}

void CBOXLXLJS::OnLoadScroll(int delta) {
    // Both numbers are noted, since the read may have followed either a typed span or a typed
    // load.
    const int span = m_nShownSpan, shown = m_nShownLoad;
    if (ControlsToRecord() == 2)
        return;
    LxlSpan &sp = m_pBox->spans[m_pBox->currentSpan - 1];
    if (m_pBox->currentSpan != span || sp.currentLoad != shown)
        return;
    StepWithin(sp.currentLoad, delta, sp.loadCount);
    Navigate();
}

void CBOXLXLJS::OnLoadCountChanged() {
    if (ControlsToRecord() == 2)
        return;
    LxlSpan &sp = m_pBox->spans[m_pBox->currentSpan - 1];
    // With load 4 shown and the count reduced to 2, the dialog goes back to load 1. Entries beyond
    // the count are not cleared here, so they are still there if the count is raised again.
    if (sp.loadCount < sp.currentLoad) {
        sp.currentLoad = 1;
        RecordToControls();
    }
    // Also needed when the position stays, as a change between 0 and 1 loads disables or enables
    // the fields.
    UpdateLoadControls();
}

void CBOXLXLJS::OnSpanCountChanged() {
    if (ControlsToRecord() == 2)
        return;
    // If the span on show no longer exists, the dialog goes to span 1: with span 5 shown and 3
    // spans left, for example.
    if (m_pBox->spanCount < m_pBox->currentSpan) {
        m_pBox->currentSpan = 1;
        RecordToControls();
        UpdateLoadControls();
    }
}

// Gives a load whose type has changed a fresh set of values. setText sends neither textEdited nor
// editingFinished, so the four texts and the type reach the record together in the one read at the
// end.
void CBOXLXLJS::OnLoadTypeChanged() {
    if (!m_pBox || m_type->currentIndex() < 0 ||
        m_pBox->spans[m_nShownSpan - 1].loads[m_nShownLoad - 1].type == m_type->currentIndex() + 1)
        return; // the shown load has this type already
    Edit(kQ1)->setText(QStringLiteral("20"));
    Edit(kQ2)->setText(QStringLiteral("30"));
    Edit(kA)->setText(QStringLiteral("0.5"));
    Edit(kC)->setText(QStringLiteral("1"));
    if (ControlsToRecord() == 1)
        UpdateLoadControls();
}

void OnCalcContinuousBeam(CMainFrame &frame) {
    // The shell's record-dialog road: the result selector hidden, the record bound to
    // the current item (or, outside project mode, to a file base of its own).
    KvRunRecordDialog<CBOXLXLJS>(frame, 33118, G_BoxLxl, &CBOXLXLJS::m_pBox);
}

// Ties the command numbers to their handlers. 33118 and 33119 are also passed to KvRunRecordDialog
// by the handlers themselves, so a changed number must be changed in both places.
void RegisterBeamCommands() {
    RegisterCalcCommand(33118, OnCalcContinuousBeam);
    RegisterCalcCommand(33119, OnCalcCrossBeams);
    RegisterCalcCommand(33120, OnFlatSlab);
    RegisterCalcCommand(33121, OnRigidFrame);
}
