// Pictures of drawings for the RTF writer: the Qt renderer behind corekit's
// picture hook (SetDxfPictureRenderer).
#pragma once

#include "corekit.h"

#include <QImage>

// The drawing, white background, fitted into maxWidth x maxHeight pixels, as
// PNG. False for an empty drawing or a failed encoding.
bool RenderDxfPicture(const DXF &dxf, int maxWidth, int maxHeight, KvPicture &out);

// The same in two steps: the image, then its PNG (fast compression: drawings
// are mostly white and compress well anyway).
QImage RenderDxfImage(const DXF &dxf, int maxWidth, int maxHeight);
bool EncodePicturePng(const QImage &img, KvPicture &out);

// Makes RenderDxfPicture corekit's picture renderer. Done at start-up of any
// program that links this file (the report view does); callable again.
void InstallRtfPictureRenderer();
