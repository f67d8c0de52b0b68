// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"

#include "ui/file_names.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

namespace stepatt {

namespace {

const QString kProgramName = QStringLiteral("stepatt");

// The options every Qt program takes; the application object reads them, so they pass here.
const char* const kToolkitOptionsWithValue[] = {
    "platform",    "platformpluginpath", "platformtheme",
    "plugin",      "qmljsdebugger",      "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "session",
    "display",     "geometry",           "style",
    "stylesheet",
};
const char* const kToolkitFlags[] = {"reverse", "widgetcount"};

// The program's options, and the parser that knows them.
struct Options {
    QCommandLineParser parser;
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Displays this help and ends.")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Displays the version and ends.")};
    QCommandLineOption designer{
        QStringLiteral("designer"),
        QStringLiteral("Opens the designer alone, without the calculator's window.")};

    Options() {
        parser.setApplicationDescription(QStringLiteral(STEPATT_DESCRIPTION));
        // "-platform offscreen", as Qt programs take it, is one option and not eight.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addOption(help);
        parser.addOption(version);
        parser.addOption(designer);
        parser.addPositionalArgument(
            QStringLiteral("FILE.stepatt"),
            QStringLiteral("A saved design, opened in the designer alone."),
            QStringLiteral("[FILE.stepatt]"));
        for (const char* name : kToolkitOptionsWithValue) {
            addHidden(QCommandLineOption(QLatin1String(name), QString(), QStringLiteral("value")));
        }
        for (const char* name : kToolkitFlags) {
            addHidden(QCommandLineOption(QLatin1String(name), QString()));
        }
    }

    void addHidden(QCommandLineOption option) {
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
};

// Reads what Run asks for from the arguments that are not options: at most one design file.
void readDesignFile(const QStringList& positional, CommandLine& result) {
    if (positional.isEmpty()) {
        return;
    }
    const QString& first = positional.first();
    if (!first.endsWith(QLatin1String(kDesignFileSuffix), Qt::CaseInsensitive)) {
        result.request = CommandLine::Request::Refuse;
        result.error = QStringLiteral("Unexpected argument '%1'. A design file's name ends in %2.")
                           .arg(first, QLatin1String(kDesignFileSuffix));
    } else if (positional.size() > 1) {
        result.request = CommandLine::Request::Refuse;
        result.error =
            QStringLiteral("Unexpected argument '%1'. The designer opens one design file.")
                .arg(positional[1]);
    } else {
        result.designFile = first;
    }
}

// Writes `text` out; the reason when it could not be written in full, else nothing.
std::optional<int> print(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    const auto size = static_cast<std::size_t>(bytes.size());
    if (std::fwrite(bytes.constData(), 1, size, stream) != size || std::fflush(stream) != 0) {
        return errno;
    }
    return std::nullopt;
}

// The status of an answer printed on the standard output: 1, with the reason on the standard
// error, when it could not be printed.
int printAnswer(const QString& text) {
    if (const std::optional<int> error = print(stdout, text)) {
        std::fprintf(stderr, "%s: cannot write the answer: %s\n", qPrintable(kProgramName),
                     std::strerror(*error));
        return 1;
    }
    return 0;
}

} // namespace

CommandLine parseCommandLine(const QStringList& arguments) {
    Options options;
    CommandLine result;
    if (!options.parser.parse(arguments)) {
        result.request = CommandLine::Request::Refuse;
        result.error = options.parser.errorText();
        return result;
    }
    if (options.parser.isSet(options.help)) {
        result.request = CommandLine::Request::ShowHelp;
    } else if (options.parser.isSet(options.version)) {
        result.request = CommandLine::Request::ShowVersion;
    } else {
        result.designer = options.parser.isSet(options.designer);
        readDesignFile(options.parser.positionalArguments(), result);
        if (result.request == CommandLine::Request::Refuse) {
            result.designer = false;
        }
    }
    return result;
}

QString commandLineHelp() {
    Options options;
    QString text = options.parser.helpText();
    // The parser names the program by how it was started; the help names the installed one.
    const QString usage = QStringLiteral("Usage: ");
    if (text.startsWith(usage)) {
        const qsizetype end = text.indexOf(QLatin1Char(' '), usage.size());
        if (end > 0) {
            text.replace(usage.size(), end - usage.size(), kProgramName);
        }
    }
    return text;
}

QString versionText() {
    return kProgramName + QLatin1Char(' ') + QStringLiteral(STEPATT_VERSION);
}

int answerCommandLine(const CommandLine& commandLine) {
    switch (commandLine.request) {
    case CommandLine::Request::Run:
        return 0;
    case CommandLine::Request::ShowHelp:
        return printAnswer(commandLineHelp());
    case CommandLine::Request::ShowVersion:
        return printAnswer(versionText() + QLatin1Char('\n'));
    case CommandLine::Request::Refuse:
        print(stderr, QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n")
                          .arg(kProgramName, shownText(commandLine.error)));
        return kUsageError;
    }
    return kUsageError;
}

QStringList argumentList(int argc, char** argv) {
    QStringList arguments;
    arguments.reserve(argc);
    for (int i = 0; i < argc; ++i) {
        arguments << fileNameFromBytes(argv[i]);
    }
    return arguments;
}

} // namespace stepatt
