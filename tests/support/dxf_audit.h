// Test helper: checks a DXF file with an independent reader (python3-ezdxf).
#pragma once

#include <cstdlib>
#include <string>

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
    const std::string cmd = python + " -c \"import sys, ezdxf\n"
                                     "d = ezdxf.readfile(sys.argv[1])\n"
                                     "a = d.audit()\n"
                                     "msp = d.modelspace()\n"
                                     "sys.exit(0 if len(a.errors) == 0 and (" +
                            extra + ") else 1)\" '" + path + "'";
    return std::system(cmd.c_str()) == 0;
}
