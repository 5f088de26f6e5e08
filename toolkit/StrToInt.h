#pragma once

#include <QStringView>

#include <optional>

// Reads a whole number the way the classic toolkit's StrToInt does: leading
// spaces, an optional sign, then decimal digits, or hexadecimal digits after
// "$", "x" or "0x". Anything else, or a number that does not fit an int, is
// not a number.
std::optional<int> StrToInt(QStringView text);
