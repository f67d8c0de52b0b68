// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/matching/meter_drivers.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <utility>

namespace stepatt {

namespace {

// Finds out which sigrok drivers are for multimeters by running the program as child processes and
// reading what they print. find() asks for the serial ports and the driver list; the list's answer
// starts up to six askNext() chains, each asking about one driver and going on to the next when
// answered. ask() counts the open processes, and when none is left askedAll() emits found().
constexpr int kAtOnce = 6;
constexpr int kAnswerMs = 10000; // a driver that scans its port for longer is left out

} // namespace

MeterDrivers::MeterDrivers(QString program, QObject* parent)
    : QObject(parent), m_program(std::move(program)) {}

// A question still open when the window closes is not waited for.
MeterDrivers::~MeterDrivers() {
    for (QProcess* process : findChildren<QProcess*>()) {
        // Disconnected before the kill, as the process's end would otherwise run its answer, start
        // further questions and emit found() during destruction.
        disconnect(process, nullptr, this, nullptr);
        process->kill();
        process->waitForFinished(kAnswerMs);
    }
}

// A name with a slash is checked as a file, a bare one is searched for in PATH. Empty means it
// cannot be run.
QString MeterDrivers::programPath() const {
    if (m_program.contains(QLatin1Char('/'))) {
        const QFileInfo file(m_program);
        return file.isFile() && file.isExecutable() ? file.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(m_program);
}

void MeterDrivers::find() {
    if (isFinding()) {
        return;
    }
    m_drivers.clear();
    m_multimeter.clear();
    m_ports.clear();
    m_problem.clear();
    m_next = 0;
    const QString path = programPath();
    if (path.isEmpty()) {
        emit found({}, {},
                   tr("%1 is not installed: install the package sigrok-cli to read parts from a "
                      "multimeter")
                       .arg(m_program));
        return;
    }
    ask({QStringLiteral("--list-serial")}, [this](const QByteArray& out) {
        for (const std::string& port : matching::sigrokPorts(out.toStdString())) {
            m_ports << QString::fromStdString(port);
        }
    });
    ask({QStringLiteral("--list-supported")}, [this](const QByteArray& out) {
        m_drivers = matching::sigrokDrivers(out.toStdString());
        m_multimeter.assign(m_drivers.size(), false);
        if (m_drivers.empty()) {
            m_problem = tr("%1 lists no drivers").arg(m_program);
        }
        for (int i = 0; i < kAtOnce; ++i) {
            askNext();
        }
    });
}

void MeterDrivers::askNext() {
    if (m_next >= m_drivers.size()) {
        return;
    }
    // The index is taken before asking and kept with the question, so answers arriving out of
    // order still mark their own driver.
    const std::size_t driver = m_next++;
    ask({QStringLiteral("--driver"), QString::fromStdString(m_drivers[driver].name),
         QStringLiteral("--show")},
        [this, driver](const QByteArray& out) {
            m_multimeter[driver] = matching::drivesMultimeter(out.toStdString());
            askNext();
        });
}

void MeterDrivers::ask(const QStringList& arguments,
                       std::function<void(const QByteArray&)> answered) {
    auto* process = new QProcess(this);
    ++m_running;
    const auto done = [this, process, answered = std::move(answered)] {
        // Finishing and failing can both report one process. The mark sits on the process because
        // each connection holds its own copy of this lambda.
        if (process->property("answered").toBool()) {
            return;
        }
        process->setProperty("answered", true);
        answered(process->readAllStandardOutput());
        process->deleteLater();
        // Lowered only after answered() has run: a follow-up question raises the count first, so
        // it cannot reach zero while a chain goes on.
        if (--m_running == 0) {
            askedAll();
        }
    };
    connect(process, &QProcess::finished, this, done);
    // A program that fails to start emits no finished(), so it is counted off here, with empty
    // output.
    connect(process, &QProcess::errorOccurred, this, [process, done](QProcess::ProcessError) {
        if (process->state() == QProcess::NotRunning) {
            done();
        }
    });
    QTimer::singleShot(kAnswerMs, process, [process] { process->kill(); });
    process->setStandardInputFile(QProcess::nullDevice());
    process->start(programPath(), arguments);
}

void MeterDrivers::askedAll() {
    std::vector<matching::SigrokDriver> multimeters;
    for (std::size_t i = 0; i < m_drivers.size(); ++i) {
        if (m_multimeter[i]) {
            multimeters.push_back(m_drivers[i]);
        }
    }
    // An earlier problem, such as an empty driver list, is kept as the more exact reason.
    if (m_problem.isEmpty() && multimeters.empty()) {
        m_problem = tr("%1 has no multimeter drivers").arg(m_program);
    }
    emit found(multimeters, m_ports, m_problem);
}

} // namespace stepatt
