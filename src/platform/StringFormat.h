// printf-style formatting into a string that grows to fit: no message or statement is ever cut.
#pragma once

#include <cstdarg>
#include <string>

std::string FormatStringV(const char* format, va_list args);
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
