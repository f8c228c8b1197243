// Placeholder lining shapes.
#include "lining/placeholder.h"

#include "lining/lining_io.h"

// Carries an uncalculated shape through load and save: the base record goes first, then exactly
// m_ownLines lines follow as raw text, while calculation always refuses with -1.
void CLiningPlaceholder::ReadData(CJsRecordReader &rd) {
    CLining::ReadData(rd);
    m_lines.clear();
    for (int i = 0; i < m_ownLines; ++i)
        m_lines.push_back(lining_io::Text(rd.Next()));
}

int CLiningPlaceholder::SaveData(FILE *fp) {
    if (!fp)
        return -1;
    // Same order as ReadData, base record before own lines; the padding below keeps the line count
    // fixed, so later records stay aligned.
    CLining::SaveData(fp);
    // Lines never read are written empty: a shape reading them keeps its defaults.
    for (int i = 0; i < m_ownLines; ++i)
        fprintf(fp, "%s\n", i < static_cast<int>(m_lines.size()) ? m_lines[i].c_str() : "");
    return 0;
}

int CLiningPlaceholder::ReportParams(FILE *fp) {
    if (!fp)
        return -1;
    fprintf(fp, "\n[ 衬砌参数 ]\n\n    衬砌类型“%s”尚不能计算。\n", m_name.c_str());
    return 0;
}

int CLiningPlaceholder::Calculate(FILE *report) {
    if (!report)
        return -1;
    tell_error1(201, "衬砌类型“%s”尚不能计算，请选择其它截面类型！", m_name.c_str());
    return -1;
}

// Nothing is drawn; only a null pen counts as failure.
int CLiningPlaceholder::DrawOutline(CBase_SGT *pen) { return pen ? 0 : -1; }
int CLiningPlaceholder::DrawGroutLoads(CBase_SGT *) { return 0; }

int CLiningPlaceholder::GetBoundRect(CFRect *rect) {
    if (rect) {
        rect->left = 0;
        rect->top = 0;
        rect->right = 1;
        rect->bottom = 1;
    }
    return 0;
}
