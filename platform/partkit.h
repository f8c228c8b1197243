// partkit: member types of the layout editor. The editor's member kinds
// (concrete B × H, concrete A and I, steel) are part of its model
// (layoutkit.h), so the initialiser has nothing to set up.
#pragma once

inline void InitPartkitDLL() {}
