// Schematic pictures of the load dialogs, painted on demand by name.
#pragma once

#include <QPixmap>
#include <QString>

namespace kvloads_ui {

// Names: "IDB_BITMAP_CJQ", "IDB_BITMAP_CJQ1", "IDB_BITMAP_CJQ2", "IDB_BITMAP_DYGQ",
// "IDB_BITMAP_FDT", "IDB_BITMAP_LKQ", "IDB_BITMAP_MKQ", "IDB_BITMAP_MKQ1",
// "IDB_BITMAP_CBJS", "IDB_BITMAP_CBJS_SEL", "IDB_BITMAP_PC1", "IDB_BITMAP_PC1_C", "136",
// "IDB_BITMAP_SAMPLE" (roof and floor), "IDB_BITMAP_SAMPLE1" (outer wall).
// An unknown name gives a blank framed picture.
QPixmap LoadsPicture(const QString &name);
// Support case of the frequency step: two-way slab cases 1..6 or beam cases
// 1..10 (thick edge or hatch: fixed).
QPixmap SupportCasePicture(bool slab, int supportCase);

} // namespace kvloads_ui
