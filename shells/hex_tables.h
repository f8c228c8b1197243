// The generated coefficient tables of the hexagonal plan (layout: shells/shell.h).
#pragma once

extern const float G_HexShellTables[];
