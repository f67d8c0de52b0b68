// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/matching/meter_watch.h"
#include "calc/matching/sigrok_text.h"

#include <QDialog>
#include <QString>
#include <deque>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class QWidget;

namespace stepatt {

class DesignDocument;
class MeterDrivers;
class MeterReader;

// Read from Multimeter…: the parts of a batch measured one after the other on a multimeter
// that sigrok reads (`program`, sigrok-cli), each steady reading the next part of the document's
// list, one undo step, with the design's value nearest to it within the tolerance (the builder
// is asked when several are, and a part of none is kept apart, not listed) and a label of its
// value and a running number. It shows what each value still needs, says when the meter reads
// another quantity than ohms or stops sending, and keeps every part taken whatever the meter
// does. Not modal: the list fills in beside it.
class MeterDialog : public QDialog {
    Q_OBJECT
public:
    MeterDialog(DesignDocument& document, const QString& program, QWidget* parent = nullptr);

    // Starts reading `driver` at `port` (as sigrok's conn); false with the reason shown when
    // the design gives no values to read parts of.
    bool startReading(const QString& driver, const QString& port);
    void stopReading();
    bool isReading() const;

    QComboBox* driverField() const { return m_driver; }
    QComboBox* portField() const { return m_port; }
    QLineEdit* labelPrefixField() const { return m_prefix; }
    QString status() const;
    QString lastPart() const;
    // The part waiting for the builder to say which value it is; empty when none is.
    QString question() const;
    // Answers that question with the value at `choice` of its buttons, or keeps it apart (-1).
    void answer(int choice);
    QStringList keptApart() const;
    QTableWidget* needsTable() const { return m_needs; }

signals:
    // The status line says something new; a problem (the meter not in ohms, silent, gone) or not.
    void statusChanged(const QString& status, bool problem);
    // A part was taken into the list, or kept apart; for the flash and the tests.
    void partTaken(bool listed);
    // The reading ended, by Stop or by the meter.
    void readingEnded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct Question {
        long double measuredOhm = 0;
        std::vector<long double> candidates;
    };

    QWidget* createConnection();
    QWidget* createQuestion();
    void driversFound(const std::vector<matching::SigrokDriver>& multimeters,
                      const QStringList& ports, const QString& problem);
    void take(const matching::MeterReading& reading);
    void partSteady(long double measuredOhm);
    void list(long double measuredOhm, long double nominalOhm);
    void keepApart(long double measuredOhm);
    void showQuestion();
    void showNeeds();
    void showStatus(const QString& text, bool problem = false);
    void flash(bool listed);
    void ended(const QString& why);
    void showReading();
    QString designProblem() const;
    std::vector<long double> designValues() const;
    QString ohmText(long double ohms) const;

    DesignDocument& m_document;
    MeterDrivers* m_drivers = nullptr;
    MeterReader* m_reader = nullptr;
    matching::PartWatch m_watch;
    std::deque<Question> m_questions;
    int m_taken = 0;                          // parts taken since Start
    std::optional<long double> m_lastNominal; // of the part listed last
    QComboBox* m_driver = nullptr;
    QComboBox* m_port = nullptr;
    QLineEdit* m_prefix = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_stop = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_lastPart = nullptr;
    QWidget* m_question = nullptr;
    QLabel* m_questionText = nullptr;
    QWidget* m_answers = nullptr;
    QLabel* m_needsCaption = nullptr;
    QTableWidget* m_needs = nullptr;
    QListWidget* m_keptApart = nullptr;
    QString m_driverProblem;
};

} // namespace stepatt
