#pragma once

namespace tavrolin {

class CommandLine;

// The program run for a verb of the command line (CommandLine.h), with no
// window and no GUI platform (a QCoreApplication: Qt's xcb does not even
// load). Returns the program's exit status:
//   0  done: no output, but for --print (the item) and --list (every
//      item), each item's bytes followed by "\n"; --help prints the verbs;
//   1  failed: one line on standard error, "tavrolin: <message>";
//   2  the verb's arguments are wrong: what is wrong and the usage line.
// Each verb goes to the window used last (WindowLink.h). Where none runs,
// --add, --print and --list work on the list itself: --file's, else the
// one the settings keep from the last session (LastFile, when
// LastFileKeep); the other verbs start the window first.
// `argc` and `argv` as main() got them; Qt sees only the program's path.
int runCommandLine(const CommandLine &commandLine, int argc, char **argv);

} // namespace tavrolin
