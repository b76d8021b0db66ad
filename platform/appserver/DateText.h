// Date-times as the database stores them: ISO-8601 text in one canonical form, so that comparing
// the texts compares the times. "YYYY-MM-DD" at midnight, "YYYY-MM-DD HH:MM:SS" otherwise, with
// ".mmm" appended when there are milliseconds.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/rtl/DateTime.h"

namespace appserver {

std::string DateTimeToIso(rtl::TDateTime value);

// Accepts "YYYY-MM-DD", optionally followed by " " or "T" and "HH:MM", "HH:MM:SS" or
// "HH:MM:SS.f..." (fractions of a second to any number of digits). Nothing when the text is not of
// that form or names an invalid date or time.
std::optional<rtl::TDateTime> IsoToDateTime(std::string_view text);

// Days since 1899-12-30 of a civil date (no validation).
long DaySerial(int year, int month, int day);
void SerialToCivil(long serial, int& year, int& month, int& day);
bool IsValidDate(int year, int month, int day);

}  // namespace appserver
