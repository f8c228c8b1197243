#include "shells/ui/shell_dlgs.h"

#include "app/bbview_kv.h"
#include "app/cxview_kv.h"
#include "app/dispatch.h"
#include "app/dlghelpers.h"
#include "app/itemwnd.h"
#include "app/mainframe.h"
#include "app/report_convert.h"
#include "corekit.h"
#include "services/itemdata.h"
#include "shells/shell_draw.h"
#include "winapi.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstdio>

// ---------------------------------------------------------------- CParsedEdit

CParsedEdit::CParsedEdit(int mask, QWidget *parent) : QLineEdit(parent), m_nMask(mask) {}

int CParsedEdit::CharClass(char32_t c) {
    if (c < 32)
        return 0;
    if ((c >= '0' && c <= '9') || c == ' ' || c == '*' || c == '.')
        return kDigits;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
        return kLetters;
    return kOthers;
}

bool CParsedEdit::Accepts(char32_t c) const {
    const int cls = CharClass(c);
    return cls == 0 || (m_nMask & cls) != 0;
}

void CParsedEdit::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down) {
        OnVScroll(e->key() == Qt::Key_Up ? 1 : -1);
        return;
    }
    const QString text = e->text();
    if (!text.isEmpty() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        for (char32_t c : text.toUcs4())
            if (!Accepts(c)) {
                RejectInput();
                return;
            }
    }
    QLineEdit::keyPressEvent(e);
}

void CParsedEdit::OnVScroll(int delta) {
    setFocus();
    bool ok = false;
    const int value = text().trimmed().toInt(&ok); // a whole number only ("6.0" is not)
    const long long next = static_cast<long long>(value) + delta;
    if (ok && next >= 0 && next <= 32767)
        setText(QString::number(next));
    else
        RejectInput();
    selectAll();
}

void CParsedEdit::RejectInput() {
    ++m_nRejected;
    QApplication::beep();
}

// ---------------------------------------------------------------- pictures

namespace {

constexpr int kName = 3087, kShellNo = 1226, kA = 1054, kB = 1072, kT1 = 912, kT2 = 915;
constexpr int kR0 = 919, kF = 923, kQ = 1017, kBw = 1038, kHb = 1049, kAs = 1007;
constexpr int kEAlpha = 1097, kE1Alpha = 1100, kSteam = 1114, kSym = 3236, kUnsym = 3237;
constexpr int kCon = 1003, kShellBar = 1023, kBeamBar = 1182, kSupport = 1090;

const char *const kSupports[] = {"简支", "嵌固", "弹性"};

// The shell over its plan: an elevation arc above the plan outline.
QPixmap ShellPicture(int kind) {
    QPixmap pm(220, 200);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.5));
    // elevation: the rise f over the span, the edge beam below
    p.drawArc(QRectF(20, 20, 180, 100), 30 * 16, 120 * 16);
    p.drawLine(30, 45, 190, 45);
    p.drawRect(QRectF(24, 45, 10, 12));
    p.drawRect(QRectF(186, 45, 10, 12));
    p.drawText(QRectF(100, 22, 30, 16), Qt::AlignCenter, QStringLiteral("f"));
    // plan
    const QPointF c(110, 135);
    if (kind == 1) {
        p.drawRect(QRectF(50, 100, 120, 80));
        p.drawText(QRectF(100, 180, 20, 16), Qt::AlignCenter, QStringLiteral("a"));
        p.drawText(QRectF(32, 132, 16, 16), Qt::AlignCenter, QStringLiteral("b"));
    } else if (kind == 2) {
        QPolygonF hex;
        for (int k = 0; k < 6; ++k) {
            const double t = k * 3.14159265 / 3;
            hex << QPointF(c.x() + 40 * std::cos(t), c.y() + 40 * std::sin(t) + 5);
        }
        p.drawPolygon(hex);
        p.drawText(QRectF(100, 180, 20, 16), Qt::AlignCenter, QStringLiteral("a"));
    } else {
        p.drawEllipse(QPointF(c.x(), c.y() + 5), 40, 40);
        p.drawLine(QPointF(c.x(), c.y() + 5), QPointF(c.x() + 40, c.y() + 5));
        p.drawText(QRectF(c.x() + 12, c.y() - 12, 16, 16), Qt::AlignCenter, QStringLiteral("r"));
    }
    return pm;
}

// The ring beam's section with the axis distances eα (to the shell's axis)
// and e1α (to the beam's axis, h/2).
QPixmap RingBeamPicture() {
    QPixmap pm(220, 120);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.5));
    p.drawRect(QRectF(120, 30, 50, 70));
    p.drawLine(QPointF(20, 10), QPointF(125, 45));
    p.drawLine(QPointF(20, 25), QPointF(125, 60));
    p.setPen(QPen(Qt::black, 1, Qt::DashLine));
    p.drawLine(QPointF(100, 65), QPointF(200, 65));
    p.drawLine(QPointF(100, 52), QPointF(200, 52));
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(QPointF(185, 30), QPointF(185, 52));
    p.drawLine(QPointF(200, 30), QPointF(200, 65));
    p.drawText(QRectF(172, 8, 30, 16), Qt::AlignCenter, QStringLiteral("eα"));
    p.drawText(QRectF(190, 100, 30, 16), Qt::AlignCenter, QStringLiteral("e1α"));
    return pm;
}

const char *Title(int kind) {
    return kind == 1   ? "周边简支矩形底球面扁壳"
           : kind == 2 ? "周边简支正六边形底球面扁壳"
                       : "圆形底球面扁壳";
}

} // namespace

// ---------------------------------------------------------------- dialog

CShellDlg::CShellDlg(int kind, QWidget *parent)
    : CKvDialog(parent), m_nKind(kind), m_pLoss(new KvItemDialogLoss(this)) {
    setWindowTitle(QString::fromUtf8(Title(kind)));
    auto *top = new QHBoxLayout(this);
    auto *pictures = new QVBoxLayout;
    auto *shell = new QLabel(this);
    shell->setObjectName(QStringLiteral("ctl909"));
    shell->setPixmap(ShellPicture(kind));
    pictures->addWidget(shell);
    if (kind == 3) {
        auto *ring = new QLabel(this);
        ring->setObjectName(QStringLiteral("ctl1084"));
        ring->setPixmap(RingBeamPicture());
        pictures->addWidget(ring);
    }
    pictures->addStretch();
    top->addLayout(pictures);

    auto *fields = new QGridLayout;
    top->addLayout(fields);
    int row = 0;
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("ctl%1").arg(kName));
    fields->addWidget(new QLabel(QStringLiteral("说明"), this), row, 0);
    fields->addWidget(m_name, row++, 1, 1, 3);
    m_shellNo = new QComboBox(this);
    m_shellNo->setEditable(true);
    m_shellNo->setObjectName(QStringLiteral("ctl%1").arg(kShellNo));
    fields->addWidget(new QLabel(QStringLiteral("扁壳编号"), this), row, 0);
    fields->addWidget(m_shellNo, row++, 1);

    const bool circle = kind == 3;
    const char *beam = circle ? "环梁" : "边梁";
    struct Field {
        int id;
        QString label;
    };
    std::vector<Field> list{{kA, circle ? QStringLiteral("半径r(m)") : QStringLiteral("边长a(m)")}};
    if (kind == 1)
        list.push_back({kB, QStringLiteral("边长b(m)")});
    list.insert(list.end(), {{kT1, QStringLiteral("壳顶厚度(mm)")},
                             {kT2, QStringLiteral("壳底厚度(mm)")},
                             {kR0, QStringLiteral("壳顶厚度不变区半径(m)")},
                             {kF, QStringLiteral("矢高(m)")},
                             {kQ, circle ? QStringLiteral("竖向荷载设计值(kPa)")
                                         : QStringLiteral("均布荷载设计值(kPa)")},
                             {kBw, QString::fromUtf8(beam) + QStringLiteral("宽度(mm)")},
                             {kHb, QString::fromUtf8(beam) + QStringLiteral("高度(mm)")},
                             {kAs, QStringLiteral("配筋计算as(mm)")}});
    if (circle)
        list.insert(list.end(),
                    {{kEAlpha, QStringLiteral("eα(mm)")}, {kE1Alpha, QStringLiteral("e1α(mm)")}});
    int col = 0;
    for (const Field &f : list) {
        fields->addWidget(new QLabel(f.label, this), row, col);
        fields->addWidget(AddEdit(f.id), row, col + 1);
        col = col == 0 ? 2 : 0;
        if (col == 0)
            ++row;
    }
    if (col != 0)
        ++row;

    const auto combo = [&](int id, const QString &label) {
        auto *c = new QComboBox(this);
        c->setObjectName(QStringLiteral("ctl%1").arg(id));
        fields->addWidget(new QLabel(label, this), row, 0);
        fields->addWidget(c, row++, 1);
        return c;
    };
    m_con = combo(kCon, QStringLiteral("混凝土强度等级"));
    m_shellBar = combo(kShellBar, QStringLiteral("壳体钢筋级别"));
    m_beamBar = combo(kBeamBar, QString::fromUtf8(beam) + QStringLiteral("纵筋级别"));
    if (circle) {
        m_support = combo(kSupport, QStringLiteral("支座条件"));
        for (const char *s : kSupports)
            m_support->addItem(QString::fromUtf8(s));
    }
    for (QComboBox *c : {m_con, m_shellBar, m_beamBar})
        connect(c, QOverload<int>::of(&QComboBox::activated), this, [this] { OnGradeChanged(); });

    auto *steam = new QCheckBox(QStringLiteral("蒸气养护或掺早强剂"), this);
    steam->setObjectName(QStringLiteral("ctl%1").arg(kSteam));
    fields->addWidget(steam, row++, 0, 1, 2);
    auto *layoutBox = new QGroupBox(QStringLiteral("配筋方式"), this);
    auto *lb = new QHBoxLayout(layoutBox);
    auto *sym = new QRadioButton(QStringLiteral("对称"), layoutBox);
    auto *unsym = new QRadioButton(QStringLiteral("非对称"), layoutBox);
    sym->setObjectName(QStringLiteral("ctl%1").arg(kSym));
    unsym->setObjectName(QStringLiteral("ctl%1").arg(kUnsym));
    lb->addWidget(sym);
    lb->addWidget(unsym);
    fields->addWidget(layoutBox, row++, 0, 1, 4);

    auto *buttons = new QHBoxLayout;
    const struct {
        int id;
        const char *text;
        void (CShellDlg::*handler)();
    } list2[] = {
        {3086, "读数据", &CShellDlg::OnReadData},   {1377, "存数据", &CShellDlg::OnSaveData},
        {circle ? 1129 : 1008, "计算", nullptr},    {3089, "查简图", &CShellDlg::OnShowDrawings},
        {3091, "查报表", &CShellDlg::OnShowReport}, {1105, "返回", &CShellDlg::OnReturn}};
    for (const auto &b : list2) {
        auto *btn = new QPushButton(QString::fromUtf8(b.text), this);
        btn->setObjectName(QStringLiteral("ctl%1").arg(b.id));
        btn->setAutoDefault(false);
        if (b.handler)
            connect(btn, &QPushButton::clicked, this, b.handler);
        else
            connect(btn, &QPushButton::clicked, this, [this] { OnCompute(); });
        buttons->addWidget(btn);
    }
    fields->addLayout(buttons, row++, 0, 1, 4);
}

CParsedEdit *CShellDlg::AddEdit(int id) {
    auto *e = new CParsedEdit(CParsedEdit::kDigits, this);
    e->setObjectName(QStringLiteral("ctl%1").arg(id));
    m_edits[id] = e;
    return e;
}

CParsedEdit *CShellDlg::Edit(int id) const {
    auto it = m_edits.find(id);
    return it == m_edits.end() ? nullptr : it->second;
}

QComboBox *CShellDlg::Combo(int id) const {
    return findChild<QComboBox *>(QStringLiteral("ctl%1").arg(id));
}

void CShellDlg::OnInitDialog() {
    if (!m_pRecord)
        return;
    CShellRecordBase &r = *m_pRecord;
    // The record's own limits; a value outside them is refused here.
    m_ddx.BindText(m_name, &m_strName);
    m_ddx.BindFloat(Edit(kA), &r.a, true, 0.001f, kShellMaxPlan);
    if (Edit(kB))
        m_ddx.BindFloat(Edit(kB), &r.b, true, 0.001f, kShellMaxPlan);
    m_ddx.BindInt(Edit(kT1), &r.t1, true, 1, kShellMaxThickness);
    m_ddx.BindInt(Edit(kT2), &r.t2, true, 1, kShellMaxThickness);
    m_ddx.BindFloat(Edit(kR0), &r.r0, true, 0, kShellMaxPlan);
    m_ddx.BindFloat(Edit(kF), &r.f, true, 0.001f, kShellMaxPlan);
    m_ddx.BindFloat(Edit(kQ), &r.q, true, 0, kShellMaxLoad);
    m_ddx.BindInt(Edit(kBw), &r.bw, true, 1, kShellMaxBeam);
    m_ddx.BindInt(Edit(kHb), &r.hb, true, 1, kShellMaxBeam);
    m_ddx.BindInt(Edit(kAs), &r.as, true, 0, kShellMaxThickness - 1);
    if (auto *c = dynamic_cast<CTotalData2 *>(m_pRecord)) {
        m_ddx.BindInt(Edit(kEAlpha), &c->eAlpha, true, 0, kShellMaxBeam);
        m_ddx.BindInt(Edit(kE1Alpha), &c->e1Alpha, true, 0, kShellMaxBeam);
        m_ddx.BindCombo(m_support, &m_nSupport);
    }
    m_ddx.BindCheck(findChild<QCheckBox *>(QStringLiteral("ctl%1").arg(kSteam)), &r.steam);
    m_ddx.BindRadios({findChild<QRadioButton *>(QStringLiteral("ctl%1").arg(kSym)),
                      findChild<QRadioButton *>(QStringLiteral("ctl%1").arg(kUnsym))},
                     &r.layout);
    FillConcreteCombo(G_guifan, m_con);
    FillRebarCombo(G_guifan, m_shellBar, 1);
    FillRebarCombo(G_guifan, m_beamBar, 0);
    FillControls();
    m_pLoss->Open(KvRecordLossItem([this] { return m_pRecord; }, ItemDataPath));
}

void CShellDlg::FillControls() {
    if (!m_pRecord)
        return;
    CShellRecordBase &r = *m_pRecord;
    m_strName = r.m_strName;
    SelectConcreteGrade(G_guifan, r.concreteGrade, m_con);
    SelectRebarGrade(G_guifan, r.shellBarGrade, m_shellBar, 1);
    SelectRebarGrade(G_guifan, r.beamBarGrade, m_beamBar, 0);
    if (auto *c = dynamic_cast<CTotalData2 *>(m_pRecord))
        for (int i = 0; i < 3; ++i)
            if (c->support == kSupports[i])
                m_nSupport = i; // a word not in the list leaves the choice
    m_shellNo->setEditText(QString::fromStdString(r.shellNo));
    m_ddx.UpdateData(false);
}

bool CShellDlg::ReadControls() {
    if (!m_pRecord)
        return true;
    if (!m_ddx.UpdateData(true))
        return false;
    CShellRecordBase &r = *m_pRecord;
    r.m_strName = m_strName;
    r.shellNo = m_shellNo->currentText().toStdString();
    ReadGradeCombo(G_guifan, &r.concreteGrade, m_con, 0);
    ReadGradeCombo(G_guifan, &r.shellBarGrade, m_shellBar, 1);
    ReadGradeCombo(G_guifan, &r.beamBarGrade, m_beamBar, 1);
    if (auto *c = dynamic_cast<CTotalData2 *>(m_pRecord))
        if (m_nSupport >= 0 && m_nSupport < 3)
            c->support = kSupports[m_nSupport];
    return true;
}

void CShellDlg::OnGradeChanged() {
    if (ReadControls())
        FillControls();
}

void CShellDlg::WriteResults(KvRunFiles &files) {
    CShellRecordBase *r = m_pRecord;
    KvRunBook book(*r); // its text is made in this process, the book written once
    bool report = false;
    if (m_nKind == 1) {
        auto &d = static_cast<CTotalData1 &>(*r);
        report = d.WriteReport();
        CRectShellDrawer(d).DrawAll(&files);
    } else if (m_nKind == 2) {
        auto &d = static_cast<CTotalData &>(*r);
        report = d.WriteReport();
        CHexShellDrawer(d).DrawAll(&files);
    } else {
        auto &d = static_cast<CTotalData2 &>(*r);
        report = d.WriteReport();
        CCirShellDrawer(d).DrawAll(&files);
    }
    const std::string rtf = G_strWorkPath + r->GetRtfFileName(0);
    files.Written(rtf, report);
    // A drawing this run did not write never becomes the book's picture.
    files.RemoveUnwrittenResults(r);
    const std::string first = G_strWorkPath + r->GetDxfFileName(0);
    if (G_pCxView && files.WrittenOk(first))
        G_pCxView->ShowDxfFile(first.c_str());
    if (report)
        files.Written(rtf, KvFinishReport(book, &files) == 1);
}

int CShellDlg::OnCompute() {
    if (!m_pRecord || !ReadControls())
        return 0;
    CShellRecordBase &r = *m_pRecord;
    const std::string dat = ItemDataPath(r.m_strFileName);
    // Every file of the item is checked before anything is written or removed.
    // The book and drawings are replaced; the run's end removes those this run
    // did not write, all of them when it failed.
    KvRunFiles files(r, dat);
    if (!files.CheckWritable())
        return 0;
    r.computed = 0;
    int ok = 0;
    if (m_nKind == 1)
        ok = static_cast<CTotalData1 &>(r).Calculate();
    else if (m_nKind == 2)
        ok = static_cast<CTotalData &>(r).Calculate();
    else
        ok = static_cast<CTotalData2 &>(r).Calculate();
    if (!ok || !r.computed) {
        r.computed = 0;
        KvEndRun(files, r); // no earlier run's book or drawing stays for this one
        return 0;           // the calculation has said why; the dialog stays open
    }
    WriteResults(files);
    files.Written(dat, r.SaveData(dat.c_str()) != 0);
    if (!KvEndRun(files, r))
        return 0; // told; the dialog stays open for another run
    OnReturn();
    return 1;
}

void CShellDlg::OnReturn() {
    if (!ReadControls() || m_pLoss->LeaveClosed(QDialog::Rejected))
        return;
    if (AskSaveChanges(m_pRecord))
        done(QDialog::Accepted);
}

void CShellDlg::OnCancel() {
    if (!m_pRecord ||
        (ReadControls() && !m_pLoss->LeaveClosed(QDialog::Rejected) && AskSaveChanges(m_pRecord)))
        done(QDialog::Rejected);
}

const char *CShellDlg::FileFilter() const {
    return m_nKind == 1   ? "矩形扁壳数据(*.BQ1)|*.BQ1||"
           : m_nKind == 2 ? "正六边形扁壳数据(*.BQ2)|*.BQ2||"
                          : "圆形扁壳数据(*.BQ3)|*.BQ3||";
}

void CShellDlg::OnReadData() {
    const std::string pattern = m_nKind == 1 ? "*.BQ1" : m_nKind == 2 ? "*.BQ2" : "*.BQ3";
    const std::string path = KvFileDialog(true, FileFilter(), std::string(), pattern, G_strWorkPath,
                                          OFN_OVERWRITEPROMPT | OFN_SHOWHELP);
    if (path.empty() || !m_pRecord->LoadData(path.c_str()))
        return;
    FillControls();
    setWindowTitle(QString::fromStdString(path));
    SaveItemData(m_pRecord);
}

void CShellDlg::OnSaveData() {
    const std::string pattern = m_nKind == 1 ? "*.BQ1" : m_nKind == 2 ? "*.BQ2" : "*.BQ3";
    const std::string path = KvFileDialog(false, FileFilter(), std::string(), pattern,
                                          G_strWorkPath, OFN_OVERWRITEPROMPT | OFN_SHOWHELP);
    if (path.empty() || !ReadControls())
        return;
    if (!m_pRecord->SaveData(path.c_str())) {
        TellDataSaveFailed(path);
        return;
    }
    setWindowTitle(QString::fromStdString(path));
}

void CShellDlg::OnShowDrawings() {
    done(QDialog::Accepted);
    ShowResults(m_pRecord);
}

void CShellDlg::OnShowReport() {
    if (G_pBbView)
        KvShowReport((G_strWorkPath + m_pRecord->GetRtfFileName(0)).c_str());
    done(QDialog::Accepted);
}

// ---------------------------------------------------------------- commands

namespace {
template <class Dlg> void RunShellCommand(CMainFrame &frame, int cmd, CShellRecordBase &record) {
    KvRunRecordCommand(
        frame, cmd, record,
        [](CMainFrame &f, CJsBaseData &r) -> std::unique_ptr<QDialog> {
            auto dlg = std::make_unique<Dlg>(&f);
            dlg->m_pRecord = static_cast<CShellRecordBase *>(&r);
            return dlg;
        },
        KvPattern::B);
}
} // namespace

void OnRectShell(CMainFrame &frame) {
    RunShellCommand<CRecDlg>(frame, 32816, G_TotalData1);
}
void OnHexShell(CMainFrame &frame) {
    RunShellCommand<CSixDlg>(frame, 32817, G_TotalData);
}
void OnCircularShell(CMainFrame &frame) {
    RunShellCommand<CCirDlg>(frame, 32818, G_TotalData2);
}

void RegisterShellModuleCommands() {
    RegisterCalcCommand(32816, OnRectShell);
    RegisterCalcCommand(32817, OnHexShell);
    RegisterCalcCommand(32818, OnCircularShell);
}
