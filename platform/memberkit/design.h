// memberkit section design: PJ_BEAM_KV, PJ_COLUMN_*, CJsLieFen, GetZhuErJieWanJu.
#pragma once
