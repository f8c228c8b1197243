/*
 * Supplies the pieces that several dialogs share: material grade combos, a button that draws a
 * slab plan, help picture windows and a title prompt. A grade combo is filled in the order of a
 * list that depends on the design code, then selected and read back by comparing grade signs as
 * text, so filling and selecting must use the same code and kind. Help pictures come from a
 * registry of makers first and from the program's res folder second.
 */
#include "app/dlghelpers.h"

#include "corekit.h"
#include "matcodes.h"
#include "winapi.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

// ------------------------------------------------------------ grade combos
namespace {
// Changes ASCII letters only; the bytes of multibyte UTF-8 characters fall outside a to z and pass
// through intact.
std::string Upper(std::string s) {
    for (char &c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

bool Is2000s(int code) {
    return code == 2002 || code == 2008 || code == 2010;
}

// Entries FillRebarCombo puts into a combo: matcodes' count (one fewer for
// stirrups under the 2000s codes), never more than the list holds.
int RebarEntryCount(int code, const std::vector<int> &list, int kind) {
    // For code 2008 and kind 3, a matcodes count of 4 becomes 3, matching the three grades listed.
    // An unknown code has an empty list, so the clamp gives 0; it also catches the -1 that a count
    // of 0 would become.
    int n = GF_GetGradeCount(code, 1);
    if (kind == 3 && Is2000s(code))
        --n;
    return std::clamp(n, 0, static_cast<int>(list.size()));
}
} // namespace

int GetRebarGradeList(int code, std::vector<int> &list, int kind) {
    switch (code) {
    case 2002:
    case 2008:
        list = kind == 3 ? std::vector<int>{1, 2, 3} : std::vector<int>{1, 2, 3, 4};
        break;
    case 89:
    case 96:
        list = {1, 2, 3};
        break;
    case 2010:
        // The order here is the order of the combo entries, not of the grade numbers.
        // FillRebarCombo relies on it for kinds 0 and 2, where it stars everything from the fifth
        // entry on.
        if (kind == 0 || kind == 2)
            list = {3, 7, 5, 8, 1, 2, 6, 4};
        else if (kind == 1)
            list = {1, 2, 6, 3, 7, 4, 5, 8};
        else
            list = {1, 2, 6, 3, 7, 5, 8};
        break;
    default:
        list.clear();
        break;
    }
    return static_cast<int>(list.size());
}

void FillRebarCombo(int code, QComboBox *combo, int kind) {
    if (!combo)
        return;
    combo->clear();
    std::vector<int> list;
    GetRebarGradeList(code, list, kind);
    const int n = RebarEntryCount(code, list, kind);
    // Under code 2010 with kind 0 or 2 the entries for grades 3, 7, 5 and 8 stay plain, while 1,
    // 2, 6 and 4 get a star. The star does no harm when the text is read back, because
    // GetGradeFromText looks for the sign anywhere inside it.
    const bool star = code == 2010 && (kind == 0 || kind == 2);
    for (int i = 0; i < n; ++i) {
        std::string sign = GF_GetGangJinSign(code, list[i], 2);
        if (star && i >= 4)
            sign = "*" + sign;
        combo->addItem(QString::fromStdString(sign));
    }
    combo->setCurrentIndex(-1);
}

void SelectRebarGrade(int code, int grade, QComboBox *combo, int kind) {
    if (!combo)
        return;
    const std::string want = Upper(GF_GetGangJinSign(code, grade, 2));
    // An empty sign would be found in every entry and select the first one.
    if (want.empty())
        return;
    std::vector<int> list;
    GetRebarGradeList(code, list, kind);
    const int n = RebarEntryCount(code, list, kind);
    // Signs are fetched again instead of read from the combo, so stars play no part. Index i
    // points at the right entry only if FillRebarCombo ran with the same code and kind. Without a
    // match the selection stays as it was.
    for (int i = 0; i < n && i < combo->count(); ++i)
        if (Upper(GF_GetGangJinSign(code, list[i], 2)).find(want) != std::string::npos) {
            combo->setCurrentIndex(i);
            return;
        }
}

void FillConcreteCombo(int code, QComboBox *combo) {
    if (!combo)
        return;
    combo->clear();
    std::vector<int> list;
    GF_GetCradeList(code, list, 0);
    for (int g : list)
        combo->addItem(QString::fromUtf8(GF_GetConSign(code, g)));
    combo->setCurrentIndex(-1);
}

void SelectConcreteGrade(int code, int grade, QComboBox *combo) {
    if (!combo)
        return;
    const std::string sign = Upper(GF_GetConSign(code, grade));
    if (sign.empty())
        return;
    for (int i = 0; i < combo->count(); ++i) {
        const std::string entry = Upper(combo->itemText(i).toStdString());
        // The test runs the other way from the rebar one: the entry must occur within the wanted
        // sign. Empty entries are skipped because an empty string is found in any text.
        if (!entry.empty() && sign.find(entry) != std::string::npos) {
            combo->setCurrentIndex(i);
            return;
        }
    }
}

// Finds the grade whose sign occurs in the text, trying the given code before the other years.
// With years 89, 2002, 2010 and code 2002, the list becomes 89, 2010, 2002 and is searched as
// 2002, 2010, 89. Text that matches nothing, an empty one included, gives 1.
int GetGradeFromText(int code, const std::string &text, int kind) {
    const std::string t = Upper(text);
    std::vector<int> years;
    GF_GetGuiFanList(years);
    auto it = std::find(years.begin(), years.end(), code);
    if (it != years.end()) {
        years.erase(it);
        years.push_back(code);
    }
    // From the last entry back, so that `code` itself is searched first; every
    // code year is searched.
    for (auto y = years.rbegin(); y != years.rend(); ++y) {
        int result = 0;
        if (kind == 1) {
            const int n = GF_GetGradeCount(*y, 1);
            for (int j = 1; j <= n && result == 0; ++j) {
                const std::string s = Upper(GF_GetGangJinSign(*y, j, 2));
                if (!s.empty() && t.find(s) != std::string::npos)
                    result = j;
            }
        } else {
            std::vector<int> list;
            GF_GetCradeList(*y, list, 0);
            for (int g : list) {
                const std::string s = Upper(GF_GetConSign(*y, g));
                if (!s.empty() && t.find(s) != std::string::npos) {
                    result = g;
                    break;
                }
            }
        }
        if (result > 0)
            return result;
    }
    return 1;
}

// Here kind 1 means rebar and every other value concrete, unlike FillRebarCombo, whose kinds are
// all rebar. A combo with no text sets the grade to 1.
void ReadGradeCombo(int code, int *grade, QComboBox *combo, int kind) {
    if (!combo || !grade)
        return;
    *grade = GetGradeFromText(code, combo->currentText().toStdString(), kind == 1 ? 1 : 0);
}

// ------------------------------------------------------------ slab plan button
CPlateButton::CPlateButton(QWidget *parent) : QPushButton(parent) {}

// Corners run bottom left, bottom right, top right, top left; edges run bottom, right, top, left.
// DrawPlate's arrays depend on this order.
void CPlateButton::SetEdges(const int edges[4], const int corners[4]) {
    for (int i = 0; i < 4; ++i) {
        m_nEdge[i] = edges[i];
        m_nCorner[i] = corners[i];
    }
}

void CPlateButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    DrawPlate(p, rect());
}

void CPlateButton::DrawPlate(QPainter &p, const QRect &rc) const {
    // Edges as in a Windows RECT: right and bottom lie just outside.
    const int L = rc.left(), T = rc.top(), R = rc.left() + rc.width(), B = rc.top() + rc.height();
    constexpr int kStrip = 12, kCorner = 24;
    const QColor grey(192, 192, 192), green(0, 128, 0), red(255, 0, 0), slab(192, 192, 255),
        blue(0, 0, 255), cyan(0, 255, 255), yellow(255, 255, 0);
    p.save();
    p.setBackgroundMode(Qt::TransparentMode);
    p.fillRect(QRect(L, T, R - L, B - T), grey);

    const QPoint corners[4] = {
        {L, B - kCorner}, {R - kCorner, B - kCorner}, {R - kCorner, T}, {L, T}};
    for (int i = 0; i < 4; ++i)
        if (m_nCorner[i]) {
            p.setPen(red);
            p.setBrush(green);
            // A one-pixel pen makes drawRect cover one pixel more than the given size, so 23 fills
            // the 24-pixel square.
            p.drawRect(QRect(corners[i], QSize(kCorner - 1, kCorner - 1)));
        }

    p.setPen(blue);
    p.setBrush(slab);
    // Drawn after the corner squares, the slab covers their inner part, since it starts 12 pixels
    // in and they reach 24. The outline ends at R - 11: for L = 0 and R = 100 it spans 12 to 89.
    p.drawRect(QRect(QPoint(L + kStrip, T + kStrip), QPoint(R - 11 - 1, B - 11 - 1)));

    // Strips along bottom, right, top, left between the corner squares.
    const QRect strips[4] = {
        QRect(QPoint(L + kStrip, B - kStrip), QPoint(R - kStrip - 1, B - 1)),
        QRect(QPoint(R - kStrip, T + kStrip), QPoint(R - 1, B - kStrip - 1)),
        QRect(QPoint(L + kStrip, T), QPoint(R - kStrip - 1, T + kStrip - 1)),
        QRect(QPoint(L, T + kStrip), QPoint(L + kStrip - 1, B - kStrip - 1)),
    };
    const QLine inner[4] = {
        QLine(L + kStrip, B - kStrip, R - kStrip, B - kStrip),
        QLine(R - kStrip, T + kStrip, R - kStrip, B - kStrip),
        QLine(L + kStrip, T + kStrip, R - kStrip, T + kStrip),
        QLine(L + kStrip, T + kStrip, L + kStrip, B - kStrip),
    };
    for (int i = 0; i < 4; ++i) {
        // 2 gives a cross hatch, 1 a single diagonal hatch, 0 just a thick line along the slab's
        // side; other values leave the edge undrawn.
        switch (m_nEdge[i]) {
        case 2:
        case 1:
            p.setPen(cyan);
            p.setBrush(QBrush(yellow, m_nEdge[i] == 2 ? Qt::DiagCrossPattern : Qt::BDiagPattern));
            p.drawRect(strips[i]);
            break;
        case 0:
            p.setPen(QPen(cyan, 2));
            p.drawLine(inner[i]);
            break;
        default:
            break;
        }
    }
    p.restore();
}

// ------------------------------------------------------------ help pictures
namespace {
std::map<std::string, std::function<QPixmap()>> &Pictures() {
    // Built on first use, so a picture can be registered during static initialization, whatever
    // the order of the source files.
    static std::map<std::string, std::function<QPixmap()>> m;
    return m;
}
} // namespace

void RegisterHelpPicture(const std::string &name, std::function<QPixmap()> maker) {
    // A second registration under the same name replaces the first.
    Pictures()[name] = std::move(maker);
}

// Returns a null pixmap when there is neither a maker nor a loadable file; Build turns that into
// m_bValid = false.
QPixmap LoadHelpPicture(const std::string &name) {
    auto it = Pictures().find(name);
    if (it != Pictures().end() && it->second)
        return it->second();
    const std::string file = KvResolvePath(G_strExePath + "res/" + name + ".png");
    QPixmap pm;
    if (if_file_exist(file.c_str()))
        pm.load(QString::fromStdString(file));
    return pm;
}

CDlgHelp::CDlgHelp(QWidget *parent, const char *name) : CKvDialog(parent) {
    Build(name, nullptr);
}

CDlgHelp::CDlgHelp(QWidget *parent, const char *name1, const char *name2) : CKvDialog(parent) {
    Build(name1, name2);
    m_nPages = 2;
}

void CDlgHelp::Build(const char *name1, const char *name2) {
    setWindowTitle(QStringLiteral("帮助"));
    m_tab = new QTabBar(this);
    auto picture = [this](const char *name) {
        auto *b = new QPushButton(this);
        b->setFlat(true);
        const QPixmap pm = LoadHelpPicture(name ? name : "");
        if (pm.isNull())
            m_bValid = false;
        b->setIcon(QIcon(pm));
        b->setIconSize(pm.size());
        b->setFixedSize(pm.size() + QSize(2, 2));
        return b;
    };
    m_pic1 = picture(name1);
    m_pic1->setObjectName(QStringLiteral("pic1282"));
    connect(m_pic1, &QPushButton::clicked, this, &QDialog::accept);
    if (name2) {
        m_pic2 = picture(name2);
        m_pic2->setObjectName(QStringLiteral("pic1008"));
    }
    connect(m_tab, &QTabBar::currentChanged, this, &CDlgHelp::OnSelChange);
}

void CDlgHelp::SetTitle(const char *title) {
    m_strTitle1 = title ? title : "";
    m_strTitle2.assign(1, '0'); // not shown with one page
}

void CDlgHelp::SetTitles(const char *title1, const char *title2) {
    m_strTitle1 = title1 ? title1 : "";
    m_strTitle2 = title2 ? title2 : "";
}

void CDlgHelp::OnInitDialog() {
    // Adding the first tab would emit currentChanged and run OnSelChange halfway through the
    // rebuild. With signals blocked, the page visibility and the window size are set by hand
    // below. Old tabs go first so that opening the dialog again doesn't double them.
    const QSignalBlocker block(m_tab);
    while (m_tab->count())
        m_tab->removeTab(0);
    m_tab->addTab(QString::fromStdString(m_strTitle1));
    if (m_nPages == 2)
        m_tab->addTab(QString::fromStdString(m_strTitle2));
    m_tab->setCurrentIndex(0);
    if (m_pic2)
        m_pic2->hide();
    m_pic1->show();
    FitToPicture();
}

void CDlgHelp::OnSelChange(int index) {
    if (m_pic2) {
        m_pic1->setVisible(index == 0);
        m_pic2->setVisible(index == 1);
    }
    FitToPicture();
}

// Sizes the window to the visible page. A 400 x 300 picture sits in a 402 x 302 button, so under a
// 30-pixel tab bar the dialog becomes 404 x 334. The tab bar is laid out last because it takes the
// new width.
void CDlgHelp::FitToPicture() {
    QPushButton *shown = (m_pic2 && m_tab->currentIndex() == 1) ? m_pic2 : m_pic1;
    const int tabH = m_tab->sizeHint().height();
    m_pic1->move(0, tabH);
    if (m_pic2)
        m_pic2->move(0, tabH);
    const QSize pic = shown->size();
    setFixedSize(pic.width() + 2, tabH + pic.height() + 2);
    m_tab->setGeometry(0, 0, width(), tabH);
}

int CDlgHelp::DoModal() {
    // One picture that failed to load, on either page, keeps the whole dialog from opening, and
    // the caller sees a cancel.
    if (!m_bValid)
        return IDCANCEL;
    return KvDoModal(this);
}

// ------------------------------------------------------------ title
CDlgBBT::CDlgBBT(QWidget *parent) : CKvDialog(parent) {
    setWindowTitle(QStringLiteral("输入注释说明"));
    auto *lay = new QHBoxLayout(this);
    lay->addWidget(new QLabel(QStringLiteral("注释：")));
    // Created without a parent: the dialog's layout reparents the widgets added to it, so the
    // dialog owns and deletes them.
    m_edit = new QLineEdit;
    m_edit->setMinimumWidth(260);
    lay->addWidget(m_edit, 1);
    m_ok = new QPushButton(QStringLiteral("确认"));
    m_ok->setDefault(true);
    lay->addWidget(m_ok);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        // The text is stored before accept() closes the dialog, since callers read m_strBBT after
        // IDOK. Closing it any other way keeps the title that was passed in.
        m_strBBT = m_edit->text().toStdString();
        accept();
    });
}

void CDlgBBT::OnInitDialog() {
    m_edit->setText(QString::fromStdString(m_strBBT));
}
