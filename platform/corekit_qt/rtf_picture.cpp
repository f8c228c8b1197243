#include "corekit_qt/rtf_picture.h"

#include "corekit_qt/dxfrender.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <algorithm>
#include <cmath>

bool RenderDxfPicture(const DXF &dxf, int maxWidth, int maxHeight, KvPicture &out) {
    if (dxf.EntityCount() == 0 || maxWidth <= 0 || maxHeight <= 0)
        return false;
    // The image keeps the drawing's proportions (with the renderer's border),
    // so its longer side is chosen to fit the box.
    DxfPictureExtents ext = DxfPictureExtentsOf(dxf.GetFRect());
    double w = std::max(1e-5f, ext.w), h = std::max(1e-5f, ext.h);
    double longSide = w >= h ? std::min<double>(maxWidth, maxHeight * w / h)
                             : std::min<double>(maxHeight, maxWidth * h / w);
    QImage img = DxfToImage(dxf, std::max(8, static_cast<int>(std::floor(longSide))));
    if (img.isNull())
        return false;
    if (img.width() > maxWidth || img.height() > maxHeight)
        img = img.scaled(maxWidth, maxHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    if (!img.save(&buf, "PNG"))
        return false;
    out.png.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
    out.width = img.width();
    out.height = img.height();
    return true;
}

void InstallRtfPictureRenderer() { SetDxfPictureRenderer(&RenderDxfPicture); }
