// Span lists of the cross-beam grid and the flat slab: "6.0 5.2*2 3.0" gives
// 6.0, 5.2, 5.2, 3.0 (m). Units are separated by blanks; a unit is a length L
// or L*n (n spans of L; n = 0 adds none).
#pragma once

constexpr int kSpanListMaxSpans = 30;
constexpr float kSpanListMinLength = 0.01f; // m: a shorter span is a typing error, not a span
// m: no beam or slab span of a protective work comes near it; a longer one is a
// typing error (1e30), and beyond a float (1e39) it would become infinite.
constexpr float kSpanListMaxLength = 200.0f;

// A new array of the span lengths (delete[] by the caller) and their number in
// *count; null after an error, reported through tell_error 301:
// "跨长输入有误 !" (a star at the start or end of a unit, a length that is not a
// finite number or below 0.01 m, a count that is not a number or negative, no
// span at all), "跨长输入有误 ! 每跨不能超过 200 m" (a longer span), "跨数不能超过 30 !"
// (more than 30 spans).
float *ParseSpanList(const char *text, int *count);
