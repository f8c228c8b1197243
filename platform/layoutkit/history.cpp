// Undo and redo of the editor's model edits.
#include "layoutkit.h"

#include <utility>

void LayoutHistory::Record(LayoutModel before) {
    if (m_undo.size() >= kDepth)
        m_undo.erase(m_undo.begin());
    m_undo.push_back(std::move(before));
    m_redo.clear();
}

namespace {
// The top of `from` becomes the model; the model goes onto `to`.
bool Step(std::vector<LayoutModel> &from, std::vector<LayoutModel> &to, LayoutModel &model) {
    if (from.empty())
        return false;
    to.push_back(std::move(model));
    model = std::move(from.back());
    from.pop_back();
    return true;
}
} // namespace

bool LayoutHistory::Undo(LayoutModel &model) {
    return Step(m_undo, m_redo, model);
}
bool LayoutHistory::Redo(LayoutModel &model) {
    return Step(m_redo, m_undo, model);
}
