// Formatting of numbers, ordinals, times and dates for text on screen.
#pragma once

#include "base/String.h"

// "%d" of n; with commas, "," before every group of three digits from the right.
String FormatNumber(int n, bool commas);
// 1st, 2nd, 3rd, 4th, 11th, 12th, 13th, 21st, 111th.
String Ordinal(int n);
// "3:05pm"; hour and minute -1 mean now.
String FormatTime(int hour = -1, int minute = -1);
// "March 3rd, 2007"; all three -1 mean today; month is clamped to 0..13, 0 and 13 read "???".
String FormatDate(int month = -1, int day = -1, int year = -1);
