// The buttons a box's next step names ("按 X", "按 X 或 Y"), and the texts of a window's own
// buttons and actions, blanks left out (a label may space its characters: "确   认").
#pragma once

#include "folderkit/hooks.h"

#include <QAbstractButton>
#include <QAction>
#include <QWidget>

#include <algorithm>
#include <set>
#include <string>

namespace kv_item_buttons {

inline std::string Unspaced(std::string s) {
    std::string out;
    for (const char c : s)
        if (c != ' ')
            out += c;
    return out;
}

// Every button named after "按 " in text, up to the clause's end, each of "X 或 Y" on its own.
inline std::set<std::string> Named(const std::string &text) {
    std::set<std::string> named;
    const std::string press = "按 ";
    for (size_t at = text.find(press); at != std::string::npos; at = text.find(press, at + 1)) {
        const size_t from = at + press.size();
        size_t end = text.size();
        for (const char *stop : {"，", "；", "。", "（", "\n"})
            end = std::min(end, text.find(stop, from));
        const std::string clause = text.substr(from, end - from), either = "或";
        for (size_t p = 0;;) {
            const size_t q = clause.find(either, p);
            named.insert(Unspaced(clause.substr(p, q == std::string::npos ? q : q - p)));
            if (q == std::string::npos)
                break;
            p = q + either.size();
        }
    }
    return named;
}

inline std::set<std::string> Named(const KvItemButtons &words) {
    return Named(words.compute + "。" + words.write + "。" + words.leave);
}

// The texts of the window's buttons and actions that would show with it.
inline std::set<std::string> Own(QWidget *window) {
    std::set<std::string> own;
    for (const QAbstractButton *b : window->findChildren<QAbstractButton *>())
        if (b->isVisibleTo(window))
            own.insert(Unspaced(b->text().toStdString()));
    for (const QAction *a : window->findChildren<QAction *>())
        own.insert(Unspaced(a->text().toStdString()));
    return own;
}

} // namespace kv_item_buttons
