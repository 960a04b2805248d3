#pragma once
// The quillmap command line. Exit status: 0 when the plot loaded, 1 when it
// could not be read or opened, 2 for bad usage.

#include <ostream>
#include <string>
#include <vector>

enum TExitStatus { ExitLoaded = 0, ExitFailed = 1, ExitUsage = 2 };

// Whether the words after the program name ask for the window: none, a
// --screenshot, or files that exist (the window opens each). Anything else,
// a mistyped subcommand or option included, is for the command line, which
// answers it with its usage text.
bool OpensWindow(const std::vector<std::string>& args);

// How a run ends: the program's own process ends right after its one run,
// and a command may then leave the large trees it built to the system
// instead of taking the time to free them; a test's runs return.
enum class TRunEnd { Returns, ProcessEnds };

// args: the words after the program name.
int RunQuillmap(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                TRunEnd end = TRunEnd::Returns);
