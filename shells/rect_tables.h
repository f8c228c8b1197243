// The generated coefficient tables of the rectangular plan (layout: shells/shell.h).
#pragma once

extern const float G_RectShellTables[];
