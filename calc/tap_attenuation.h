// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/extended_math.h"

#include <optional>

namespace stepatt {

// The loaded tap, written once: with S the resistance between the tap and ground, U the one
// between the tap and the input and RL the load across the lower part, the tap gives
//   20 log10(P / (P + U)),  P = S RL / (S + RL)  (P = S without a load).
// The finished chain knows U as T - S, with T its total: it is added as (P + T) - S, in that
// order, so that every caller rounds alike. The arithmetic is a parameter: the recalculation
// checks every step for the faults it reports; everyone else uses the plain operations.

// The plain operations: no checks, faults give infinities and NaN.
struct PlainArithmetic {
    static long double checked(long double value) { return value; }
    static long double quotient(long double n, long double d) { return n / d; }
    static long double db(long double ratio) { return log10Extended(ratio) * 20.0L; }
};

// U as a value of its own.
struct UpperPart {
    long double ohm;
    template <typename Arithmetic> long double addedTo(long double lower) const {
        return lower + ohm;
    }
};

// U as the rest of a chain of total T above a tap with S below it.
struct ChainRemainder {
    long double totalOhm;
    long double belowOhm;
    template <typename Arithmetic> long double addedTo(long double lower) const {
        return Arithmetic::checked(lower + totalOhm) - belowOhm;
    }
};

template <typename Arithmetic = PlainArithmetic, typename Upper>
long double loadedTapDb(long double belowOhm, const Upper& upper,
                        std::optional<long double> loadOhm) {
    const long double lower =
        loadOhm
            ? Arithmetic::quotient(Arithmetic::checked(belowOhm * *loadOhm), belowOhm + *loadOhm)
            : belowOhm;
    return Arithmetic::db(Arithmetic::quotient(lower, upper.template addedTo<Arithmetic>(lower)));
}

// What the builder measures at a tap of the finished chain: `belowOhm` is the sum of the
// values up to and including the tap's resistor (ground end first), `totalOhm` the sum of all.
inline long double tapActualDb(long double belowOhm, long double totalOhm,
                               std::optional<long double> loadOhm) {
    return loadedTapDb(belowOhm, ChainRemainder{totalOhm, belowOhm}, loadOhm);
}

struct DbRange {
    long double lowDb = 0.0L;
    long double highDb = 0.0L;
};

// The lowest and highest attenuation of a tap when every resistor may lie anywhere within
// its value x (1 - tolerance .. 1 + tolerance). The attenuation falls as the lower part shrinks
// and the upper part grows, so the extremes have the two parts at opposite ends of their bands.
DbRange worstCaseDb(long double belowOhm, long double totalOhm, std::optional<long double> loadOhm,
                    long double tolerance);

} // namespace stepatt
