#pragma once

// The names of the functions Sass and CSS give, that a stylesheet calls
// without defining them. Plain C++, no Qt.

#include <string>

// Sass's own modules, whose members are its built-in functions: color, map …
bool IsSassModule(const std::string &name);

// Sass's global functions and CSS's, by their names in lower case.
bool IsKnownFunction(const std::string &name);
