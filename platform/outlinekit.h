// outlinekit: the layout editor's outline (SHX) fonts. The editor draws its
// labels with the desktop's fonts; reading the fonts keeps their paths in
// corekit's font object and reports whether both files are there.
#pragma once

#include "corekit.h"

#include <filesystem>
#include <string>

// 1 when both files exist, else 0 (the editor then works without them).
inline int ReadShx(CShx &font, const std::string &textFont, const std::string &chineseFont) {
    const std::filesystem::path t(textFont), c(chineseFont);
    font.SetTxtFont(t.parent_path().string() + "/", t.filename().string());
    font.SetHzFont(c.parent_path().string() + "/", c.filename().string());
    std::error_code ec;
    return std::filesystem::is_regular_file(t, ec) && std::filesystem::is_regular_file(c, ec) ? 1
                                                                                              : 0;
}

inline void InitOutlinekitDLL() {}
