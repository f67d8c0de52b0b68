// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"
#include "tests/support/program_run.h"
#include "ui/file_names.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace stepatt {
namespace {

using Request = CommandLine::Request;

struct ParseCase {
    std::vector<const char*> arguments; // after the program's name
    Request request;
    const char* errorPart;       // a part of the error, for refusals
    bool designer = false;       // for Run: the designer alone
    const char* designFile = ""; // for Run: the file it opens
};

void PrintTo(const ParseCase& c, std::ostream* out) {
    for (const char* argument : c.arguments) {
        *out << '[' << argument << ']';
    }
}

class ParseCommandLine : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseCommandLine, AnswersWhatTheArgumentsAskFor) {
    QStringList arguments{QStringLiteral("/usr/bin/stepatt")};
    for (const char* argument : GetParam().arguments) {
        arguments << QString::fromUtf8(argument);
    }
    const CommandLine parsed = parseCommandLine(arguments);
    EXPECT_EQ(parsed.request, GetParam().request);
    EXPECT_EQ(parsed.designer, GetParam().designer);
    EXPECT_EQ(parsed.designFile.toStdString(), GetParam().designFile);
    if (GetParam().request == Request::Refuse) {
        EXPECT_TRUE(parsed.error.contains(QString::fromUtf8(GetParam().errorPart)))
            << parsed.error.toStdString();
    } else {
        EXPECT_TRUE(parsed.error.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseCommandLine,
    testing::Values(
        ParseCase{{}, Request::Run, ""}, ParseCase{{"--help"}, Request::ShowHelp, ""},
        ParseCase{{"-h"}, Request::ShowHelp, ""},
        ParseCase{{"--version"}, Request::ShowVersion, ""},
        ParseCase{{"-v"}, Request::ShowVersion, ""},
        ParseCase{{"--version", "--help"}, Request::ShowHelp, ""},
        // The toolkit's own options, as every Qt program takes them.
        ParseCase{{"-platform", "offscreen"}, Request::Run, ""},
        ParseCase{{"--platform=xcb", "-reverse", "-style", "Fusion"}, Request::Run, ""},
        ParseCase{{"-qwindowgeometry", "400x300+10+10"}, Request::Run, ""},
        // The designer, alone, with a file or without.
        ParseCase{{"--designer"}, Request::Run, "", true},
        ParseCase{{"volume.stepatt"}, Request::Run, "", false, "volume.stepatt"},
        ParseCase{{"--designer", "/tmp/a b.STEPATT"}, Request::Run, "", true, "/tmp/a b.STEPATT"},
        ParseCase{{"-platform", "offscreen", "v.stepatt", "-designer"},
                  Request::Run,
                  "",
                  true,
                  "v.stepatt"},
        ParseCase{{"--", "-odd.stepatt"}, Request::Run, "", false, "-odd.stepatt"},
        ParseCase{{"--designer", "--help"}, Request::ShowHelp, ""},
        ParseCase{{"v.stepatt", "--version"}, Request::ShowVersion, ""},
        // Mistakes.
        ParseCase{{"--frobnicate"}, Request::Refuse, "Unknown option 'frobnicate'"},
        ParseCase{{"-x"}, Request::Refuse, "Unknown option 'x'"},
        ParseCase{{"--help=yes"}, Request::Refuse, "help"},
        ParseCase{{"-platform"}, Request::Refuse, "platform"},
        ParseCase{{"--designer=yes"}, Request::Refuse, "designer"},
        ParseCase{{"--designers"}, Request::Refuse, "Unknown option 'designers'"},
        ParseCase{{"design.txt"},
                  Request::Refuse,
                  "Unexpected argument 'design.txt'. A design file's name ends in .stepatt."},
        ParseCase{{"a.stepatt", "b.stepatt"},
                  Request::Refuse,
                  "Unexpected argument 'b.stepatt'. The designer opens one design file."},
        ParseCase{{"--designer", ".stepat"}, Request::Refuse, "Unexpected argument '.stepat'"},
        ParseCase{{"--", "-v"}, Request::Refuse, "Unexpected argument '-v'"},
        ParseCase{{"--version", "extra"}, Request::ShowVersion, ""}));

// A design file's name as the system gives it: bytes that are not UTF-8 stay as they are.
TEST(CommandLineArguments, KeepEveryByteOfAFileName) {
    std::string program = "stepatt";
    std::string name = "/tmp/bad\xff\xfe\xc3\xa9.stepatt";
    char* argv[] = {program.data(), name.data(), nullptr};
    const CommandLine parsed = parseCommandLine(argumentList(2, argv));
    EXPECT_EQ(parsed.request, Request::Run);
    EXPECT_EQ(fileNameBytes(parsed.designFile).toStdString(), name);
}

TEST(CommandLineHelp, NamesTheProgramAndItsOptions) {
    const QString help = commandLineHelp();
    EXPECT_TRUE(help.startsWith(QStringLiteral("Usage: stepatt [options] [FILE.stepatt]\n")))
        << help.toStdString();
    EXPECT_TRUE(help.contains(QStringLiteral("--help")));
    EXPECT_TRUE(help.contains(QStringLiteral("--version")));
    EXPECT_TRUE(help.contains(QStringLiteral("--designer")));
    EXPECT_FALSE(help.contains(QStringLiteral("platform"))) << "the toolkit's options stay hidden";
}

using test::ProgramRun;

// Runs `program` with `arguments` and no display at all (no DISPLAY, no WAYLAND_DISPLAY, no
// QT_QPA_PLATFORM), in an environment of PATH and `environment` alone, its output to
// `outputPath` when one is given.
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                      std::vector<std::string> environment = {},
                      const std::string& outputPath = {}) {
    environment.emplace_back("PATH=/usr/bin:/bin");
    return test::runProgram(program, arguments, environment, outputPath);
}

ProgramRun runWithoutDisplay(const std::vector<std::string>& arguments) {
    return runProgram(STEPATT_PATH, arguments);
}

// A library loaded before main leaves a 53-bit significand and rounding toward zero; the
// program's event loop runs with its own environment all the same.
TEST(ProgramStart, SetsItsFloatingPointEnvironmentFirst) {
    const ProgramRun run = runProgram(
        STEPATT_FLOAT_PROBE_PATH, {"-platform", "offscreen"},
        {"LD_PRELOAD=" STEPATT_PRELOAD_FOREIGN_FLOAT, "ASAN_OPTIONS=verify_asan_link_order=0"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "x87 037f sse 1f80\n");
}

TEST(ProgramCommandLine, VersionPrintsAndEnds) {
    const ProgramRun run = runWithoutDisplay({"--version"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, STEPATT_VERSION_TEXT "\n");
    EXPECT_EQ(run.err, "");
}

TEST(ProgramCommandLine, HelpPrintsAndEnds) {
    const ProgramRun run = runWithoutDisplay({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, commandLineHelp().toStdString());
    EXPECT_EQ(run.err, "");
}

// On a full disk (/dev/full fails every write with ENOSPC) an answer is a failure that says why.
TEST(ProgramCommandLine, AnAnswerThatCannotBeWrittenFails) {
    for (const char* option : {"--version", "--help"}) {
        const ProgramRun run = runProgram(STEPATT_PATH, {option}, {}, "/dev/full");
        EXPECT_EQ(run.exitCode, 1) << option;
        EXPECT_EQ(run.err, "stepatt: cannot write the answer: No space left on device\n") << option;
    }
}

TEST(ProgramCommandLine, UnknownOptionIsAUsageError) {
    const ProgramRun run = runWithoutDisplay({"--frobnicate"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "stepatt: Unknown option 'frobnicate'.\n"
                       "Try 'stepatt --help' for more information.\n");
}

// What a terminal would act on, in an argument it names, is written escaped.
TEST(ProgramCommandLine, ARefusalShowsControlCharactersEscaped) {
    const ProgramRun run = runWithoutDisplay({"\x1b]0;X\x07\xff.txt"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "stepatt: Unexpected argument '\\u001b]0;X\\u0007\\xff.txt'. A design "
                       "file's name ends in .stepatt.\nTry 'stepatt --help' for more "
                       "information.\n");
}

TEST(ProgramCommandLine, StrayArgumentIsAUsageError) {
    const ProgramRun run = runWithoutDisplay({"report.txt"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("Unexpected argument 'report.txt'."), std::string::npos) << run.err;
}

} // namespace
} // namespace stepatt
