// Plain-text reports (*.OUT, GBK on disk) shown in the program's own report
// view instead of an outside text editor, which would not read GBK.
#pragma once

#include <string>

class CBbView_KV;

// Shows the GBK text file at `path` in a report window of its own, in front,
// titled with the file name (the window already showing that file, read
// again); the report views of the item windows keep their reports. Shown from
// a modal window, the report window belongs to it while it is up and stays
// open after it. The view is not bound to the file: saving from it asks for a
// name, so the text file is never overwritten with RTF. Returns the view, null
// when the file cannot be read (nothing changes then).
CBbView_KV *KvShowTextReport(const std::string &path);
