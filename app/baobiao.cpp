#include "app/baobiao.h"

#include "app/bbview_kv.h"
#include "app/childframes.h"
#include "app/gongcheng.h"
#include "app/kvids.h"
#include "app/xiangmutype.h"
#include "folderkit/workdir_id.h"
#include "services/barename.h"
#include "services/itemdata.h"
#include "winapi.h"

#include <QTextCharFormat>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

const char *const CBbFrameReport::kHeadingText[kHeadings] = {
    "\n1\t人防地下室顶板计算\n",
    "\n2\t人防地下室外墙计算\n",
    "\n3\t人防地下室底板计算\n",
    "\n4\t人防地下室临空墙计算\n",
    "\n5\t人防地下室防护单元隔墙计算\n",
    "\n6\t人防地下室门框墙计算\n",
    "\n7\t人防地下室窗井墙计算\n",
    "\n8\t人防地下室连续梁计算\n",
    "\n9\t人防地下室井字梁计算\n",
    "\n10\t人防地下室无梁楼盖计算\n",
    "\n11\t人防刚架计算\n",
    "\n12\t人防矩形底球面扁壳计算\n",
    "\n13\t人防正六边形底球面扁壳计算\n",
    "\n14\t人防圆形底球面扁壳计算\n",
    "\n15\t人防梁截面配筋计算\n",
    "\n16\t人防柱截面配筋计算\n",
    "",
    "",
    "",
    "",
};

namespace {
// The project a 生成 was of: the work directory opened, by its device and inode where they were
// read at its opening (a folder at the same path is another project), else by its path.
std::string ProjectKey() {
    unsigned long long dev = 0, ino = 0;
    if (KvOpenedWorkDirId(G_strWorkPath, dev, ino))
        return "id:" + std::to_string(dev) + ":" + std::to_string(ino);
    return "path:" + G_strWorkPath;
}

// The projects whose last 生成 in this process built a book that it could not save.
std::set<std::string> &UnsavedMakeProjects() {
    static std::set<std::string> keys;
    return keys;
}

// Commands of the types the fixed headings name, in heading order.
constexpr int kHeadingCmd[16] = {
    kvid::ID_CALC_ROOF_SLAB,       kvid::ID_CALC_OUTER_WALL,     kvid::ID_CALC_FLOOR_SLAB,
    kvid::ID_CALC_EXPOSED_WALL,    kvid::ID_CALC_PARTITION_WALL, kvid::ID_CALC_DOORFRAME_WALL,
    kvid::ID_CALC_WINDOWWELL_WALL, kvid::ID_CALC_CONT_BEAM,      kvid::ID_CALC_CROSS_BEAMS,
    kvid::ID_CALC_FLAT_SLAB,       kvid::ID_CALC_RIGID_FRAME,    kvid::ID_CALC_RECT_SHELL,
    kvid::ID_CALC_HEX_SHELL,       kvid::ID_CALC_CIRC_SHELL,     kvid::ID_CALC_BEAM_SECTION,
    kvid::ID_CALC_COLUMN_SECTION};
} // namespace

std::string CBbFrameReport::HeadingText(int i) {
    if (i < 0 || i >= G_nXiangMuType || i >= kMaxXiangMuType)
        return {};
    const XiangMuType &type = G_XiangMuType[i];
    std::string body;
    for (int k = 0; k < 16 && body.empty(); ++k)
        if (kHeadingCmd[k] == type.cmd) {
            body = std::strchr(kHeadingText[k], '\t') + 1; // the text after the number
            body.pop_back();                               // without its line end
        }
    if (body.empty())
        body.append("人防").append(type.name).append("计算");
    std::string text("\n");
    text.append(std::to_string(i + 1)).append("\t").append(body).append("\n");
    return text;
}

void CBbFrameReport::ReadResultList(const char *bareName) {
    m_nResultNum = ::ReadResultList(bareName, m_results);
}

int CBbFrameReport::OnMakeReport(CBbView_KV *view) {
    const std::string path = G_strWorkPath + "BaoBiao.RTF";
    if (if_file_exist(path.c_str())) {
        char text[1200];
        std::snprintf(text, sizeof text, "计算书文件 %s 已存在, 是否重新生成计算书 ?",
                      path.c_str());
        if (KvMessageBox(text, std::string(), MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
            return 0;
    }
    if (!view)
        return 0;
    const CBbView_KV::LayoutPause pause(view->document()); // laid out once, when it is built
    const std::string cover = G_strExePath + "FM.RTF";
    if (if_file_exist(cover.c_str())) {
        view->OpenReportFile(cover.c_str());
        view->GetDocument()->EndWithPageBreak(); // a cover shares its page with nothing
    } else {
        view->ClearText(); // no cover: the report starts with the first heading
        KvMessageBox("封面文件“" + cover + "”不存在，计算书没有封面。", std::string(),
                     MB_OK | MB_ICONINFORMATION);
    }

    QTextCharFormat heading;
    heading.setFontPointSize(kHeadingPoints);
    heading.setForeground(Qt::black);
    QTextCharFormat note;
    note.setFontPointSize(kNotePoints);
    note.setForeground(Qt::black);
    std::vector<std::string> unbooked; // items whose place in the book says they have none
    for (int i = 0; i < G_nXiangMuType && i < kMaxXiangMuType; ++i) {
        view->InsertStyledText(HeadingText(i).c_str(), -1, -1, heading);
        if (i >= CGongCheng::kTypes || G_GongCheng.m_nSelected[i] != 1)
            continue;
        const int count = std::min(G_GongCheng.m_nCount[i], CGongCheng::kItemsPerType);
        for (int j = 0; j < count; ++j) {
            char name[32];
            std::snprintf(name, sizeof name, "&KV_%04d.DAT", G_GongCheng.m_nNumber[i][j]);
            if (AppendItemBook(view, name))
                continue;
            // An item without a book is never left out silently: a printed book would lack it.
            const std::string item = ItemLabel(name);
            view->InsertStyledText(NoBookText(item).c_str(), -1, -1, note);
            unbooked.push_back(item);
        }
    }
    const int saved = view->SaveReportFile(path.c_str(), KvWriteKind::Book); // remade by every 生成
    if (saved)
        UnsavedMakeProjects().erase(ProjectKey());
    else
        UnsavedMakeProjects().insert(ProjectKey());
    if (!saved) {
        // Whatever was at its name stays there, and is no book of this 生成.
        KvTellFileNotWritable(path, kNotSavedText);
        return 0;
    }
    if (!unbooked.empty()) {
        std::string text = kNoBookBoxText;
        for (const std::string &item : unbooked)
            text.append("\n").append(item);
        KvMessageBox(text, std::string(), MB_OK | MB_ICONINFORMATION);
    }
    return saved;
}

bool CBbFrameReport::AppendItemBook(CBbView_KV *view, const char *dataName) {
    ReadResultList(dataName);
    if (m_nResultNum < 1)
        return false;
    // Only a report inside the work directory belongs to the project.
    const std::string rtf = KvBareWorkPath(m_results[0].rtf);
    if (rtf.empty() || !if_file_exist(rtf.c_str()))
        return false;
    view->CopyAllText();
    view->ClearText();
    // A book that cannot be read, or one that holds nothing (emptied by a run that could not
    // remove it), is no book of the item.
    const bool read = view->OpenReportFile(rtf.c_str());
    const bool book = read && !view->document()->isEmpty();
    if (!book)
        view->ClearText();
    view->PasteAtStart();
    return book;
}

std::string CBbFrameReport::NoBookText(const std::string &item) {
    return "\n" + NoResultText(item, "计算书") + "\n";
}

std::string CBbFrameReport::NoResultText(const std::string &item, const char *what) {
    return "项目“" + item + "”没有" + what + "（需要先计算）。";
}

std::string CBbFrameReport::ItemLabel(const char *dataName) {
    std::string item = ReadItemName(dataName);
    return item.empty() ? std::string(dataName) : item;
}

bool CBbFrameReport::LastMakeNotSaved() {
    return UnsavedMakeProjects().count(ProjectKey()) != 0;
}

const char *const CBbFrameReport::kNotSavedText =
    "计算书没有保存：窗口中是这次生成的计算书，没有写入文件。";

const char *const CBbFrameReport::kNoBookBoxText =
    "计算书已生成；以下项目没有计算书（需要先计算）:";

void CBbFrameReport::OnShowReport(CBbView_KV *view) {
    const std::string path = G_strWorkPath + "BaoBiao.RTF";
    if (view && if_file_exist(path.c_str()))
        view->OpenReportFile(path.c_str());
}

void InstallProjectReport() {
    KvViewFactories &f = ViewFactories();
    f.command = [previous = f.command](CKvChildFrame *frame, int id) {
        if (frame && frame->Kind() == kvid::IDR_REPORTWND &&
            (id == kvid::ID_BB_MAKE || id == kvid::ID_BB_SHOW)) {
            auto *view = qobject_cast<CBbView_KV *>(frame->ReportView());
            if (view)
                G_pBbView = view;
            CBbFrameReport report;
            if (id == kvid::ID_BB_MAKE)
                report.OnMakeReport(view);
            else
                report.OnShowReport(view);
            return true;
        }
        return previous ? previous(frame, id) : false;
    };
}
