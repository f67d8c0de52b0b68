// SPDX-License-Identifier: GPL-3.0-or-later
// The program's command line on any arguments (the input split at its zero bytes): the parser
// answers the same every time; it refuses with a message exactly when it refuses; it shows the
// help or the version only when asked for them, and starts the window when nothing else is asked;
// the designer alone only when --designer or one FILE.stepatt asks for it.
#include "app/command_line.h"
#include "fuzz_input.h"

#include <QStringList>
#include <string>

using stepatt::CommandLine;
using stepatt::fuzz::fail;
using stepatt::fuzz::printable;

namespace {

// The toolkit's options that take the next argument as their value ("-platform offscreen").
bool takesTheNextArgument(const QString& argument) {
    static const QStringList kWithValue{
        QStringLiteral("platform"),      QStringLiteral("platformpluginpath"),
        QStringLiteral("platformtheme"), QStringLiteral("plugin"),
        QStringLiteral("qmljsdebugger"), QStringLiteral("qwindowgeometry"),
        QStringLiteral("qwindowicon"),   QStringLiteral("qwindowtitle"),
        QStringLiteral("session"),       QStringLiteral("display"),
        QStringLiteral("geometry"),      QStringLiteral("style"),
        QStringLiteral("stylesheet")};
    QString name = argument;
    if (name.startsWith(QLatin1String("--"))) {
        name.remove(0, 2);
    } else if (name.startsWith(QLatin1Char('-'))) {
        name.remove(0, 1);
    } else {
        return false;
    }
    return kWithValue.contains(name);
}

// The arguments after the program's name, up to a "--" that ends the options, without the
// values of the toolkit's options: "-platform -help" asks for a platform, not for help.
QStringList optionArguments(const QStringList& arguments) {
    QStringList options;
    for (qsizetype i = 1; i < arguments.size() && arguments[i] != QLatin1String("--"); ++i) {
        options << arguments[i];
        if (takesTheNextArgument(arguments[i])) {
            ++i;
        }
    }
    return options;
}

// Whether one of `options` names the option, by either name, with one dash or two.
bool asks(const QStringList& options, const char* shortName, const char* longName) {
    for (const QString& option : options) {
        for (const char* name : {shortName, longName}) {
            if (option == QLatin1Char('-') + QLatin1String(name) ||
                option == QLatin1String("--") + QLatin1String(name)) {
                return true;
            }
        }
    }
    return false;
}

// Whether `file` is one of the arguments after the program's name, and names a design file.
bool namesADesignFile(const QStringList& arguments, const QString& file) {
    return arguments.indexOf(file, 1) > 0 &&
           file.endsWith(QLatin1String(stepatt::kDesignFileSuffix), Qt::CaseInsensitive);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    QStringList arguments{QStringLiteral("stepatt")};
    if (!input.empty()) {
        for (const QString& argument :
             QString::fromUtf8(input.data(), static_cast<qsizetype>(input.size()))
                 .split(QChar(u'\0'))) {
            arguments << argument;
        }
    }
    const auto where = [&] { return " for " + printable(input); };

    const CommandLine parsed = stepatt::parseCommandLine(arguments);
    const CommandLine again = stepatt::parseCommandLine(arguments);
    if (parsed.request != again.request || parsed.error != again.error) {
        fail("two answers" + where());
    }
    if ((parsed.request == CommandLine::Request::Refuse) == parsed.error.isEmpty()) {
        fail("a refusal without a message, or a message without a refusal" + where());
    }

    const QStringList options = optionArguments(arguments);
    const bool help = asks(options, "h", "help");
    const bool version = asks(options, "v", "version");
    if (parsed.request == CommandLine::Request::ShowHelp && !help) {
        fail("help not asked for" + where());
    }
    if (parsed.request == CommandLine::Request::ShowVersion && !version) {
        fail("version not asked for" + where());
    }
    if (parsed.request == CommandLine::Request::Run && (help || version)) {
        fail("the window started where help or the version was asked for" + where());
    }
    if (arguments.size() == 1 && parsed.request != CommandLine::Request::Run) {
        fail("no arguments, and yet not the window");
    }

    const bool run = parsed.request == CommandLine::Request::Run;
    if (!run && (parsed.designer || !parsed.designFile.isEmpty())) {
        fail("the designer asked for where the window does not start" + where());
    }
    if (parsed.designer && !asks(options, "designer", "designer")) {
        fail("the designer alone, not asked for" + where());
    }
    if (!parsed.designFile.isEmpty() && !namesADesignFile(arguments, parsed.designFile)) {
        fail("a design file that is not a FILE.stepatt argument" + where());
    }
    return 0;
}
