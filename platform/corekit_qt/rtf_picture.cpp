#include "corekit_qt/rtf_picture.h"

#include "corekit_qt/dxfrender.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

#include <algorithm>
#include <cmath>

namespace {
// PNG quality: higher is faster, larger files (zlib level falls as it rises).
constexpr int kPngQuality = 80;
} // namespace

QImage RenderDxfImage(const DXF &dxf, int maxWidth, int maxHeight) {
    if (dxf.EntityCount() == 0 || maxWidth <= 0 || maxHeight <= 0)
        return QImage();
    // The image keeps the drawing's proportions (with the renderer's border),
    // so its longer side is chosen to fit the box.
    DxfPictureExtents ext = DxfPictureExtentsOf(dxf.GetFRect());
    double w = std::max(1e-5f, ext.w), h = std::max(1e-5f, ext.h);
    double longSide = w >= h ? std::min<double>(maxWidth, maxHeight * w / h)
                             : std::min<double>(maxHeight, maxWidth * h / w);
    QImage img = DxfToImage(dxf, std::max(8, static_cast<int>(std::floor(longSide))));
    if (!img.isNull() && (img.width() > maxWidth || img.height() > maxHeight))
        img = img.scaled(maxWidth, maxHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return img;
}

bool EncodePicturePng(const QImage &img, KvPicture &out) {
    if (img.isNull())
        return false;
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    QImageWriter w(&buf, "png");
    w.setQuality(kPngQuality);
    // 24-bit colour: the picture has no transparency, and fewer bytes encode
    // faster. An RGB32 image (what drawings are drawn into) is written as
    // 24-bit colour as it is, the same bytes as after a conversion.
    const bool direct =
        img.format() == QImage::Format_RGB888 || img.format() == QImage::Format_RGB32;
    if (!w.write(direct ? img : img.convertToFormat(QImage::Format_RGB888)))
        return false;
    out.png.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
    out.width = img.width();
    out.height = img.height();
    return true;
}

bool RenderDxfPicture(const DXF &dxf, int maxWidth, int maxHeight, KvPicture &out) {
    return EncodePicturePng(RenderDxfImage(dxf, maxWidth, maxHeight), out);
}

void InstallRtfPictureRenderer() {
    SetDxfPictureRenderer(&RenderDxfPicture);
}

namespace {
// Every program that links the Qt renderer gets drawings in its RTF.
[[maybe_unused]] const bool kInstalledAtStart = (InstallRtfPictureRenderer(), true);
} // namespace
