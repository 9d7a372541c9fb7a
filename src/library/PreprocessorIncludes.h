#pragma once
// Keeps the C preprocessor inside a program's own folders: a pulse program may
// include its neighbours and the files of its owner's include folders, never any
// other file of the computer (whose text would be stored in the library and
// could leave it in an exported workspace).
#include <cstddef>
#include <string>
#include <vector>

struct IncludeFolders {
  std::string own;                  // the program's folder: its "quoted" includes are looked up here first
  std::vector<std::string> search;  // the folders its owner names, searched next (and alone for <...>)
};

// Checks every include directive of the program text, and of each file it
// includes, before the preprocessor reads anything. Returns "" when all stay
// inside the folders, else why not with its place ("line 3: ..." in the program,
// "Grad.incl line 4: ..." in an included file). Names that cannot be found are
// left for the preprocessor to report; files are read up to maxFileBytes each.
std::string checkIncludes(const std::string& text, const IncludeFolders& folders, size_t maxFileBytes);

// Checks the preprocessor's output afterwards: every file it entered (its line
// markers say which) lies inside the folders, whatever macro or spelling named
// it. Returns "" or why not, placed at the including line.
std::string checkEnteredFiles(const std::string& output, const IncludeFolders& folders);
