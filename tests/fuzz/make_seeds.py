#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the seed corpora of the fuzz targets into corpus/<target>/ beside this script.

Each seed is one input in the target's own layout (see the target's source); inputs named
regression-* were kept from fuzzing runs and stay as they are. Run it again
after changing a layout; the fuzzers grow their working corpora from these in the build folder.
"""
import struct
from fractions import Fraction
from pathlib import Path

HERE = Path(__file__).resolve().parent
MARKS = {".": 0, ",": 1, "\u066b": 2, "\u00b7": 3}


def extended(value):
    """The 10 bytes of the 80-bit extended nearest to `value` (a Fraction, or inf/nan text)."""
    if value in ("inf", "-inf"):
        return struct.pack("<QH", 1 << 63, 0x7FFF | (0x8000 if value[0] == "-" else 0))
    if value == "nan":
        return struct.pack("<QH", 0xC000000000000000, 0x7FFF)
    sign = 0x8000 if value < 0 else 0
    x = abs(Fraction(value))
    if x == 0:
        return struct.pack("<QH", 0, sign)
    e = x.numerator.bit_length() - x.denominator.bit_length()
    while Fraction(2) ** e > x:
        e -= 1
    while Fraction(2) ** (e + 1) <= x:
        e += 1
    e = max(e, -16382)
    scaled = x / Fraction(2) ** (e - 63)
    significand = round(scaled)  # ties to even, as the hardware rounds
    if significand >= 1 << 64:
        significand >>= 1
        e += 1
    biased = e + 16383 if significand >> 63 else 0
    return struct.pack("<QH", significand, biased | sign)


def raw(significand, sign_exponent):
    return struct.pack("<QH", significand, sign_exponent)


def write(target, seeds):
    folder = HERE / "corpus" / target
    folder.mkdir(parents=True, exist_ok=True)
    for old in folder.glob("seed-*"):
        old.unlink()
    for index, seed in enumerate(seeds):
        (folder / f"seed-{index:03d}").write_bytes(seed)


def parse_seeds():
    texts = [
        ("2", "."), ("0.1", "."), ("9.6", "."), ("10", "."), (" 2.5 ", "."), ("+2", "."),
        ("2e1", "."), ("2E+1", "."), ("1E", "."), ("1e-3", "."), ("", "."), ("-", "."),
        ("\t1", "."), ("1,000.5", "."), (".", "."), ("-.5e-2", "."), ("1,5", ","),
        ("1.5", ","), ("1\u066b5", "\u066b"), ("2\u00b75", "\u00b7"), ("1E499", "."),
        ("1E4999", "."), ("1E5000", "."), ("1.18e4932", "."), ("1.19e4932", "."),
        ("1e-4950", "."), ("0e4999", "."), ("123456789012345678901234567890", "."),
        ("9" * 4940, "."), ("0." + "0" * 300 + "1", "."), ("  -0  ", "."),
    ]
    return [bytes([MARKS[mark]]) + text.encode() for text, mark in texts]


def number_seeds():
    F = Fraction
    values = [
        extended(F(0)), extended(F(1)), extended(F(100000)), extended(F("2.675")),
        extended(F("9.995")), extended(F("-0.004")), extended(F("-0.125")),
        extended(F("3981.0717055349725")), extended(F(10) ** 18), extended(F(15) * F(10) ** 18),
        extended(F("0.00001")), extended(F(123456789012345)), extended(F(-54)),
        extended("inf"), extended("-inf"), extended("nan"),
        raw(0, 0x8000),                        # negative zero
        raw(1, 0),                             # smallest subnormal
        raw(0x8000000000000000, 0),            # pseudo-denormal
        raw(0x4000000000000000, 0x3FFF),       # unnormal
        raw(0, 0x7FFF),                        # pseudo-infinity
        raw(0x0000000000000001, 0x7FFF),       # pseudo-NaN
        raw(0x8000000000000001, 0xFFFF),       # signalling NaN with a payload, negative
        raw(0xFFFFFFFFFFFFFFFF, 0x7FFE),       # largest finite
        raw(0x8000000000000000, 0x0001),       # smallest normal
    ]
    seeds = []
    for index, value in enumerate(values):
        decimals = [2, 1, 0, 18][index % 4]
        seeds.append(value + bytes([decimals, 10, 0, index % 4]))
    return seeds


SERIES = ["E3", "E6", "E12", "E24", "E48", "E96", "E192"]
ALL_MARKS = [".", ",", "\u066b", "\u00b7", "\u2396", "\U0001d7d8"]


def recalc_seed(total, steps, text, series="E24", mark=".", fail_at=None, load=None,
                taps=False):
    """One input of fuzz_recalculation: see the layout in fuzz_recalculation.cpp."""
    chosen = series not in ("E24", "E96") or mark not in MARKS
    flags = ((1 if series == "E96" else 0) | ((MARKS.get(mark, 0)) << 1)
             | (0x08 if fail_at is not None else 0) | (0x10 if load is not None else 0)
             | (0x20 if taps else 0) | (0x40 if chosen else 0))
    seed = struct.pack("<iiBH", total, steps, flags, fail_at or 0)
    if chosen:
        seed += bytes([SERIES.index(series) + 7 * ALL_MARKS.index(mark)])
    if load is not None:
        significand, exponent = load
        seed += struct.pack("<I", (significand - 1) | ((exponent + 3) << 24))
    return seed + text.encode()


def recalc_seeds():
    return [
        recalc_seed(100, 27, "2"), recalc_seed(100, 27, "2", "E96"),
        recalc_seed(100, 0, "2"), recalc_seed(100, -3, "x"), recalc_seed(0, 5, "2"),
        recalc_seed(-5, 5, "2"), recalc_seed(1, 10, "8"), recalc_seed(98, 1, "0.1"),
        recalc_seed(9999, 999, "10"), recalc_seed(9999, 999, "0.1", "E96"),
        recalc_seed(100, 27, "1,5", mark=","), recalc_seed(100, 27, "1.5", mark=","),
        recalc_seed(100, 27, "abc"), recalc_seed(2147483647, 5, "2"),
        recalc_seed(-2147483648, 5, "2"), recalc_seed(100, 27, "-20"),
        recalc_seed(100, 27, "1e300"), recalc_seed(100, 27, "-1e4000"),
        recalc_seed(100, 27, "2", fail_at=5), recalc_seed(100, 5, "2", fail_at=26),
        # every series, the longer marks, loads and tap lists
        recalc_seed(100, 23, "2", "E3"), recalc_seed(100, 23, "2", "E6"),
        recalc_seed(100, 23, "2", "E12"), recalc_seed(100, 23, "2", "E48"),
        recalc_seed(100, 23, "2", "E192"), recalc_seed(100, 27, "1\u23965", "E24", "\u2396"),
        recalc_seed(100, 27, "1\U0001d7d85", "E96", "\U0001d7d8"),
        recalc_seed(100, 23, "2", "E12", load=(47, 3)),
        recalc_seed(100, 23, "2", load=(1, 0)), recalc_seed(1, 999, "0.1", load=(1, 8)),
        recalc_seed(-5, 5, "2", load=(47, 3)), recalc_seed(100, 5, "-10", load=(47, 3)),
        recalc_seed(10, 0, "0,1,2,4,6,10,20", taps=True),
        recalc_seed(100, 0, "0,1,2,3,4,6,8,10,12,15,18,21,24,30,36,42,48,60", "E96",
                    taps=True, load=(47, 3)),
        recalc_seed(100, 0, "0, 0.5, 1e3", taps=True), recalc_seed(100, 0, "1,2", taps=True),
        recalc_seed(100, 0, "0,2,1", taps=True), recalc_seed(100, 0, "0,x", taps=True),
        recalc_seed(100, 0, "0,1,2", taps=True, fail_at=4),
        recalc_seed(100, 0, "0; 1;2 4", taps=True), recalc_seed(100, 0, "0,,1", taps=True),
    ]


def design_text(law='{"kind": "uniform", "positions": 24, "db_per_step": 2}', total="100",
                series='"E24"', load="null", tolerance="null", trials="10000", seed="1",
                version="1", extra=""):
    return ('{\n  "format": "stepatt-design",\n  "version": %s,\n  "total_kohm": %s,\n'
            '  "law": %s,\n  "series": %s,\n  "load_ohm": %s,\n  "tolerance_percent": %s,\n'
            '  "trials": %s,\n  "seed": %s%s\n}\n'
            % (version, total, law, series, load, tolerance, trials, seed, extra))


def design_seeds():
    """Whole design files: valid ones, then one of each way a file can be broken."""
    taps = '{"kind": "taps", "taps_db": [0, 1, 2, 3, 4, 6, 8, 10, 12, 15, 18, 21, 24, 30, 60]}'
    valid = [
        design_text(),
        design_text(total="100.1", series='"E96"', load="47000", tolerance="1",
                    law='{"kind": "uniform", "positions": 1000, "db_per_step": 0.05}'),
        design_text(law=taps, total="0.001", series='"E192"', load="1e9", tolerance="49.99",
                    trials="10000000", seed="18446744073709551615"),
        design_text(law='{"kind": "taps", "taps_db": [-0.0, 1e-4950, 20000]}', series='"E3"',
                    trials="100", seed="0", extra=',\n  "notes": {"by": ["me", null, true]}'),
    ]
    broken = [
        "", " \r\n", design_text()[:70], "[1, 2]", "100", "null", '"stepatt-design"',
        design_text().replace("stepatt-design", "stepatt-design2"),
        design_text(version="2"), design_text(version="0"), design_text(version="1.0"),
        design_text().replace('"seed": 1', '"seed": 1, "seed": 2'),
        design_text().replace('  "trials": 10000,\n', ""),
        design_text(total='"100"'), design_text(total="0"), design_text(total="1e5000"),
        design_text(law='{"kind": "uniform", "positions": 24.5, "db_per_step": 2}'),
        design_text(law='{"kind": "uniform", "positions": 24, "db_per_step": 2.33}'),
        design_text(law='{"kind": "log", "positions": 24}'),
        design_text(law='{"kind": "taps", "taps_db": []}'),
        design_text(law='{"kind": "taps", "taps_db": [1, 2]}'),
        design_text(law='{"kind": "taps", "taps_db": [0, 2, 1]}'),
        design_text(law='{"kind": "taps", "taps_db": [0, "1"]}'),
        design_text(series='"e24"'), design_text(load='"47k"'), design_text(tolerance="50"),
        design_text(trials="99"), design_text(seed="-1"), design_text(seed="18446744073709551616"),
        design_text(extra=',\n  "x": ' + "[" * 70 + "]" * 70),
        design_text(series='"E\\u0000"'), "\ufeff" + design_text(),
        "// comment\n" + design_text(), design_text() + "x",
    ]
    ill_formed_utf8 = design_text(series='"E@"').encode().replace(b"@", b"\xff")
    wide = [b"\xff\xfe" + design_text().encode("utf-16-le"), design_text().encode("utf-16-be"),
            design_text().encode("utf-32")]
    zero_bytes = [design_text().encode() + b"\0garbage",
                  design_text(series='"E2@"').encode().replace(b"@", b"\0")]
    controls = [design_text(series='"E\\u001b]0;X\\u0007\\u009b"'),
                design_text(trials="99999999999999999999"), design_text(seed="1e2")]
    return ([text.encode() for text in valid + broken + controls] + [ill_formed_utf8] + wide +
            zero_bytes + [text.encode() for text in kind_design_seeds() + matching_design_seeds() +
                          two_part_design_seeds()])


def kind_fields(kind='"ladder"', impedance="10000", source="0", capacitance="null", mute="false",
                rounding='"nearest"', sections="6", step="1", contact="0"):
    return (',\n  "kind": %s,\n  "impedance_ohm": %s,\n  "source_ohm": %s,\n'
            '  "capacitance_pf": %s,\n  "mute": %s,\n  "rounding": %s,\n  "sections": %s,\n'
            '  "step_db": %s,\n  "contact_ohm": %s'
            % (kind, impedance, source, capacitance, mute, rounding, sections, step, contact))


def kind_design_seeds():
    """Design files of version 2: every kind, its fields at their edges, then broken ones."""
    def v2(load="47000", **fields):
        return design_text(version="2", load=load, series='"E96"', extra=kind_fields(**fields))
    valid = [
        v2(kind='"series"', load="null", impedance="null"),
        v2(kind='"shunt"', impedance="4700", source="600", mute="true", capacitance="1000"),
        v2(rounding='"pair"', capacitance="999999.99", source="1e6"),
        v2(kind='"relay"', rounding='"search"', sections="8", step="0.5", contact="0.1"),
        v2(kind='"relay"', sections="10", step="0.05", contact="100", source="-0.0"),
        v2(kind='"series"', rounding='"pair"', impedance="-5e3", sections="1", step="20"),
    ]
    broken = [
        v2(kind='"pot"'), v2(kind='"Ladder"'), v2(kind="3"), v2(impedance="null"),
        v2(impedance='"10k"'), v2(load="4700"), v2(source="-600"), v2(source="null"),
        v2(capacitance="0"), v2(mute="0"), v2(rounding='"best"'), v2(rounding='"search"'),
        v2(sections="11"), v2(sections="6.0"), v2(step="0.01"), v2(step="1e5000"),
        v2(contact="150"), v2(kind='"relay"', load="9999"),
        v2().replace('  "contact_ohm": 0', '  "contact": 0'),
        v2().replace('"mute": false', '"mute": false, "mute": true'),
    ]
    return valid + broken


def matching_design_seeds():
    """Design files of version 3: matchings of two and four channels, then broken ones."""
    two = ('[{"nominal_ohm": 4700, "measured_ohm": 4712.5, "label": "bag \\"1\\", \\tΩ"}, '
           '{"nominal_ohm": 4.7e3, "measured_ohm": 4689.000000000000001, "label": ""}]')
    four = ('[' + ', '.join('{"nominal_ohm": 1000, "measured_ohm": %s, "label": "%d"}' % (v, i)
                            for i, v in enumerate(["999.5", "1000.25", "1001", "998.75"])) + ']')

    def v3(channels="2", parts=two, assignment="[[0], [1]]"):
        matching = (',\n  "matching": {\n    "channels": %s,\n    "parts": %s,\n'
                    '    "assignment": %s\n  }' % (channels, parts, assignment))
        return design_text(version="3", load="47000", series='"E96"', tolerance="1",
                           extra=kind_fields() + matching)
    valid = [
        v3(), v3(assignment="null"), v3(parts="[]", assignment="null"),
        v3(channels="4", parts=four, assignment="[[3], [1], [0], [2]]"),
    ]
    broken = [
        v3(channels="3"), v3(channels='"2"'), v3(channels="2.0"), v3(parts="{}"),
        v3(parts="[4700]"), v3(parts=two.replace("4712.5", "0")), v3(parts=two.replace("4700", "-1", 1)),
        v3(parts=two.replace('""', "1")), v3(parts=two.replace('""', '"\\u0007"')),
        v3(parts=two.replace('"label": ""', '"labels": ""')),
        v3(assignment="[[0], [0]]"), v3(assignment="[[0], [2]]"), v3(assignment="[[0]]"),
        v3(assignment="[[0], [1, 0]]"), v3(assignment="[[-1], [1]]"), v3(assignment="[[1.0], [0]]"),
        v3(assignment='"none"'), v3().replace('"matching"', '"matchin"'),
        v3().replace('"matching": {', '"matching": 1, "x": {'),
    ]
    return valid + broken


def two_part_design_seeds():
    """Design files of version 4: two-part values, with and without a matching, then broken ones."""
    def v4(above="0.1", extra=""):
        return design_text(version="4", load="47000", series='"E12"', tolerance="1",
                           extra=kind_fields() + ',\n  "two_part_above_percent": %s' % above + extra)
    matching = (',\n  "matching": {\n    "channels": 2,\n    "parts": [],\n'
                '    "assignment": null\n  }')
    valid = [v4(), v4(above="0"), v4(above="10"), v4(above="null"), v4(extra=matching)]
    broken = [v4(above="10.5"), v4(above="-1"), v4(above='"0.1"'), v4(above="1e5000"),
              v4().replace('"two_part_above_percent"', '"two_part"')]
    return valid + broken


def command_line_seeds():
    """Argument lists, the arguments separated by zero bytes."""
    lists = [
        [], ["--help"], ["-h"], ["--version"], ["-v"], ["-help"], ["--help=yes"],
        ["-platform", "offscreen"], ["--platform=xcb", "-reverse"], ["-style", "Fusion", "-v"],
        ["-platform"], ["--frobnicate"], ["-x"], ["design.stepatt"], ["--", "-v"],
        ["--version", "extra"], ["-hv"], ["---help"], ["-"], [""], ["\u00e9t\u00e9"],
        ["-qwindowgeometry", "400x300+10+10", "--designer"],
        ["--designer"], ["volume.stepatt"], ["--designer", "volume.STEPATT"],
        ["a.stepatt", "b.stepatt"], ["--designer=yes"], ["--", "-odd.stepatt"],
        ["report.txt"], ["-designer", "--help"], [".stepatt"], ["--designers"],
    ]
    return ["\0".join(arguments).encode() for arguments in lists]


def report_arguments_seeds_lists():
    return [
        [], ["100", "23", "2"], ["--help"], ["--version"], ["--e96", "--load", "47k", "100", "23", "2"],
        ["--taps", "0,1,2,4,6,10,20", "--json", "10"], ["--design", "volume.stepatt", "--csv"],
        ["--design", "volume.stepatt", "100"], ["--tolerance", "1", "--csv", "100", "23", "2"],
        ["--tolerance", "1", "--trials", "100", "--seed", "18446744073709551615", "10", "3", "6"],
        ["--tolerance", "50", "100", "23", "2"], ["--tolerance", "x", "100", "23", "2"],
        ["--trials", "1000", "100", "23", "2"], ["--tolerance", "1", "--seed", "-1", "1", "2", "3"],
        ["--tolerance", "1", "--points", "100", "23", "2"], ["--decimal-mark", ",", "100", "27", "1,5"],
        ["--", "-5", "5", "-2"], ["--series"], ["--bogus"], [""],
        ["--taps", "0;2;4", "10"], ["--taps", "0,,2", "10"], ["--taps", "0 1\t2", "10"],
        ["--load", "47 k\u03a9", "100", "23", "2"], ["--load", "1G", "100", "23", "2"],
        ["--load", "1m", "100", "23", "2"], ["--tolerance", "+1", "--trials", "+100", "1", "2", "3"],
        ["--tolerance", "1", "--measured", "batch.csv", "--channels", "4", "--csv", "10", "23", "2"],
        ["--design", "volume.stepatt", "--measured", "batch.csv"], ["--channels", "3"],
        ["--measured", "batch.csv", "--points", "100", "23", "2"],
        ["24", "2", "1", "--csv"], ["100", "--e96", "23", "-0.5", "--points"],
        ["100", "27", "--", "--csv"], ["--design", "volume.stepatt", "--csv", "--sheet"],
        ["--sheet", "--parts", "100", "23", "2"],
        ["--kind", "relay", "--impedance", "10k", "--sections", "4", "--step-db", "1e300"],
        ["--kind", "shunt", "--impedance", "10k", "10", "1e300"],
        ["--kind", "ladder", "--impedance", "10k", "--taps", "0,1e300"],
        ["--kind", "shunt", "--impedance", "10k", "--source", "1G", "5", "2"],
        ["--load", "1e-30", "--csv", "100", "23", "2"],
    ]


def report_arguments_seeds():
    """The report tool's argument lists, the arguments separated by zero bytes."""
    return ["\0".join(arguments).encode() for arguments in report_arguments_seeds_lists()]


def report_tool_seeds():
    """Whole runs of the report tool: every output, the tolerance, and the failures."""
    lists = report_arguments_seeds_lists() + [
        ["--tolerance", "1", "100", "0", "2"], ["--tolerance", "1", "--taps", "0", "100"],
        ["--tolerance", "1", "--load", "1M", "--json", "100", "1", "2"],
        ["--points", "100", "27", "2"], ["--csv", "100", "-1", "2"],
        ["--tolerance", "1", "--csv", "100", "5", "1e4000"], ["100", "27", "x"],
        ["--series", "E3", "--tolerance", "5", "--trials", "100", "--json", "1", "999", "20"],
        ["--series", "E\x1b]0;X\x07", "100", "27", "2"], ["100", "27", "\x1b[2J\u009b"],
        ["--design", "/dev/zero"], ["--design", "/dev/stdin", "--csv"],
        ["--bill", "--will-match", "--tolerance", "1", "100", "23", "2"],
        ["--bill", "--buy-per-part", "5", "--kind", "relay", "--impedance", "10k", "--sections",
         "3", "--step-db", "2"],
        ["--check-sheet", "--tolerance", "1", "100", "23", "2"],
        ["--check-sheet", "--json", "--kind", "shunt", "--impedance", "10k", "--mute", "5", "4"],
        ["--check-sheet", "--kind", "relay", "--impedance", "10k", "--sections", "4", "--step-db",
         "1", "--contact", "0.1"],
        ["--kind", "ladder", "--impedance", "10k", "--mute", "--spice", "1", "5", "2"],
        ["--kind", "relay", "--impedance", "10k", "--sections", "10", "--step-db", "20",
         "--spice", "1023"],
        ["--series", "E6", "--spice", "2", "100", "11", "1"],
        ["--two-part", "--series", "E12", "--parts", "100", "23", "2"],
        ["--two-part-above", "0.5", "--kind", "ladder", "--impedance", "10k", "--rounding", "pair",
         "--json", "23", "2"],
        ["--two-part", "--kind", "relay", "--impedance", "10k", "--sections", "4", "--step-db",
         "1", "--rounding", "search", "--spice", "5"],
        ["--two-part", "--tolerance", "5", "--kind", "shunt", "--impedance", "10k", "--csv", "11",
         "3"],
        ["--two-part-above", "11", "100", "23", "2"], ["--two-part", "--points", "100", "23", "2"],
        ["--kind", "relay", "--impedance", "10k", "--sections", "3", "--step-db", "2", "--contact",
         "0.1", "--contact-spread", "0.5", "--tolerance", "1", "--csv"],
        ["--coarse", "series", "--coarse-steps", "6", "--coarse-db", "6", "--coarse-total", "10",
         "--load", "47k", "10", "5", "1"],
        ["--coarse", "shunt", "--coarse-taps", "0,8,16", "--coarse-impedance", "4k7", "--kind",
         "ladder", "--impedance", "10k", "--load", "100k", "--tolerance", "1", "--trials", "100",
         "--csv", "4", "2"],
        ["--coarse", "ladder", "--coarse-steps", "3", "--coarse-db", "6", "--coarse-impedance",
         "47k", "--kind", "ladder", "--impedance", "10k", "--load", "47k", "5", "1"],
        ["--coarse", "shunt", "--coarse-steps", "2", "--coarse-db", "10", "--coarse-impedance",
         "1k", "--kind", "shunt", "--impedance", "10k", "--spice", "2,3", "4", "1"],
        ["--coarse", "series", "--coarse-steps", "3", "--coarse-db", "6", "--coarse-total", "1",
         "--parts", "--json", "10", "5", "1"],
        ["--kind", "ladder", "--impedance", "10k", "--load", "100k", "--balanced", "h",
         "--common-mode", "inf", "--tolerance", "1", "--csv", "5", "3"],
        ["--balanced", "legs", "--load", "47k", "--source", "600", "--common-mode", "30k",
         "--tolerance", "0.5", "--json", "10", "5", "2"],
    ]
    return ["\0".join(arguments).encode() for arguments in lists]


def measured_list_seeds():
    """Lists of measured parts, the decimal mark's index (as ALL_MARKS) first."""
    texts = [
        ("nominal,measured,label\n4k7,4712,bag 3\n4.7k,4.689k\n", "."),
        ("4,7k;4,712 k\u03a9;bag 1\n1M;1,002M\n", ","),
        ("Nominal\tMeasured\r\n 4k7 \t 4712 \u03a9 \t strip 2 \r\n", "."),
        ('4k7,4712,"bag 3, ""red"""\n', "."),
        ("\ufeffnominal,measured\n\n4k7,4712\n  \n1k,1001", "."),
        ("1k,1001\r2k,2002\r", "."),
        ("4\u066b7k\t4712\u066b5\n", "\u066b"),
        ("4k7,4712,\"bag", "."), ("4k7,4712\n4k7,", "."), ("4k7,4712,bag,3\n", "."),
        ("4k7,0\n", "."), ("4x7,4700\n", "."), ("", "."), ("nominal,measured\n", "."),
        ("4k7,1e5000\n", "."), ("4k7,4.7 k\n", "."), ("1M5,1.49M,\u00e9tiquette\n", "."),
        ("49R9,49R87,bag 1\n0R1,R1003\n4K7;4K71\n", "."),
    ]
    seeds = [bytes([ALL_MARKS.index(mark)]) + text.encode() for text, mark in texts]
    return seeds + [b"\x00PK\x03\x04\x14\x00\x00", b"\x00" + b"4k7,4712\n" * 40]


def meter_line_seeds():
    """Streams of a multimeter as sigrok-cli -O analog prints them, one reading a line."""
    ohm = "\u2126"
    streams = [
        f"P1: 4.702 k{ohm}\nP1: 4.702 k{ohm}\nP1: 4.703 k{ohm}\nP1: inf T{ohm}\n",
        f"P1: 470.1 {ohm}\r\nP1: 470.2 {ohm}\r\nP1: 470.1 {ohm}\r\nP1: 470.1 {ohm}\r\n",
        f"P1: 999.9 {ohm} AUTO\nP1: 1.000 k{ohm} AUTO\nP1: 1.000 k{ohm} AUTO\n",
        "A0: -10.0000 V DC\nA0: 10.0000 V DC\nP1: 0.512 V DIODE\n",
        f"P1: -0.02 {ohm}\nP1: 1.002 k{ohm} REL\nP1: nan {ohm}\nP1: 4,7 k{ohm}\n",
        f"FRAME-BEGIN\nP1: 1.00012 M{ohm} HOLD\nFRAME-END\nP1: 99.99 m\u00b5{ohm}\n",
        f"P1: 4.7 k\u03a9\nP1: 1{'0' * 190} {ohm}\n: 1 {ohm}\nP1:\n",
        # sigrok-cli's listings of drivers, of a driver's functions and of ports.
        "Supported hardware drivers:\n  agilent-dmm          Agilent U12xx series DMMs\n"
        "  demo                 Demo driver and pattern generator\n\n"
        "Supported input formats:\n  binary               Raw binary logic data\n",
        "Driver functions:\r\n    Multimeter\r\nScan options:\r\n    conn\r\n",
        "Available serial/HID/BT/BLE ports:\n  /dev/ttyS0\tttyS0\n  /dev/ttyUSB0\tFT232R USB UART",
    ]
    return [stream.encode() for stream in streams]


def pasted_text_seeds():
    texts = ["12\n", "12\r\n", "12\r", "12\r\n\n\r\n", "12", "\n", "", "1\n2", " 7\n",
             "\u066b5\n", "\u2028\n", "\n\n\nx"]
    return [text.encode() for text in texts] + [b"12\xff\n"]


if __name__ == "__main__":
    write("fuzz_parse_float", parse_seeds())
    write("fuzz_number_text", number_seeds())
    write("fuzz_recalculation", recalc_seeds())
    write("fuzz_design_file", design_seeds())
    write("fuzz_command_line", command_line_seeds())
    write("fuzz_pasted_text", pasted_text_seeds())
    write("fuzz_report_arguments", report_arguments_seeds())
    write("fuzz_report_tool", report_tool_seeds())
    write("fuzz_measured_list", measured_list_seeds())
    write("fuzz_meter_line", meter_line_seeds())
