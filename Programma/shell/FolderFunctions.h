// Folder copy and purge by mask, '*' wildcard matching, image format codes, decimal separator
// and dates in the US-English short form.
#pragma once

#include <ctime>
#include <string>

// Copies the plain files of `sourceFolder` matching `mask` into `targetFolder` (both given
// without a trailing separator); links in the source are not followed nor copied. Without
// overwrite, files the target already has are skipped.
// After the first failed copy nothing more is copied. True when every needed copy succeeded.
bool CopyFolderFiles(const std::string& mask, const std::string& sourceFolder,
                     const std::string& targetFolder, bool overwrite);
// The seeding of a data folder: copies every plain file of `sourceFolder` that `targetFolder`
// lacks or holds empty while the source's is not (a copy cut short by a full disk), as
// CopyFolderFiles does otherwise.
bool CopySeedFiles(const std::string& sourceFolder, const std::string& targetFolder);
// True when `target` is an empty file and `source` a file holding bytes: what a copy cut short by a
// full disk left.
bool IsCutShortCopy(const std::string& source, const std::string& target);
// Copies again every file of `sourceFolder` that `targetFolder` holds as a cut-short copy; files
// the target lacks stay missing (the user deleted them).
bool RepairCutShortSeedFiles(const std::string& sourceFolder, const std::string& targetFolder);
// Copies a file whole: the bytes go to a new temporary file in the target's folder, which is
// renamed over the target only once complete, so a failed copy (a full disk) leaves the target as
// it was. A link at the target is replaced, never written through.
bool CopyFileWhole(const std::string& source, const std::string& target);
// Deletes the plain files of `folder` (given with its trailing separator) matching `mask`;
// nothing for an empty folder value; failures are ignored.
void PurgeFolderFiles(const std::string& folder, const std::string& mask);

// Matches `text` against `pattern` where only '*' is special (any run, also empty).
bool MatchWildcard(const std::string& text, const std::string& pattern, bool ignoreCase);

// The image kit's format code of a path's extension: jpg 3, tif 6, gif 2, pcx 8, tga 7,
// bmp 1, png 4, anything else 0.
int ImageTypeFromExtension(const std::string& path);

// The decimal separator of the process's current number format.
char GetDecimalChar();

// A calendar date; valid is false for a text that is not a date.
struct SimpleDate {
  int year = 0;
  int month = 0;
  int day = 0;
  bool valid = false;
};

// Reads "M/D/YYYY" (blanks around the text allowed); an impossible date is invalid.
SimpleDate ParseDateEnglish(const std::string& text);
// "M/D/YYYY" without leading zeros; empty for an invalid date.
std::string FormatDateEnglish(const SimpleDate& date);
// A file-information line: the string-table format formatId ("Created on %s by %s") filled with
// the local time in the application's date format followed by " - %H:%M:%S" (English month names
// whatever the system's language) and the program text.
std::string FormatFileStamp(unsigned formatId, std::time_t time, const std::string& program);
