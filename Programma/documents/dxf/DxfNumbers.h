// Numbers of DXF groups as text, in the "C" locale.
#pragma once

#include <string>

// Integer and real values as the file writes them (0 when there is no number).
int DxfToInt(const std::string& value);
// Decimal only: a hexadecimal value reads as NaN; one beyond the doubles as an infinity.
double DxfToReal(const std::string& value);
// Whether the group code carries a real (points, distances, angles, scales, extended-data reals).
bool DxfIsRealCode(int code);
// A real group whose value is not a finite number ("nan", "inf", 1e309, hexadecimal).
bool DxfIsNonFiniteGroup(int code, const std::string& value);

// Appends the real as printf's "%f" writes it: six decimals, no exponent.
void DxfAppendReal(std::string& out, double value);
