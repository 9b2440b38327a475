// Comparison of table names without regard to case, as the drawing tables sort and find them.
#pragma once

#include <string>

// <0, 0 or >0 as a sorts before, equals or after b once letters are folded to lower case.
// Names are compared in their Windows-1252 form, so accented Latin letters fold too.
int CompareNoCase(const std::string& a, const std::string& b);

// The name with every letter folded to upper case (the key of the tables' name maps).
std::string UpperNoCase(const std::string& name);
