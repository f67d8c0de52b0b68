// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/matching/sigrok_text.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QProcess;

namespace stepatt {

// What sigrok offers for reading a multimeter: `program` (sigrok-cli) asked for its drivers,
// each of them for its functions, and for the serial ports; found() gives the multimeters'
// drivers in sigrok's order and the ports. Every question runs as a program of its own through
// the event loop, a few at a time.
class MeterDrivers : public QObject {
    Q_OBJECT
public:
    explicit MeterDrivers(QString program, QObject* parent = nullptr);
    ~MeterDrivers() override;

    // The program's path, or empty when it is not installed.
    QString programPath() const;
    void find();
    bool isFinding() const { return m_running > 0; }

signals:
    // `problem` is empty when sigrok answered.
    void found(const std::vector<matching::SigrokDriver>& multimeters, const QStringList& ports,
               const QString& problem);

private:
    void ask(const QStringList& arguments, std::function<void(const QByteArray&)> answered);
    void askNext();
    void askedAll();

    QString m_program;
    std::vector<matching::SigrokDriver> m_drivers; // to ask, in sigrok's order
    std::vector<bool> m_multimeter;                // by driver
    std::size_t m_next = 0;
    QStringList m_ports;
    QString m_problem;
    int m_running = 0;
};

} // namespace stepatt
