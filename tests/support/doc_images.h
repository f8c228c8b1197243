// Test helper: the pictures a report view's document holds.
#pragma once

#include <QTextBlock>
#include <QTextDocument>

inline int KvDocImages(QTextDocument *doc) {
    int n = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                ++n;
    return n;
}
