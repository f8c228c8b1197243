// Schematic pictures of the load dialogs, painted on demand by name.
#pragma once

#include <QPixmap>
#include <QString>
#include <QStringList>

#include <vector>

namespace kvloads_ui {

// Names: "IDB_BITMAP_CJQ", "IDB_BITMAP_CJQ1", "IDB_BITMAP_CJQ2", "IDB_BITMAP_DYGQ",
// "IDB_BITMAP_FDT", "IDB_BITMAP_LKQ", "IDB_BITMAP_MKQ", "IDB_BITMAP_MKQ1",
// "IDB_BITMAP_CBJS", "IDB_BITMAP_CBJS_SEL", "IDB_BITMAP_PC1", "IDB_BITMAP_PC1_C", "136",
// "IDB_BITMAP_SAMPLE" (roof and floor), "IDB_BITMAP_SAMPLE1" (outer wall), and
// the formula sheet's help tables (DxsHelpTable).
// An unknown name gives a blank framed picture.
QPixmap LoadsPicture(const QString &name);
// Support case of the frequency step: two-way slab cases 1..6 or beam cases
// 1..10 (thick edge or hatch: fixed).
QPixmap SupportCasePicture(bool slab, int supportCase);

// A help table of the formula sheet: its title, the line saying where its
// values come from (empty when it has none), its rows and the lines naming
// the table of GB50038-2005 to consult.
struct HelpTable {
    struct Row {
        QString name, value, unit;
    };
    QString title, source;
    std::vector<Row> rows;
    QStringList consult;
};
// The table of a help picture of the formula sheet: "IDB_BITMAP_SOIL",
// "IDB_BITMAP_SOIL1", "IDB_BITMAP_CYXS", "IDB_BITMAP_WQCE", "IDB_BITMAP_WQ2CE",
// "IDB_BITMAP_WQCN", "IDB_BITMAP_WQCN1", "IDB_BITMAP_BEITA", "IDB_BITMAP_BEITA_C".
// Its values are read from a new formula record: the values the sheet starts
// from. False for any other name.
bool DxsHelpTable(const QString &name, HelpTable *table);

} // namespace kvloads_ui
