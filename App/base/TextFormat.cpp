#include "base/TextFormat.h"

#include "Platform.h"
#include "base/Translation.h"

#include <algorithm>

String FormatNumber(int n, bool commas)
{
    String digits = String::Format("%d", n);
    if (!commas) return digits;
    // TRANSLATORS: the mark between groups of three digits in large numbers (10,000).
    const std::string separator = Tr(",");
    String out;
    int count = int(digits.size());
    for (int i = 0; i < count; i++)
    {
        // A comma goes before each group of three counted from the right, as long
        // as at least one digit stands before it.
        if (i > 0 && (count - i) % 3 == 0) out += separator;
        out += digits[size_t(i)];
    }
    return out;
}

String Ordinal(int n)
{
    int last = n % 10, tens = (n / 10) % 10;
    // TRANSLATORS: ordinal numbers of days of the month in dates; {1} is the number.
    const char* pattern = Tr("{1}th");
    if (tens != 1)
    {
        if (last == 1) pattern = Tr("{1}st");
        else if (last == 2) pattern = Tr("{1}nd");
        else if (last == 3) pattern = Tr("{1}rd");
    }
    return Fill(pattern, n);
}

String FormatTime(int hour, int minute)
{
    if (hour == -1 && minute == -1)
    {
        int month, day, year;
        platform::LocalTime(hour, minute, month, day, year);
    }
    // TRANSLATORS: translate this as "clock:24" where times are written on a
    // 24-hour clock; {1} below is then the hour 0-23 instead of 1-12.
    const bool twentyFour = std::string(Tr("clock:12")) == "clock:24";
    int shown = twentyFour ? hour : (hour % 12 == 0 ? 12 : hour % 12);
    // TRANSLATORS: a time of day; {1} is the hour, {2} the minutes (two digits).
    const char* pattern = hour >= 12 ? Tr("{1}:{2}pm") : Tr("{1}:{2}am");
    return Fill(pattern, shown, String::Format("%.2d", minute));
}

String FormatDate(int month, int day, int year)
{
    if (month == -1 && day == -1 && year == -1)
    {
        int hour, minute;
        platform::LocalTime(hour, minute, month, day, year);
    }
    else if (month == -1)
    {
        month = 0;
    }
    // TRANSLATORS: month names, used only inside dates: write them as a date needs them.
    static const char* names[] = {"???",           TrNoop("January"), TrNoop("February"), TrNoop("March"),
                                  TrNoop("April"), TrNoop("May"),     TrNoop("June"),     TrNoop("July"),
                                  TrNoop("August"), TrNoop("September"), TrNoop("October"), TrNoop("November"),
                                  TrNoop("December"), "???"};
    month = std::clamp(month, 0, 13);
    // TRANSLATORS: a date; {1} is the month's name, {2} the day as an ordinal
    // ("3rd", as the ordinals above make it), {3} the year.
    return Fill(Tr("{1} {2}, {3}"), Tr(names[month]), Ordinal(day), String::Format("%.4d", year));
}
