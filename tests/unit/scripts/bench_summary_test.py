"""Tests of scripts/bench-summary (the table ./run.sh bench ends with) and of
the benchmark manifest the build writes for the runner.

Usage: bench_summary_test.py SOURCE_DIR BINARY_DIR
"""

import json
import os
import subprocess
import sys
import tempfile
import unittest

SOURCE_DIR = ""
BINARY_DIR = ""


def run_summary(pairs, programs):
    """Runs bench-summary over `programs` (name -> list of benchmark entries)
    with `pairs`; returns (status, stdout, stderr)."""
    with tempfile.TemporaryDirectory() as work:
        pairs_path = os.path.join(work, "pairs.json")
        with open(pairs_path, "w", encoding="utf-8") as f:
            json.dump({"pairs": pairs}, f)
        paths = []
        for name, entries in programs.items():
            path = os.path.join(work, name + ".json")
            with open(path, "w", encoding="utf-8") as f:
                json.dump({"context": {}, "benchmarks": entries}, f)
            paths.append(path)
        done = subprocess.run(
            [sys.executable,
             os.path.join(SOURCE_DIR, "scripts", "bench-summary"), pairs_path]
            + paths, capture_output=True, text=True, check=False)
        return done.returncode, done.stdout, done.stderr


def entry(name, real_time, unit="ns", **extra):
    result = {"name": name, "run_name": name, "run_type": "iteration",
              "real_time": real_time, "cpu_time": real_time,
              "time_unit": unit}
    result.update(extra)
    return result


def row_of(stdout, benchmark):
    """The cells of the row whose benchmark column is `benchmark`."""
    for line in stdout.splitlines():
        cells = line.split()
        if len(cells) > 1 and cells[1] == benchmark:
            return cells
    return None


def figure_lines(stdout):
    """The lines of the table of other figures (after the time table)."""
    parts = stdout.split("\n\n", 1)
    return parts[1].splitlines() if len(parts) > 1 else []


def figure_line_of(stdout, benchmark):
    for line in figure_lines(stdout):
        cells = line.split()
        if len(cells) > 1 and cells[1] == benchmark:
            return line
    return None


class BenchSummaryTest(unittest.TestCase):
    def test_memory_rates_and_ratios_are_shown_beside_the_baselines(self):
        status, out, _ = run_summary(
            [{"benchmark": "BM_Start", "baseline": "BM_BareStart"}],
            {"prog": [
                entry("BM_Start", 80, "ms", renderer_peak_kB=49152.0,
                      gpu_peak_MiB=11.5, events_per_s=1234.4,
                      p50_us=12.0, VmHWM_over_blank=1.25),
                entry("BM_BareStart", 60, "ms", peak_kB=20480.0,
                      bare_cpu_ms=41.25),
                entry("BM_Emit", 5, "us", items_per_second=250000.0),
                entry("BM_Plain", 7)]})
        self.assertEqual(status, 0)
        # The time table is as before.
        self.assertEqual(row_of(out, "BM_Start")[-1], "1.33")
        start = figure_line_of(out, "BM_Start")
        self.assertIsNotNone(start, out)
        self.assertIn("renderer_peak 48.0 MiB", start)
        self.assertIn("gpu_peak 11.5 MiB", start)
        self.assertIn("events 1,234/s", start)
        self.assertIn("VmHWM_over_blank 1.25", start)
        # Latency percentiles stay out of it; the baseline's own figures
        # are beside its benchmark's.
        self.assertNotIn("p50", start)
        self.assertIn("BM_BareStart", start)
        self.assertIn("peak 20.0 MiB", start)
        self.assertIn("bare_cpu 41.2 ms", start)
        self.assertIn("250,000 items/s", figure_line_of(out, "BM_Emit"))
        # A benchmark with no other figure has no row there.
        self.assertIsNone(figure_line_of(out, "BM_Plain"))

    def test_no_figure_table_without_figures(self):
        status, out, _ = run_summary([], {"prog": [entry("BM_A", 1)]})
        self.assertEqual(status, 0)
        self.assertEqual(figure_lines(out), [])

    def test_pairs_by_pattern_and_converts_units_for_the_ratio(self):
        status, out, _ = run_summary(
            [{"benchmark": "Runtime/(.+)", "baseline": "RawV8/\\1"}],
            {"prog": [entry("Runtime/V8IntCreate", 2, "us"),
                      entry("RawV8/V8IntCreate", 500, "ns")]})
        self.assertEqual(status, 0)
        row = row_of(out, "Runtime/V8IntCreate")
        self.assertIsNotNone(row, out)
        self.assertEqual(row[0], "prog")
        self.assertIn("RawV8/V8IntCreate", row)
        self.assertEqual(row[-1], "4.00")
        # The baseline is shown beside its benchmark, not as a row of its own.
        self.assertIsNone(row_of(out, "RawV8/V8IntCreate"))

    def test_timing_suffix_and_arguments_take_part_in_the_pairing(self):
        status, out, _ = run_summary(
            [{"benchmark": "BM_Emit/(.+)", "baseline": "BM_Plain/\\1"}],
            {"prog": [entry("BM_Plain/100/real_time", 10, "ms"),
                      entry("BM_Emit/100/real_time", 15, "ms")]})
        self.assertEqual(status, 0)
        row = row_of(out, "BM_Emit/100")
        self.assertIsNotNone(row, out)
        self.assertEqual(row[-1], "1.50")

    def test_run_settings_do_not_take_part_in_the_pairing(self):
        status, out, _ = run_summary(
            [{"benchmark": "BM_Table", "baseline": "BM_TableNode"}],
            {"prog": [entry("BM_Table/iterations:30", 24, "ms"),
                      entry("BM_TableNode/iterations:30/manual_time", 16,
                            "ms")]})
        self.assertEqual(status, 0)
        row = row_of(out, "BM_Table")
        self.assertIsNotNone(row, out)
        self.assertEqual(row[-1], "1.50")

    def test_baselines_pair_only_within_one_program(self):
        status, out, _ = run_summary(
            [{"benchmark": "BM_A", "baseline": "BM_Base"}],
            {"one": [entry("BM_A", 30)], "two": [entry("BM_Base", 10)]})
        self.assertEqual(status, 0)
        row = row_of(out, "BM_A")
        self.assertEqual(row[-1], "-")

    def test_unpaired_and_skipped_benchmarks_have_no_ratio(self):
        status, out, _ = run_summary(
            [{"benchmark": "BM_A", "baseline": "BM_Base"}],
            {"prog": [entry("BM_Alone", 7),
                      entry("BM_A", 0, error_occurred=True,
                            error_message="no renderer"),
                      entry("BM_Base", 10)]})
        self.assertEqual(status, 0)
        alone = row_of(out, "BM_Alone")
        self.assertEqual(alone[2:4], ["7.0", "ns"])
        self.assertEqual(alone[-3:], ["-", "-", "-"])
        skipped = row_of(out, "BM_A")
        self.assertIn("skipped", skipped)
        self.assertEqual(skipped[-1], "-")

    def test_median_of_repetitions_stands_for_the_benchmark(self):
        runs = [entry("BM_A", t) for t in (50, 20, 30)]
        median = entry("BM_A_median", 30, run_name="BM_A",
                       run_type="aggregate", aggregate_name="median")
        status, out, _ = run_summary(
            [{"benchmark": "BM_A", "baseline": "BM_Base"}],
            {"prog": runs + [median, entry("BM_Base", 10)]})
        self.assertEqual(status, 0)
        self.assertEqual(row_of(out, "BM_A")[-1], "3.00")

    def test_unreadable_result_fails_but_the_others_are_shown(self):
        with tempfile.TemporaryDirectory() as work:
            pairs = os.path.join(work, "pairs.json")
            with open(pairs, "w", encoding="utf-8") as f:
                json.dump({"pairs": []}, f)
            good = os.path.join(work, "good.json")
            with open(good, "w", encoding="utf-8") as f:
                json.dump({"benchmarks": [entry("BM_A", 1)]}, f)
            bad = os.path.join(work, "bad.json")
            with open(bad, "w", encoding="utf-8") as f:
                f.write("{not json")
            done = subprocess.run(
                [sys.executable,
                 os.path.join(SOURCE_DIR, "scripts", "bench-summary"), pairs,
                 bad, good], capture_output=True, text=True, check=False)
        self.assertEqual(done.returncode, 1)
        self.assertIn("bad.json", done.stderr)
        self.assertIsNotNone(row_of(done.stdout, "BM_A"))

    def test_project_pairs_file_is_well_formed(self):
        path = os.path.join(SOURCE_DIR, "bench", "baselines.json")
        with open(path, encoding="utf-8") as f:
            pairs = json.load(f)["pairs"]
        self.assertGreater(len(pairs), 0)
        for pair in pairs:
            self.assertIn("benchmark", pair)
            self.assertIn("baseline", pair)


class BenchmarkManifestTest(unittest.TestCase):
    def manifest(self):
        path = os.path.join(BINARY_DIR, "bench", "benchmarks.txt")
        if not os.path.exists(path):
            self.skipTest("this build has no benchmarks")
        with open(path, encoding="utf-8") as f:
            return [line for line in f.read().splitlines() if line]

    def test_lists_only_benchmark_programs(self):
        programs = self.manifest()
        self.assertGreater(len(programs), 0)
        names = {os.path.basename(p) for p in programs}
        self.assertIn("perf_v8_bench", names)
        # Helper programs and CMake's folders are not benchmarks.
        self.assertNotIn("v8_bare_context", names)
        self.assertNotIn("CMakeFiles", names)
        for program in programs:
            self.assertTrue(os.path.isabs(program), program)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    SOURCE_DIR, BINARY_DIR = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1])
