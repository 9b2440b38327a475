// Reading small text files line by line, as the table and command files of the program are read.
#pragma once

#include <string>
#include <vector>

// Fills lines with the file's lines without their line ends (LF, CR LF or a lone CR). Returns 0,
// or the platform::CFileException cause when the file cannot be opened or read (lines then empty).
int ReadTextLines(const std::string& path, std::vector<std::string>& lines);
// ReadTextLines with a failure shown through ReportFileException; false on failure.
bool ReadTextLinesReporting(const std::string& path, std::vector<std::string>& lines);
