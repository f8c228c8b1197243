// Plain-text reports (*.OUT, GBK on disk) shown in the program's own report
// view instead of an outside text editor, which would not read GBK.
#pragma once

#include <string>

class CBbView_KV;

// Shows the GBK text file at `path` in the report view in use (G_pBbView) or,
// without one, in a report window of its own over the main frame. The view is
// not bound to the file: saving from it asks for a name, so the text file is
// never overwritten with RTF. Returns the view, null when the file cannot be
// read (nothing changes then).
CBbView_KV *KvShowTextReport(const std::string &path);
