// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QLabel;
class QTableView;

namespace stepatt {

class AssignmentSheetModel;
class DesignDocument;

// The "Assignment" tab: the assignment sheet of the document's last assignment, under its
// summary (the worst mismatch with these parts beside that of random parts) and, when the
// design, the list or the channels changed since it was made, a line that says it is stale.
class AssignmentPanel : public QWidget {
    Q_OBJECT
public:
    explicit AssignmentPanel(const DesignDocument& document, QWidget* parent = nullptr);

    QTableView* view() const { return m_view; }
    AssignmentSheetModel* model() const { return m_model; }
    QString summary() const;
    QString staleNote() const;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showAssignment();
    void applyPalette();
    void fitColumns();

    const DesignDocument& m_document;
    AssignmentSheetModel* m_model = nullptr;
    QTableView* m_view = nullptr;
    QLabel* m_stale = nullptr;
    QLabel* m_summary = nullptr;
    bool m_unfitted = true; // the sheet changed since the columns last fitted it
};

} // namespace stepatt
