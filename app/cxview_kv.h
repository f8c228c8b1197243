// The drawing view CCxView_KV: shows one DXF drawing (a calculation sketch, an
// internal-force diagram, a reinforcement drawing) in the left pane of an item
// window; zoom and pan, open and save DXF, copy to the clipboard as a picture,
// text display ratio, and printing scaled to the page. G_pCxView names the view
// that receives the drawings of the calculation modules.
#pragma once

#include "app/kvids.h"

#include "corekit_qt/dtview.h"

#include <QImage>

#include <functional>
#include <memory>

class QPrinter;

class CCxView_KV : public CDtView, public CDrawTool {
    Q_OBJECT
  public:
    // Commands of the view.
    static constexpr int ID_SHOW_ZOOMOUT = kvid::ID_SHOW_ZOOMOUT;
    static constexpr int ID_SHOW_ZOOMIN = kvid::ID_SHOW_ZOOMIN;
    static constexpr int ID_SHOW_ALL = kvid::ID_SHOW_ALL;
    static constexpr int ID_SHOW_MOVE = kvid::ID_SHOW_MOVE;
    static constexpr int ID_SHOW_RECT = kvid::ID_SHOW_RECT;
    static constexpr int ID_SHOW_AGAIN = kvid::ID_SHOW_AGAIN;
    static constexpr int ID_SHOW_PRE = kvid::ID_SHOW_PRE;
    static constexpr int ID_SET_TEXT_RATIO = kvid::ID_SET_TEXT_RATIO;
    static constexpr int ID_OPEN_DXF = kvid::ID_OPEN_DXF;
    static constexpr int ID_SAVE_DXF = kvid::ID_SAVE_DXF;
    static constexpr int ID_EDIT_COPY = kvid::ID_EDIT_COPY; // "显示图形拷贝到剪贴板上"
    static constexpr int ID_CLEAR = kvid::ID_CLEAR;
    static constexpr int ID_FILE_PRINT = kvid::ID_FILE_PRINT;
    static constexpr int ID_FILE_PRINT_PREVIEW = kvid::ID_FILE_PRINT_PREVIEW;

    explicit CCxView_KV(QWidget *parent = nullptr); // points G_pCxView at itself
    ~CCxView_KV() override;                         // clears G_pCxView if it points here

    // The model shown (owned by the view in the document's place); null when none.
    DXF *GetDxf() const { return m_pDxf.get(); }
    const DXF *GetShownDxf() const override { return m_pDxf.get(); }
    int GetExtents(float min[2], float max[2]) override; // 0 without a model

    // Services for the modules and the report view.
    // A file that cannot be read shows an empty model; a drawing the running item wrote
    // (KvDrawingRecord) is shown from the bytes it wrote.
    void ShowDxfFile(const char *path);
    int CopyToClipboard(); // 1 when the picture was placed on the clipboard
    void ClearDrawing();
    void RunViewCommand(int id);   // 32778..32784; any other id does nothing
    void ShowDxfModel(DXF *model); // takes ownership (made with new)
    void CenterOn(float x, float y);
    // The picture CopyToClipboard places (white background) and its size;
    // a null image without a model.
    QImage Picture(DxfPictureExtents *ext = nullptr) const;

    // Runs any command of the view by id; false when the id is not the view's.
    bool OnCommand(int id);
    void OnSetTextRatio();
    void OnOpenDxf();
    void OnSaveDxf();
    void OnEditCopy() { CopyToClipboard(); }
    void OnFilePrint();
    void OnFilePrintPreview();

    // Printing: the view's coordinate system is kept in G_ConCoor_bak and the
    // scale grows by min(page height / client height, page width / client
    // width) (a zero client side counts as 10); restored at the end.
    void OnBeginPrinting(const QSize &client, const QSize &printable);
    void OnEndPrinting();
    void PrintTo(QPrinter *printer); // begin, one page, end

    // Installs this view as the drawing pane of the item windows and routes the
    // windows' commands of the view to it (chained before the hook in place;
    // copy, clear and printing go to it only while it has the focus).
    static void InstallFactory();
    // Called when a print preview of the drawing ends (the frame restores its bars).
    static std::function<void()> &PrintPreviewEndedHook();
    // Lets the report view show files in, take the drawing of, and send zoom
    // commands to the view G_pCxView names.
    static void InstallReportHooks();

  protected:
    void OnDraw(QPainter &painter) override;
    void showEvent(QShowEvent *e) override;

  private:
    void OnInitialUpdate();
    std::unique_ptr<DXF> m_pDxf;
    bool m_bCenterMark = false;
    bool m_bInitialUpdate = false;
    bool m_bPrinting = false;
    int m_printDpi = 0;
};

extern CCxView_KV *G_pCxView;
