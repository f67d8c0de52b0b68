// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/design/design_analysis.h"
#include "calc/matching/matching_record.h"
#include "ui/designer/document/matching_state.h"
#include "ui/designer/files/design_export.h"

#include <QObject>
#include <QString>
#include <cstdint>

class QUndoStack;

namespace stepatt {

class MeasuredBatch;
class ToleranceRunner;

// One design as the designer holds it, without any widget: the file it belongs to and the
// design as that file holds it, the current design with its analysis, the Monte Carlo of that
// analysis, and the undo history of the user's changes. The window, its models, its chart,
// the printout and the exports all read from here. The deterministic analysis is made at
// once at every change; the Monte Carlo starts from the event loop, so that a view's repaint
// of the new analysis comes first, and its figures come in later.
class DesignDocument : public QObject {
    Q_OBJECT
public:
    explicit DesignDocument(QObject* parent = nullptr);
    ~DesignDocument() override;

    const design::Design& design() const { return m_analysis.design; }
    const design::Design& savedDesign() const { return m_savedDesign; }
    // The matching as the file holds it (empty for a design never saved).
    const matching::MatchingRecord& savedMatching() const;
    // Empty for a design never saved; absolute otherwise.
    const QString& filePath() const { return m_filePath; }
    const design::DesignAnalysis& analysis() const { return m_analysis; }
    // Counts the analyses made; a Monte Carlo's figures belong to one of them.
    std::uint64_t generation() const { return m_generation; }
    // Why the Monte Carlo of the analysis could not run; empty when it could.
    const QString& matchingProblem() const { return m_matchingProblem; }
    // The current design or its matching differs from what its file holds (or the default,
    // unsaved).
    bool isModified() const;

    QUndoStack* undoStack() const { return m_undoStack; }
    ToleranceRunner* toleranceRunner() const { return m_runner; }
    // The measured parts matched to the design, and their assignment.
    MeasuredBatch* measuredBatch() const { return m_batch; }

    // The edits, each an undoable step; the history's commands are made here and nowhere else.
    // The user changed `field` (its name as the undo step names it). The changes of one field
    // merge into one step until closeEditStep() or another field's change.
    void edit(const design::Design& design, const QString& field);
    void closeEditStep();
    // The design as a whole, a step of its own ("Set Design").
    void replaceDesign(const design::Design& design);
    // The matching (measured parts, channels, assignment) as MeasuredBatch changes it, a step
    // of its own named `text`; never merged.
    void editMatching(MatchingState after, const QString& text);
    // A design as a whole, with no undo history: a new design, one opened, a session restored;
    // with its matching, current and as the file holds it (whose assignment is current when it
    // fits the current design).
    void load(const design::Design& current, const design::Design& saved, const QString& path,
              const matching::MatchingRecord& currentMatching = {},
              const matching::MatchingRecord& savedMatching = {});

    // Reads the design file at `path` and loads it; on failure the document stays as it was.
    // Returns what went wrong, naming the file and the place; empty on success.
    QString open(const QString& path);
    // Writes the current design and its matching to `path`, which becomes its file. Returns
    // what went wrong.
    QString saveTo(const QString& path);
    // Why the analysis cannot be exported as it stands; empty when it can.
    QString exportRefusal() const;
    // Writes the analysis as the report tool's CSV or JSON. Returns what went wrong.
    QString exportTo(const QString& path, ExportFormat format) const;
    // Writes the bill of materials as CSV, an order list. Returns what went wrong.
    QString exportBillTo(const QString& path) const;
    // The resistors the order list buys for each one the build takes: 1, or more for a builder
    // who will match them from a measured batch. Not part of the design: it stays as it is set.
    int partsPerPart() const { return m_partsPerPart; }
    void setPartsPerPart(int partsPerPart);
    // Writes the relay's firmware table, or the SPICE netlist of the network set to
    // `position` (counted from 0), as the report tool writes them. Returns what went wrong.
    QString exportFirmwareTo(const QString& path, design::KindTexts::Firmware form) const;
    QString exportSpiceTo(const QString& path, std::size_t position) const;

signals:
    // The current design changed: an edit, an undo or redo, a load.
    void designChanged(const stepatt::design::Design& design);
    // A new analysis, or the Monte Carlo's figures or failure for it; `complete` when nothing
    // is to come for it.
    void analysisChanged(bool complete);
    void modifiedChanged(bool modified);
    void filePathChanged(const QString& path);
    void partsPerPartChanged(int partsPerPart);

private:
    // Makes `design` the current one, analysed, with its Monte Carlo to come.
    void setCurrent(const design::Design& design);
    QString matchingRefusal() const;
    void startMatching(std::uint64_t generation);
    void matchingArrived(quint64 generation, const std::vector<TapTolerance>& taps);
    void matchingFailed(quint64 generation, const QString& message);
    void setSaved(const design::Design& saved, const QString& path);
    void updateModified();

    design::DesignAnalysis m_analysis;
    design::Design m_savedDesign;
    QString m_filePath;
    std::uint64_t m_generation = 0;
    QString m_matchingProblem;
    int m_editStep = 0;
    bool m_modified = false;
    int m_partsPerPart = 1;
    QUndoStack* m_undoStack = nullptr;
    ToleranceRunner* m_runner = nullptr;
    MeasuredBatch* m_batch = nullptr;
};

} // namespace stepatt
