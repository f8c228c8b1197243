// The fifteen lining shapes that every lining section embeds. The type number
// is the section file's; a family base holds the procedure its shapes share.
//
// clang-format off
//  type  name                 class                             file(s)                            family
//   0    圆形                 CLining_YuanXing                  yuanxing.*                         CLiningClosed (closed.*)
//   1    拱形                 CLining_GongXing                  gongxing.*                         CLiningOpen (open.*)
//   2    圆拱直墙形(无底板)   CLining_ChengMenDongXingKaiKou    chengmen_kaikou.h, kaikou.cpp      CLiningOpen (open.*)
//   3    圆拱直墙形           CLining_ChengMenDongXing          chengmen.h, portal.cpp             CLiningPortal (portal.*)
//   4    圆拱直墙形(底圆角)   CLining_ChengMenDongXingYuanJiao  chengmen_yuanjiao.h, portal.cpp    CLiningPortal (portal.*)
//   5    圆拱直墙形(底拱)     CLining_ChengMenDX_FanGong        chengmen_fangong.h, portal.cpp     CLiningPortal (portal.*)
//   6    直墙三心圆拱形       CLining_ChengMenDX_SanDuan        chengmen_sanduan.*                 CLiningThreeCentred (threecentred.*)
//   7    三心圆拱形(地铁)     CLining_SubWay_SanDuan            subway_sanduan.*                   CLiningThreeCentred (threecentred.*)
//   8    马蹄形(平底)         CLining_MaTiXingPingDi            mati_pingdi.*                      CLiningHorseshoe (horseshoe.*)
//   9    马蹄形               CLining_MaTiXing                  mati.*                             CLiningInvertHorseshoe (horseshoe.*)
//  10    马蹄形(开口)         CLining_MaTiXingKaiKou            mati_kaikou.*                      CLiningSideCrown (sidecrown.*) on CLiningOpen
//  11    高壁拱               CLining_GaoBiGong                 gaobigong.*                        CLiningSideCrown (sidecrown.*) on CLiningOpen
//  12    渐变段               CLining_JianBianDuan              jianbianduan.*                     CLiningClosed (closed.*)
//  13    矩形                 CLining_JuXing                    juxing.*                           CLiningClosed (closed.*)
//  14    曲墙                 CLining_QvQiang                   qvqiang.*                          CLiningInvertHorseshoe (horseshoe.*)
// clang-format on
//
// The names are pinyin of the Chinese ones: mati 马蹄 (horseshoe), chengmen 城门
// (portal: a round arch on straight walls), gongxing 拱形 (arch), kaikou 开口
// (open, no floor), sanduan 三段 (three-centred), yuanjiao 圆角 (rounded
// corners), fangong 反拱 (invert), gaobigong 高壁拱 (high-wall arch),
// jianbianduan 渐变段 (transition), juxing 矩形 (rectangle), qvqiang 曲墙
// (curved wall), yuanxing 圆形 (ring), pingdi 平底 (flat floor).
// Every shape draws its figures through figure.* (result, deformed and seismic
// diagrams and their labels).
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
