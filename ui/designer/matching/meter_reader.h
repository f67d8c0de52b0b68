// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/matching/meter_reading.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

class QTimer;

namespace stepatt {

// A multimeter read through sigrok: `program` (sigrok-cli) run as
//   PROGRAM --driver DRIVER[:conn=PORT] --output-format analog --continuous
// each line it prints read as a reading. Nothing here ever waits: the program is started, read
// and stopped through the event loop, and whatever it does (a meter unplugged, a driver that
// hangs) the window goes on.
class MeterReader : public QObject {
    Q_OBJECT
public:
    // After this long without a line the meter is said to be silent: longer than the second
    // between two readings of the slowest meters, and with the watch's period well within the
    // two seconds a builder waits.
    static constexpr int kSilenceMs = 1250;

    explicit MeterReader(QString program, QObject* parent = nullptr);
    ~MeterReader() override;

    bool isReading() const;
    void start(const QString& driver, const QString& port);
    // Asks the program to stop as sigrok-cli takes it (its standard input ends), and ends it
    // when it does not within a second; stopped() comes when it has.
    void stop();

    static QStringList arguments(const QString& driver, const QString& port);

signals:
    void readingArrived(const matching::MeterReading& reading);
    // No line for kSilenceMs: the meter stopped sending (off, asleep, its data button...).
    void silent();
    // A line again after silent().
    void sending();
    // The program ended without being asked, or could not start; `why` says what it said.
    void ended(const QString& why);
    void stopped();

private:
    void readLines();
    void checkSilence();
    void finished(int exitCode, QProcess::ExitStatus status);
    void failed(QProcess::ProcessError error);
    QString lastMessage() const;

    QString m_program;
    QProcess* m_process = nullptr;
    QTimer* m_watch = nullptr;
    QTimer* m_ending = nullptr;
    QElapsedTimer m_lastLine;
    QByteArray m_pending; // the start of a line not yet ended
    QByteArray m_errors;  // the end of what the program wrote to its standard error
    bool m_silent = false;
    bool m_stopping = false;
};

} // namespace stepatt
