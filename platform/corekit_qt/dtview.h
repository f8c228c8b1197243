// The drawing-view base CDtView: a widget that shows a DXF drawing through its
// coordinate system and offers zoom, pan, window zoom, previous view and a
// right-button menu of these; and the preview window CDxfWnd that dialogs
// place over a control.
#pragma once

#include "corekit_qt/dxfrender.h"

#include <QWidget>

#include <vector>

class QMenu;

// Extents of what a view shows (min: left, lowest y; max: right, highest y).
class CDrawTool {
  public:
    virtual ~CDrawTool() = default;
    virtual int GetExtents(float min[2], float max[2]) = 0; // 0 when nothing to show
};

class CDtView : public QWidget {
    Q_OBJECT
  public:
    explicit CDtView(QWidget *parent = nullptr);
    ~CDtView() override;

    // The drawing shown; the base shows none.
    virtual const DXF *GetShownDxf() const { return nullptr; }
    // Extents of the shown drawing; 0 when there is none.
    virtual int GetViewExtents(float min[2], float max[2]);

    // View commands (zoom factor 1.5 about the middle of the window).
    void OnShowZoomOut();
    void OnShowZoomIn();
    void OnShowAll();   // the whole drawing fills the window (a 5 % margin)
    void OnShowMove();  // pan mode: drag with the left button; Esc or right button ends it
    void OnShowRect();  // window zoom: drag a rectangle with the left button
    void OnShowAgain(); // repaint
    void OnShowPre();   // back to the previous view
    // Zoom by `factor` keeping the drawing point under (px, py) in place.
    void ZoomAt(double factor, double px, double py);

    CFCoor m_Coor; // the view's coordinate system
    QColor m_Background = Qt::black;
    bool m_bPopupMenu = true; // right button shows the view menu

    enum class Mode { None, Move, Rect };
    Mode CurrentMode() const { return m_mode; }

  protected:
    // Paints the view: the base draws the overlays (the rubber-band rectangle).
    virtual void OnDraw(QPainter &painter);
    // Right button: the view menu (RButtonDown ends a pan or window zoom first).
    virtual void RButtonDown(const QPoint &pos);
    virtual void OnRButtonDown(const QPoint &pos);
    QMenu *BuildViewMenu(QWidget *parent);

    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

    void PushHistory();

  private:
    Mode m_mode = Mode::None;
    bool m_dragging = false;
    QPoint m_dragStart, m_dragNow;
    CFCoor m_dragCoor;
    std::vector<CFCoor> m_history;
    bool m_fitted = false; // shown all at least once (a resize keeps the middle)
    CFCoor m_lastFit;      // the view of the last show-all (still shown: refit on resize)
};

// A preview window over a dialog control; shows a drawing it does not own, on
// a black background, with the same view commands.
class CDxfWnd : public CDtView {
    Q_OBJECT
  public:
    explicit CDxfWnd(QWidget *parent = nullptr, int mode = 5);
    void SetDxf(const DXF *dxf); // not owned; null shows nothing
    const DXF *GetShownDxf() const override { return m_pDxf; }
    void All() { OnShowAll(); } // fit the whole drawing (or picture)
    // A picture shown instead of a drawing (e.g. a door sketch); one pixel of
    // it is one drawing unit, y upward. A null image removes it.
    void SetPicture(const QImage &picture);
    const QImage &Picture() const { return m_picture; }
    int GetViewExtents(float min[2], float max[2]) override;

  protected:
    void OnDraw(QPainter &painter) override;

  private:
    const DXF *m_pDxf = nullptr;
    QImage m_picture;
    int m_nMode = 5;
};

// Creates a preview over the placeholder control: same parent, geometry and
// place in a layout; the placeholder is hidden. Returns the preview.
CDxfWnd *CreateDxfWnd(QWidget *placeholder, int mode = 5);
// Dialog form: the placeholder is the child of `dialog` whose objectName is the
// control id (optionally after a non-digit prefix, e.g. "ctl914"). Sets
// `preview`; returns 1, or 0 when there is no such child.
int CreateDxfWnd(QWidget *dialog, CDxfWnd *&preview, int id, int mode = 5);
