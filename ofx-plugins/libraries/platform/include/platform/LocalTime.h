#pragma once

#include <ctime>
#include <string>

// Calendar time to local time; safe to call from several threads at once.
std::tm localTime(std::time_t time);

// The C library's ctime text of the local time without its line break,
// for example "Wed Jul 30 10:30:45 2025", whatever the process locale.
std::string ctimeText(std::time_t time);
