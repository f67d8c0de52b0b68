// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/checks/recording_receiver.h"

#include "calc/float_faults.h"

namespace stepatt::checks {

namespace {

// Turns a recalculation into data that a test can compare: the calls on the receiver become one
// ordered list of effects, and an exception becomes an end kind with its message. runRecorded
// builds the receiver, passes it to recalculate and then takes over what was recorded. Rows, lines
// and points go through append, where a failure can be injected; clearing and showing the chart
// bypass it and are not counted.
const char* seriesName(ChartSeries series) {
    switch (series) {
    case ChartSeries::Desired:
        return "desired";
    case ChartSeries::Standard:
        return "standard";
    case ChartSeries::Error:
        break;
    }
    return "error";
}

} // namespace

Effect Effect::of(Kind kind, ChartSeries series) {
    Effect effect;
    effect.kind = kind;
    effect.series = series;
    return effect;
}

Effect Effect::rowOf(const ChainRow& row) {
    Effect effect = of(Kind::Row);
    effect.row = row;
    return effect;
}

Effect Effect::lineOf(std::string_view text) {
    // The kind is left at its default, which is Line; the text is copied, so the caller's view may
    // end.
    Effect effect;
    effect.line = text;
    return effect;
}

Effect Effect::pointOf(ChartSeries series, double x, double y) {
    Effect effect = of(Kind::Point, series);
    effect.x = x;
    effect.y = y;
    return effect;
}

std::string effectName(const Effect& effect) {
    switch (effect.kind) {
    case Effect::Kind::ClearReport:
        return "clearReport";
    case Effect::Kind::ClearSeries:
        return std::string("clearSeries ") + seriesName(effect.series);
    case Effect::Kind::ShowChart:
        return "showChart";
    case Effect::Kind::Row:
        return "row";
    case Effect::Kind::Line:
        return "line";
    case Effect::Kind::Point:
        break;
    }
    return std::string("point ") + seriesName(effect.series);
}

std::vector<std::string> effectNames(const std::vector<Effect>& effects) {
    std::vector<std::string> names;
    for (const Effect& effect : effects) {
        names.push_back(effectName(effect));
    }
    return names;
}

// A negative n returns a receiver without a failure test, so no append throws.
RecordingReceiver RecordingReceiver::failingAtAppend(long n) {
    if (n < 0) {
        return {};
    }
    return RecordingReceiver([n](const Effect&, long index) { return index == n; });
}

void RecordingReceiver::clearReport() {
    effects.push_back(Effect::of(Effect::Kind::ClearReport));
    // Only the collected lines start afresh; the effects list keeps the lines recorded before the
    // clear, and rows and points stay as well.
    lines.clear();
}

void RecordingReceiver::clearSeries(ChartSeries series) {
    effects.push_back(Effect::of(Effect::Kind::ClearSeries, series));
}

void RecordingReceiver::showChart() {
    effects.push_back(Effect::of(Effect::Kind::ShowChart));
}

void RecordingReceiver::appendRow(const ChainRow& row) {
    // The append comes first because it may throw; the row then stays out of both lists.
    append(Effect::rowOf(row));
    rows.push_back(row);
}

void RecordingReceiver::appendLine(std::string_view line) {
    append(Effect::lineOf(line));
    lines.emplace_back(line);
}

void RecordingReceiver::appendPoint(ChartSeries series, double x, double y) {
    append(Effect::pointOf(series, x, y));
    points.push_back({series, x, y});
}

void RecordingReceiver::append(Effect effect) {
    // The counter moves on before the test's answer is known, so a failed append uses up its index
    // too. With n = 2 the third append throws and a fourth would succeed.
    if (m_failOn && m_failOn(effect, m_appends++)) {
        injected = true;
        injectedEffect = std::move(effect);
        throw InjectedFault();
    }
    effects.push_back(std::move(effect));
}

RecordedRun runRecorded(const RecalcInputs& inputs, long failAtAppend) {
    // The receiver lives outside the try block so that the effects recorded before an exception
    // can still be collected below.
    RecordingReceiver receiver = RecordingReceiver::failingAtAppend(failAtAppend);
    RecordedRun run;
    try {
        // The result is assigned only when recalculate returns; after an exception it stays empty.
        // The handlers for particular types must stand before the one for std::exception, since
        // InjectedFault derives from it and would otherwise be reported as Other.
        run.result = recalculate(inputs, receiver);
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
        run.end = RecordedRun::End::Injected;
        run.message = e.what();
    } catch (const std::exception& e) {
        run.end = RecordedRun::End::Other;
        run.message = e.what();
    } catch (...) {
        run.end = RecordedRun::End::Other;
        run.message = "(not a std::exception)";
    }
    run.effects = std::move(receiver.effects);
    run.injected = receiver.injected;
    run.injectedEffect = receiver.injectedEffect;
    return run;
}

std::vector<std::string> reportLines(const std::vector<Effect>& effects) {
    std::vector<std::string> lines;
    for (const Effect& effect : effects) {
        if (effect.kind == Effect::Kind::ClearReport) {
            // Lines before the last clear are dropped, so the outcome is what a report view would
            // hold at the end of the run.
            lines.clear();
        } else if (effect.kind == Effect::Kind::Line) {
            lines.push_back(effect.line);
        }
    }
    return lines;
}

} // namespace stepatt::checks
