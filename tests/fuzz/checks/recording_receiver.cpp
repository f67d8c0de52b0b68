// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/fuzz/checks/recording_receiver.h"

#include "calc/float_faults.h"

namespace stepatt::checks {

// Turns a recalculation into a list of effects to inspect afterwards, and can make one append fail
// on purpose. runRecorded() hands a RecordingReceiver to recalculate(), which reports back through
// it: clears and showChart() are just recorded, while lines and points first pass failNow(). An
// exception that gets out becomes an end state and a message, and reportLines() reduces the
// effects to the report text.
Effect Effect::of(Kind kind, int series) {
    Effect effect;
    effect.kind = kind;
    effect.series = series;
    return effect;
}

Effect Effect::lineOf(std::string_view text) {
    Effect effect;
    effect.line = text;
    return effect;
}

Effect Effect::pointOf(int series, double x, double y) {
    Effect effect = of(Kind::Point, series);
    effect.x = x;
    effect.y = y;
    return effect;
}

void RecordingReceiver::clearReport() {
    effects.push_back(Effect::of(Effect::Kind::ClearReport));
}

void RecordingReceiver::clearSeries(int series) {
    effects.push_back(Effect::of(Effect::Kind::ClearSeries, series));
}

void RecordingReceiver::showChart() {
    effects.push_back(Effect::of(Effect::Kind::ShowChart));
}

void RecordingReceiver::appendLine(std::string_view line) {
    Effect effect = Effect::lineOf(line);
    // Asked before the push, so the failing line ends up in injectedEffect but not in effects.
    if (failNow(effect))
        throw InjectedFault();
    effects.push_back(std::move(effect));
}

void RecordingReceiver::appendPoint(int series, double x, double y) {
    Effect effect = Effect::pointOf(series, x, y);
    if (failNow(effect))
        throw InjectedFault();
    effects.push_back(std::move(effect));
}

bool RecordingReceiver::failNow(const Effect& effect) {
    // Counts from 0, the failing append included: m_failAt = 2 lets two appends through and fails
    // the third, while -1 never matches.
    if (m_appends++ != m_failAt)
        return false;
    injected = true;
    injectedEffect = effect;
    return true;
}

RecordedRun runRecorded(const RecalcInputs& inputs, long failAtAppend) {
    RecordingReceiver receiver(failAtAppend);
    RecordedRun run;
    try {
        recalculate(inputs, receiver);
    } catch (const EConvertError& e) {
        run.end = RecordedRun::End::ConvertError;
        run.message = e.what();
    } catch (const EInvalidOp& e) {
        run.end = RecordedRun::End::InvalidOp;
        run.message = e.what();
    } catch (const EZeroDivide& e) {
        run.end = RecordedRun::End::ZeroDivide;
        run.message = e.what();
    } catch (const EOverflow& e) {
        run.end = RecordedRun::End::Overflow;
        run.message = e.what();
    } catch (const InjectedFault& e) {
        // InjectedFault is a std::runtime_error, so this handler must stand before the
        // std::exception one, or the run would end as Other.
        run.end = RecordedRun::End::Injected;
        run.message = e.what();
    } catch (const std::exception& e) {
        run.end = RecordedRun::End::Other;
        run.message = e.what();
    } catch (...) {
        run.end = RecordedRun::End::Other;
        run.message = "(not a std::exception)";
    }
    // Also reached after a throw, so a failed run keeps what was recorded before it. injected
    // stays true even if recalculate() swallows the exception and end says Completed.
    run.effects = std::move(receiver.effects);
    run.injected = receiver.injected;
    run.injectedEffect = receiver.injectedEffect;
    return run;
}

std::vector<std::string> reportLines(const std::vector<Effect>& effects) {
    std::vector<std::string> lines;
    for (const Effect& effect : effects) {
        // Line a, ClearReport, Line b gives just b.
        if (effect.kind == Effect::Kind::ClearReport)
            lines.clear();
        else if (effect.kind == Effect::Kind::Line)
            lines.push_back(effect.line);
    }
    return lines;
}

} // namespace stepatt::checks
