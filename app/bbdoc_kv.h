// CBbDoc_KV: the report document. Holds the report as a QTextDocument, reads
// it from RTF (our reader) or from GBK text, and writes it as RTF (our writer).
// Pictures keep their PNG bytes, so a saved report carries them unchanged.
#pragma once

#include "corekit.h"
#include "folderkit/write_kind.h"

#include <QObject>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <map>
#include <string>

class QImage;
class QTextCursor;
class QTextDocument;
class QTextCharFormat;

// How the next OnOpenDocument reads its file: 1 RTF, 0 GBK text. Read and set
// back to 1 by every load.
extern int G_bLoadAsRtf;
// The document's RTF switch when it stores (always 1: reports are saved as RTF).
extern int G_bSaveAsRtf;

class CBbDoc_KV : public QObject {
    Q_OBJECT
  public:
    explicit CBbDoc_KV(QObject *parent = nullptr);
    ~CBbDoc_KV() override;

    QTextDocument *Document() const { return m_pDoc; }

    // Reads the file (as G_bLoadAsRtf says) into the document; false when it
    // cannot be read (the document is unchanged). Resets G_bLoadAsRtf to 1.
    bool OnOpenDocument(const std::string &path);
    // Writes the document as RTF; false when the file cannot be written (the
    // old file stays). Clears the modified flag on success.
    // A report the user saves is a record; the report road saves a book.
    bool OnSaveDocument(const std::string &path, KvWriteKind kind = KvWriteKind::Record);

    void SetPathName(const std::string &path) { m_strPathName = path; }
    const std::string &GetPathName() const { return m_strPathName; }
    bool IsModified() const;
    void SetModifiedFlag(bool modified);

    // Conversion between our RTF and a QTextDocument.
    void LoadRtf(const std::string &rtf);
    void LoadText(const std::string &utf8);
    // Inserts the RTF's content at the cursor (pictures join this document);
    // formatFirstBlock: the cursor's block takes the first paragraph's format.
    void InsertRtf(QTextCursor &c, const std::string &rtf, bool formatFirstBlock = false);
    // This document, or `doc` (a part of it, e.g. a copied selection whose
    // pictures are this document's), as RTF.
    std::string SaveRtf(const QTextDocument *doc = nullptr) const;

    // Page breaks (a block that starts a page). A block split off one that
    // starts a page does not start one itself: clears the break of every block
    // after the one at `from` up to the one at `to`.
    void DropSplitPageBreaks(int from, int to);
    // True when the text after the last page break is blank.
    bool EndsOnNewPage() const;
    // What is added at the end starts a new page: an empty paragraph after a
    // page break, unless the document already ends on a new page.
    void EndWithPageBreak();

    // A picture added to the document; returns its image name. `decoded`
    // (optional) is the picture already as an image; else a PNG of ours is
    // decoded only when the document first needs its image (drawn, printed).
    QString AddPicture(const KvPicture &pic, const QImage *decoded = nullptr);
    const std::map<QString, std::string> &Pictures() const { return m_pictures; }
    // The image of a picture not yet decoded (QTextDocument asks its parent
    // for a resource it does not hold); an invalid value for other names.
    Q_INVOKABLE QVariant loadResource(int type, const QUrl &name);

    // Character format <-> RTF character format; a size of 0 is the default.
    static QTextCharFormat ToQt(const CRtfCharFormat &f);
    static CRtfCharFormat FromQt(const QTextCharFormat &f, double defaultPointSize);

    static constexpr double kPxPerTwip = 96.0 / 1440.0; // document units: 96 per inch

  private:
    QTextDocument *m_pDoc = nullptr;
    std::string m_strPathName;
    std::map<QString, std::string> m_pictures; // image name -> PNG bytes
    struct PictureSize {
        QSize size;   // the image's size in pixels
        QSize stated; // the size the report states, for a grey box in place of bad data
    };
    std::map<QString, PictureSize> m_pictureSizes; // image name -> its sizes
    int m_nextPicture = 1;
};
