// Numbers of DXF groups as text, in the "C" locale.
#pragma once

#include <string>

// Integer and real values as the file writes them (0 when there is no number).
int DxfToInt(const std::string& value);
double DxfToReal(const std::string& value);

// Appends the real as printf's "%f" writes it: six decimals, no exponent.
void DxfAppendReal(std::string& out, double value);
