// Conversion of a plain-text report into RTF in place.
#pragma once

// The GBK text report at `path` becomes its RTF form (every character and line
// kept, script items untouched). The text is first copied to "~kv40~.tmp" in
// the work directory. Nothing changes when the report cannot be read or the
// RTF cannot be written.
void ConvertTextReportToRtf(const char *path);
