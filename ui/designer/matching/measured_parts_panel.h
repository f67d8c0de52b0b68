// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>
#include <cstddef>

class QAction;
class QComboBox;
class QLabel;

namespace stepatt {

class MeasuredBatch;
class MeasuredPartsModel;
class MeasuredPartsView;

// The "Measured parts" tab: the table the builder types the measured parts into, and beside it
// the channels to match, the buttons of the actions given (load a CSV file, paste, read from a
// multimeter, assign), how the list stands against the design and what stands in the way of
// Assign, and the last problem with what was typed or pasted.
class MeasuredPartsPanel : public QWidget {
    Q_OBJECT
public:
    MeasuredPartsPanel(MeasuredBatch& batch, const QList<QAction*>& actions,
                       QWidget* parent = nullptr);

    MeasuredPartsView* view() const { return m_view; }
    MeasuredPartsModel* model() const { return m_model; }
    QComboBox* channelsField() const { return m_channels; }
    // The problem with what was typed or pasted last; empty when it was taken.
    QString problem() const;
    // What stands in the way of Assign, or that it may run.
    QString assignStatus() const;

    void showProblem(const QString& message);

signals:
    void pasteRequested();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* createSide(const QList<QAction*>& actions);
    void showBatch();
    void applyPalette();
    void fitColumns();

    MeasuredBatch& m_batch;
    MeasuredPartsModel* m_model = nullptr;
    MeasuredPartsView* m_view = nullptr;
    QComboBox* m_channels = nullptr;
    QLabel* m_caption = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_problem = nullptr;
    std::size_t m_fittedCount = 0;
    bool m_unfitted = true; // the list changed since the columns last fitted it
};

} // namespace stepatt
