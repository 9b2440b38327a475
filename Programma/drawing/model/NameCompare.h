// Comparison of table names without regard to case, as the drawing tables sort and find them.
#pragma once

#include <map>
#include <string>

// Letters fold over their Windows-1252 form, the program's 8-bit names, so accented Latin letters
// (and S caron, OE, Z caron, Y diaeresis) fold too. Characters the set lacks are kept as they
// are and never match one another: distinct names never fold into one.

// <0, 0 or >0 as a sorts before, equals or after b once letters are folded to lower case, in the
// order of the Windows-1252 bytes (characters the set lacks after all of them).
int CompareNoCase(const std::string& a, const std::string& b);

// True when the two names are equal without regard to case.
bool EqualNoCase(const std::string& a, const std::string& b);

// The name with every letter folded to upper case (the key of the tables' name maps).
std::string UpperNoCase(const std::string& name);

// The last suffix given per folded name while a table is filled; names are only added meanwhile,
// so the suffixes below it are taken and the next search starts above it.
using NameSuffixes = std::map<std::string, int>;

// While taken(name) holds, name becomes the entry name + "_1", "_2", ...: the first free one.
// With `suffixes`, renaming n clashes of one name costs n lookups instead of n^2.
template <class Taken>
void MakeNameUnique(std::string& name, Taken taken, NameSuffixes* suffixes = nullptr) {
  if (name.empty() || !taken(name)) return;
  const std::string entry = name;
  int none = 0;
  int& n = suffixes ? (*suffixes)[UpperNoCase(entry)] : none;
  do name = entry + "_" + std::to_string(++n);
  while (taken(name));
}
