#pragma once
// The program's command-line arguments as UTF-8 texts.
#include <string>
#include <vector>

// The arguments after the program's name. On Windows they are taken from the wide command line
// (main's argv holds them in the ANSI code page, which cannot hold every folder name); elsewhere
// they are argv's bytes as they are.
std::vector<std::string> ProgramArguments(int argc, char** argv);
