// Test helper: checks a DXF file with an independent reader (python3-ezdxf).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// The python that has ezdxf ("" when none has it). Debian's package lives
// beside the system python, which may not be first on PATH.
inline std::string PythonWithEzdxf() {
    for (const char *p : {"python3", "/usr/bin/python3"})
        if (std::system((std::string(p) + " -c 'import ezdxf' >/dev/null 2>&1").c_str()) == 0)
            return p;
    return "";
}

// Reads the file with ezdxf and audits it; also runs the python `extra`
// expression over the model space `msp` (e.g. "len(msp) > 10"). True when the
// audit finds no error and the expression holds.
inline bool EzdxfAuditClean(const std::string &python, const std::string &path,
                            const std::string &extra = "True") {
    const std::string cmd = python +
                            " -c \"import sys, ezdxf\n"
                            "d = ezdxf.readfile(sys.argv[1])\n"
                            "a = d.audit()\n"
                            "msp = d.modelspace()\n"
                            "sys.exit(0 if len(a.errors) == 0 and (" +
                            extra + ") else 1)\" '" + path + "'";
    return std::system(cmd.c_str()) == 0;
}

// The same audit over several files in one run of the reader; each file must
// also hold at least one entity. The names of the files that fail go to
// `failed`, one a line.
inline bool EzdxfAuditAllClean(const std::string &python, const std::vector<std::string> &paths,
                               std::string *failed) {
    std::string cmd = python +
                      " -c \"import sys, ezdxf\n"
                      "bad = []\n"
                      "for p in sys.argv[1:]:\n"
                      "    try:\n"
                      "        d = ezdxf.readfile(p)\n"
                      "        ok = len(d.audit().errors) == 0 and len(d.modelspace()) > 0\n"
                      "    except Exception:\n"
                      "        ok = False\n"
                      "    if not ok: bad.append(p)\n"
                      "print('\\n'.join(bad))\n"
                      "sys.exit(1 if bad else 0)\"";
    for (const std::string &p : paths)
        cmd += " '" + p + "'";
    FILE *pipe = popen(cmd.c_str(), "r");
    if (!pipe)
        return false;
    std::string out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, pipe))
        out += buf;
    const int rc = pclose(pipe);
    if (failed)
        *failed = out;
    return rc == 0;
}
