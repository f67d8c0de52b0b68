// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/matching/meter_reader.h"

#include <QTimer>
#include <utility>

namespace stepatt {

namespace {

// Runs an external program as a child process and turns the lines it prints into readings. start()
// resets the state and launches it; output then arrives in readLines(), which cuts it at newlines
// and restarts the m_lastLine clock that checkSilence() compares on a repeating timer. stop() sets
// m_stopping and closes the program's input, and that flag decides whether finished() reports
// stopped() or ended(). Apart from the destructor's short wait, everything happens in slots on the
// event loop.
constexpr int kWatchMs = 200;
constexpr int kStopGraceMs = 1000;
// What is kept of the program's standard error to tell why it ended.
constexpr qsizetype kKeptErrorBytes = 4096;

} // namespace

MeterReader::MeterReader(QString program, QObject* parent)
    : QObject(parent), m_program(std::move(program)), m_process(new QProcess(this)),
      m_watch(new QTimer(this)), m_ending(new QTimer(this)) {
    m_watch->setInterval(kWatchMs);
    m_ending->setSingleShot(true);
    connect(m_watch, &QTimer::timeout, this, &MeterReader::checkSilence);
    connect(m_process, &QProcess::readyReadStandardOutput, this, &MeterReader::readLines);
    connect(m_process, &QProcess::readyReadStandardError, this, [this] {
        // Cut from the front, since lastMessage() looks for the last line written.
        m_errors = (m_errors + m_process->readAllStandardError()).right(kKeptErrorBytes);
    });
    connect(m_process, &QProcess::finished, this, &MeterReader::finished);
    connect(m_process, &QProcess::errorOccurred, this, &MeterReader::failed);
    // A program that does not end when its input does is terminated, then killed.
    connect(m_ending, &QTimer::timeout, this, [this] {
        if (m_process->state() != QProcess::NotRunning) {
            m_process->terminate();
            QTimer::singleShot(kStopGraceMs, m_process, &QProcess::kill);
        }
    });
}

MeterReader::~MeterReader() {
    // Killed at once: a window closing does not wait for a meter.
    disconnect(m_process, nullptr, this, nullptr);
    // With the connections cut, the kill cannot call finished() on an object half destroyed.
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(kStopGraceMs);
    }
}

QStringList MeterReader::arguments(const QString& driver, const QString& port) {
    // Driver `d` with port `p` gives `d:conn=p`; an empty port gives `d` alone.
    const QString device = port.isEmpty() ? driver : driver + QStringLiteral(":conn=") + port;
    return {QStringLiteral("--driver"), device, QStringLiteral("--output-format"),
            QStringLiteral("analog"), QStringLiteral("--continuous")};
}

bool MeterReader::isReading() const {
    return m_process->state() != QProcess::NotRunning;
}

void MeterReader::start(const QString& driver, const QString& port) {
    if (isReading()) {
        return;
    }
    m_pending.clear();
    m_errors.clear();
    m_silent = false;
    m_stopping = false;
    // The clock runs from the launch, so a program that prints nothing at all is reported silent
    // too.
    m_lastLine.start();
    m_watch->start();
    m_process->start(m_program, arguments(driver, port));
}

void MeterReader::stop() {
    if (!isReading() || m_stopping) {
        return;
    }
    // Set before the input is closed: from here on readLines() drops output and finished() emits
    // stopped().
    m_stopping = true;
    m_process->closeWriteChannel();
    m_ending->start(kStopGraceMs);
}

void MeterReader::readLines() {
    const QByteArray read = m_process->readAllStandardOutput();
    // What comes after Stop is no longer wanted.
    if (m_stopping) {
        return;
    }
    m_pending += read;
    qsizetype start = 0;
    // With "a\nbc" pending, "a" is parsed and start becomes 2, so "bc" stays for the next read.
    // Each line is a view into m_pending, which is therefore cut only after the loop.
    for (qsizetype end = m_pending.indexOf('\n'); end >= 0;
         start = end + 1, end = m_pending.indexOf('\n', start)) {
        // Any complete line counts as a sign of life, even one that parses to no reading.
        m_lastLine.start();
        if (m_silent) {
            m_silent = false;
            emit sending();
        }
        const std::string_view line(m_pending.constData() + start,
                                    static_cast<std::size_t>(end - start));
        if (const auto reading = matching::parseMeterLine(line)) {
            emit readingArrived(*reading);
        }
    }
    m_pending.remove(0, start);
    // A line that never ends is no reading; what is kept of it stays bounded.
    if (m_pending.size() > static_cast<qsizetype>(matching::kMaxMeterLineBytes)) {
        // One byte over the limit is kept, so the line still measures as too long when its newline
        // comes.
        m_pending = m_pending.right(static_cast<qsizetype>(matching::kMaxMeterLineBytes) + 1);
    }
}

void MeterReader::checkSilence() {
    // m_silent lets silent() out once per silence; readLines() clears it at the next line.
    if (!m_silent && m_lastLine.elapsed() >= kSilenceMs) {
        m_silent = true;
        emit silent();
    }
}

QString MeterReader::lastMessage() const {
    const QList<QByteArray> lines = m_errors.trimmed().split('\n');
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        const QByteArray text = line->trimmed();
        // sigrok-cli of Debian 12 ends every run with an assertion of glib's that says nothing.
        if (!text.isEmpty() && !text.contains("g_atomic_ref_count_dec")) {
            return QString::fromUtf8(text);
        }
    }
    return {};
}

void MeterReader::finished(int exitCode, QProcess::ExitStatus status) {
    m_watch->stop();
    m_ending->stop();
    if (m_stopping) {
        emit stopped();
        return;
    }
    const QString message = lastMessage();
    if (!message.isEmpty()) {
        emit ended(message);
    } else if (status == QProcess::CrashExit) {
        emit ended(tr("%1 crashed").arg(m_program));
    } else {
        emit ended(tr("%1 ended with status %2").arg(m_program).arg(exitCode));
    }
}

void MeterReader::failed(QProcess::ProcessError error) {
    // A crash also brings finished(), which reports it; a failed start does not, so it is reported
    // here.
    if (error != QProcess::FailedToStart) {
        return;
    }
    m_watch->stop();
    emit ended(tr("%1 could not be started: %2").arg(m_program, m_process->errorString()));
}

} // namespace stepatt
