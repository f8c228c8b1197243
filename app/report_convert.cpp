#include "app/report_convert.h"

#include "corekit.h"

void ConvertTextReportToRtf(const char *path) {
    if (!path || !*path)
        return;
    const std::string scratch = KvWorkFilePath("~kv40~.tmp");
    std::string bytes;
    if (!KvReadBinaryFile(path, bytes) || !KvWriteBinaryFile(scratch, bytes))
        return; // no copy: the report stays as it is
    CRTF rtf;
    if (!rtf.Open(path))
        return;
    if (!rtf.TransInTextFile(scratch.c_str())) {
        rtf.Discard(); // the copy cannot be read: nothing is written over the report
        return;
    }
    rtf.Close();
}
