// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/designer/document/design_document.h"

#include "ui/designer/document/design_edit_command.h"
#include "ui/designer/document/matching_edit_command.h"
#include "ui/designer/document/tolerance_runner.h"
#include "ui/designer/files/design_files.h"
#include "ui/designer/matching/measured_batch.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QUndoStack>

namespace stepatt {

// Holds the current design with its analysis and turns each change into an undoable command that
// recomputes both. An edit pushes a command, the push runs it, and setCurrent analyses the design,
// announces it and queues a Monte Carlo run if one is awaited. The run's result comes back through
// matchingArrived or matchingFailed, and a generation number ties it to its analysis. The first
// setCurrent runs before m_batch exists, so isModified has to tolerate a null batch. Methods that
// return a QString give an empty one for success, else the problem's text.
DesignDocument::DesignDocument(QObject* parent)
    : QObject(parent), m_undoStack(new QUndoStack(this)), m_runner(new ToleranceRunner(this)) {
    connect(m_runner, &ToleranceRunner::finished, this, &DesignDocument::matchingArrived);
    connect(m_runner, &ToleranceRunner::failed, this, &DesignDocument::matchingFailed);
    setCurrent(design::Design{});
    m_savedDesign = design();
    m_batch = new MeasuredBatch(
        m_analysis,
        [this](MatchingState after, const QString& text) { editMatching(std::move(after), text); },
        this);
    connect(this, &DesignDocument::designChanged, m_batch, &MeasuredBatch::stopAssigning);
    connect(this, &DesignDocument::analysisChanged, m_batch, &MeasuredBatch::refresh);
    connect(m_batch, &MeasuredBatch::changed, this, &DesignDocument::updateModified);
}

DesignDocument::~DesignDocument() = default;

bool DesignDocument::isModified() const {
    // Compares values, not the undo stack's clean mark, so changing a field back by hand also
    // counts as unmodified, and a design loaded with unsaved changes counts as modified although
    // its history is empty.
    return !(design() == m_savedDesign) || (m_batch != nullptr && m_batch->isModified());
}

void DesignDocument::edit(const design::Design& design, const QString& field) {
    // An unchanged design must not reach the stack: a push would add an undo step without effect
    // and drop the steps that could be redone.
    if (design == this->design()) {
        return;
    }
    // Pushing runs the command, which makes the design current.
    auto apply = [this](const design::Design& applied, bool closesEditStep) {
        setCurrent(applied);
        if (closesEditStep) {
            closeEditStep();
        }
    };
    m_undoStack->push(new DesignEditCommand(apply, this->design(), design, field, m_editStep));
}

void DesignDocument::closeEditStep() {
    // Commands pushed from now on carry a different number from those before, even when they edit
    // the same field.
    ++m_editStep;
}

void DesignDocument::replaceDesign(const design::Design& design) {
    edit(design, tr("Design"));
    closeEditStep();
}

void DesignDocument::editMatching(MatchingState after, const QString& text) {
    // Pushing runs the command, which makes the matching current.
    auto apply = [batch = m_batch](const MatchingState& state) { batch->setState(state); };
    m_undoStack->push(new MatchingEditCommand(apply, m_batch->state(), std::move(after), text));
}

const matching::MatchingRecord& DesignDocument::savedMatching() const {
    return m_batch->savedRecord();
}

void DesignDocument::load(const design::Design& current, const design::Design& saved,
                          const QString& path, const matching::MatchingRecord& currentMatching,
                          const matching::MatchingRecord& savedMatching) {
    // The old commands hold states of the previous design, so they go first. The saved design is
    // set before the current one because setCurrent ends by comparing the two.
    m_undoStack->clear();
    setSaved(saved, path);
    setCurrent(current);
    m_batch->restore(currentMatching, savedMatching);
}

void DesignDocument::setCurrent(const design::Design& design) {
    m_analysis = design::analyseDesign(design);
    m_matchingProblem.clear();
    // Raised before the cancel, so a result of the old run that is still delivered no longer
    // matches and is dropped.
    ++m_generation;
    m_runner->cancel();
    emit designChanged(this->design());
    m_matchingProblem = matchingRefusal();
    const bool awaitsMatching = m_analysis.awaitsMatching() && m_matchingProblem.isEmpty();
    // False promises a second analysisChanged(true) for this analysis, unless a newer one replaces
    // it first.
    emit analysisChanged(!awaitsMatching);
    // Started from the event loop, once the views have drawn the new analysis, so that the
    // Monte Carlo on every core does not slow the first sight of it.
    if (awaitsMatching) {
        // The generation is captured by value: after two quick edits, 7 and 8, both queued calls
        // run, but the one holding 7 returns at once.
        QMetaObject::invokeMethod(
            this, [this, generation = m_generation] { startMatching(generation); },
            Qt::QueuedConnection);
    }
    // Hands the stored values back unchanged, which leaves the path alone and just re-evaluates
    // the modified state against the new design.
    setSaved(m_savedDesign, m_filePath);
}

// Why the Monte Carlo of the analysis cannot run, said before it would be started: it takes no
// part of zero or less.
QString DesignDocument::matchingRefusal() const {
    // Also guards the dereference below, which needs a design that has tolerance settings.
    if (!m_analysis.awaitsMatching()) {
        return {};
    }
    try {
        validateToleranceInput(m_analysis.standardOhm(), m_analysis.design.loadOhm,
                               *design::toleranceSettings(m_analysis.design));
    } catch (const ToleranceInputError& error) {
        // Prefers naming the position of the first part that is not positive; the validator's own
        // message serves for other causes.
        for (const design::UnbuyablePart& part : m_analysis.summary.unbuyable.parts) {
            if (part.fault == design::PartFault::NotPositive) {
                return tr("position %1 is not positive").arg(part.position);
            }
        }
        return QString::fromUtf8(error.what());
    }
    return {};
}

void DesignDocument::setSaved(const design::Design& saved, const QString& path) {
    m_savedDesign = saved;
    if (path != m_filePath) {
        m_filePath = path;
        emit filePathChanged(m_filePath);
    }
    updateModified();
}

void DesignDocument::updateModified() {
    if (isModified() != m_modified) {
        m_modified = isModified();
        emit modifiedChanged(m_modified);
    }
}

void DesignDocument::startMatching(std::uint64_t generation) {
    if (generation != m_generation) {
        return; // a newer analysis came since, with its own run to come
    }
    m_runner->start(generation, m_analysis.worked.network, m_analysis.worked.surroundings,
                    *design::toleranceSettings(m_analysis.design));
}

void DesignDocument::matchingArrived(quint64 generation, const std::vector<TapTolerance>& taps) {
    if (generation != m_generation) {
        return;
    }
    // Completes the analysis in place. The generation stays and designChanged is not emitted, so
    // an assignment in progress is not stopped.
    design::addMatching(m_analysis, taps);
    emit analysisChanged(true);
}

void DesignDocument::matchingFailed(quint64 generation, const QString& message) {
    if (generation != m_generation) {
        return;
    }
    // Kept until the next setCurrent; meanwhile exportRefusal reports it.
    m_matchingProblem = message;
    emit analysisChanged(true);
}

QString DesignDocument::open(const QString& path) {
    OpenedDesign opened = openDesignFile(path);
    // Returns before load, so a file that cannot be read leaves the design, history and path
    // untouched.
    if (const auto* problem = std::get_if<QString>(&opened)) {
        return *problem;
    }
    const matching::MatchedDesign& read = std::get<matching::MatchedDesign>(opened);
    load(read.design, read.design, QFileInfo(path).absoluteFilePath(), read.matching,
         read.matching);
    return {};
}

QString DesignDocument::saveTo(const QString& path) {
    // Written first: on failure nothing is marked as saved.
    if (QString problem = saveDesignFile(path, {design(), m_batch->record()}); !problem.isEmpty()) {
        return problem;
    }
    m_undoStack->setClean();
    m_batch->markSaved();
    setSaved(design(), QFileInfo(path).absoluteFilePath());
    return {};
}

QString DesignDocument::exportRefusal() const {
    if (!m_matchingProblem.isEmpty()) {
        return tr("The Monte Carlo cannot run: %1").arg(m_matchingProblem);
    }
    // Qualified because this member hides the free function of the same name.
    return stepatt::exportRefusal(m_analysis);
}

QString DesignDocument::exportTo(const QString& path, ExportFormat format) const {
    if (QString refusal = exportRefusal(); !refusal.isEmpty()) {
        return refusal;
    }
    return exportDesignFile(path, m_analysis, format);
}

QString DesignDocument::exportBillTo(const QString& path) const {
    if (QString refusal = billExportRefusal(m_analysis); !refusal.isEmpty()) {
        return refusal;
    }
    return exportBillFile(path, m_analysis, m_partsPerPart);
}

void DesignDocument::setPartsPerPart(int partsPerPart) {
    // The count is not part of the design: changing it makes no undo step and does not affect
    // isModified.
    if (partsPerPart != m_partsPerPart) {
        m_partsPerPart = partsPerPart;
        emit partsPerPartChanged(partsPerPart);
    }
}

QString DesignDocument::exportFirmwareTo(const QString& path,
                                         design::KindTexts::Firmware form) const {
    // Does not ask exportRefusal first, so a Monte Carlo problem does not stop this export here.
    return exportFirmwareFile(path, m_analysis, form);
}

QString DesignDocument::exportSpiceTo(const QString& path, std::size_t position) const {
    return exportSpiceFile(path, m_analysis, position);
}

} // namespace stepatt
