// The folders of table files; reading and writing the files themselves is shell/FileUtils'.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "shell/FileUtils.h"

// The folder of table files with one trailing '/' (backslashes of a stored path become '/').
std::string TableFolderPath(const std::string& folder);
// The full paths of the plain files of folder whose names end in extension (any case), sorted
// by name without regard to case. False, with *paths empty, when the folder does not exist.
bool ListTableFiles(const std::string& folder, const std::string& extension, std::vector<std::string>* paths);
// The file's name without folder and extension: the name of the record a table file holds.
std::string TableFileTitle(const std::string& path);
// bare + extension, or the first of bare + "_1", "_2"... + extension that taken does not claim:
// the file name of a record whose name reduced to bare, when another record's file has that name.
std::string FreeTableFileName(const std::string& bare, const std::string& extension,
                              const std::function<bool(const std::string&)>& taken);
