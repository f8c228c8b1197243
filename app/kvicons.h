// The program's own pictures: the application icon and the icons of the three
// kinds of document window, drawn in code.
#pragma once

#include <QIcon>

// The application: a section of an underground work (earth, roof slab, walls,
// floor) in a rounded plate.
QIcon KvAppIcon();
// A document window of kind 129 (item type: drawing beside report), 137
// (single calculation) or 138 (report alone); the application icon for others.
QIcon KvWindowIcon(int kind);
// A tool-bar picture of 40 x 26 for command `id`: a plate tinted by the
// number with the first two characters of its text.
QIcon KvCommandIcon(int id, const QString &text);
