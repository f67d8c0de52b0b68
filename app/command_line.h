// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace stepatt {

// What the command line asks for. Read before the application object exists, so that --help,
// --version and a mistyped option work without a display.
struct CommandLine {
    enum class Request {
        Run,         // start the window, or the designer (`designer`, `designFile`)
        ShowHelp,    // print the help text and end
        ShowVersion, // print the program's name and version and end
        Refuse,      // print `error` and end with kUsageError
    };

    Request request = Request::Run;
    QString error;         // for Refuse: what is wrong, in one sentence
    bool designer = false; // for Run: --designer, the designer alone
    QString designFile;    // for Run: the design file to open in the designer alone, or empty
};

// The ending of a design file's name, which the command line takes as one.
inline constexpr char kDesignFileSuffix[] = ".stepatt";

// The exit status of a command line that is refused.
constexpr int kUsageError = 2;

// Reads `arguments` (the program's name first). The toolkit's own options (-platform, -style,
// -reverse, ...) are accepted and left for the application object, which takes them. One
// argument that is not an option may name a design file (FILE.stepatt); any other is refused.
CommandLine parseCommandLine(const QStringList& arguments);

// The help text: usage, what the program is, its options.
QString commandLineHelp();

// "stepatt 1.0.0".
QString versionText();

// Prints what a Run request does not need the window for, help and version on the standard
// output, a refusal with a hint to --help on the standard error, and returns the exit status.
int answerCommandLine(const CommandLine& commandLine);

// The arguments of main as text, each byte of a file name kept (fileNameFromBytes), so that a
// name that is not UTF-8 still names its file.
QStringList argumentList(int argc, char** argv);

} // namespace stepatt
