#include "base/TextFormat.h"

#include "Platform.h"

#include <algorithm>

String FormatNumber(int n, bool commas)
{
    String digits = String::Format("%d", n);
    if (!commas) return digits;
    String out;
    int count = int(digits.size());
    for (int i = 0; i < count; i++)
    {
        // A comma goes before each group of three counted from the right, as long
        // as at least one digit stands before it.
        if (i > 0 && (count - i) % 3 == 0) out += ',';
        out += digits[size_t(i)];
    }
    return out;
}

String Ordinal(int n)
{
    int last = n % 10, tens = (n / 10) % 10;
    const char* suffix = "th";
    if (tens != 1)
    {
        if (last == 1) suffix = "st";
        else if (last == 2) suffix = "nd";
        else if (last == 3) suffix = "rd";
    }
    return String::Format("%d%s", n, suffix);
}

String FormatTime(int hour, int minute)
{
    if (hour == -1 && minute == -1)
    {
        int month, day, year;
        platform::LocalTime(hour, minute, month, day, year);
    }
    const char* half = hour >= 12 ? "pm" : "am";
    int shown = hour % 12 == 0 ? 12 : hour % 12;
    return String::Format("%d:%.2d%s", shown, minute, half);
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
    static const char* names[] = {"???",  "January", "February",  "March",   "April",    "May",      "June",
                                  "July", "August",  "September", "October", "November", "December", "???"};
    month = std::clamp(month, 0, 13);
    return String::Format("%s %s, %.4d", names[month], Ordinal(day).c_str(), year);
}
