// The process-wide roof and floor slab records.
#include "members/slab.h"

namespace {
BAN_JS_STRUCT MakeSlabRecord(int kind) {
    BAN_JS_STRUCT r;
    r.m_nKind = kind;
    return r;
}
} // namespace

BAN_JS_STRUCT G_BanJs_LB = MakeSlabRecord(0);
BAN_JS_STRUCT G_BanJs_DB = MakeSlabRecord(1);
