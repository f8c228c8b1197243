// The fifteen lining shapes that every lining section embeds.
#pragma once

#include "lining/shapes/chengmen.h"
#include "lining/shapes/chengmen_fangong.h"
#include "lining/shapes/chengmen_kaikou.h"
#include "lining/shapes/chengmen_sanduan.h"
#include "lining/shapes/chengmen_yuanjiao.h"
#include "lining/shapes/gaobigong.h"
#include "lining/shapes/gongxing.h"
#include "lining/shapes/jianbianduan.h"
#include "lining/shapes/juxing.h"
#include "lining/shapes/mati.h"
#include "lining/shapes/mati_kaikou.h"
#include "lining/shapes/mati_pingdi.h"
#include "lining/shapes/qvqiang.h"
#include "lining/shapes/subway_sanduan.h"
#include "lining/shapes/yuanxing.h"
