// Process-wide settings of the programs that solve large grids. They change how
// the whole process allocates memory and runs OpenMP regions, so only a program's
// start-up applies them; the libraries stay correct without them.
#pragma once

// Freed memory stays with the process for the next solve (see the source).
void KvApplyProcessSettings();
