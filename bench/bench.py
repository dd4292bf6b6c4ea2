"""Lunmark's benchmarks, run by bench/run.sh: figures only, nothing is asserted
about time or memory. A run that does not do its batch file's work stops the
benchmark, since its figures would mean nothing.

Memory: the peak resident set of the real lunmark.exe under Wine, as the
kernel's high-water mark of the Wine process (see measure.cpp), on an empty
batch file, on 1,000,000 short lines and on single lines of 50 MiB: two with a
verb that does nothing, a DEL line and a REN line. Then the longest single
line that the program takes, of a verb that does nothing and of a DEL line,
on a ladder of lengths. All of it for the 64-bit program and, where the
machine runs it, for the shipped 32-bit one. Then path_calls.exe shows what a
50 MiB path would cost in each call, had the program not refused it.

Time: the real program on batch files of 100,000 lines, one over a tree of
real files and one of cheap lines, and on 10,000 REN lines that each replace
an existing file, against minimal_loop.exe, which makes the same Win32 calls
for the same lines on an identical tree. Each program is timed from the start
of its Wine process to its end, the two alternately, and on an empty batch
file for the fixed cost of a run.

Starts: lunmark.exe with no arguments (one message box, exit code 1) started
many times, 8 at a time, through wine.sh with address randomization off and
with it turned on again, the two alternately; it counts the starts that Wine
itself failed, by kind.

Wine's desktop process is held up for the whole benchmark (keep_desktop.cpp)
and one run is made first and not counted, so that no run pays a start-up
that the others do not. run.sh runs all of it but the starts case on one
processor (see there).
"""
import argparse
import concurrent.futures
import os
import re
import shutil
import statistics
import subprocess
import sys
import time

WINE64 = "/usr/lib/wine/wine64"
WINE32 = "/usr/lib/wine/wine"
WINE_SH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "tools",
                       "wine.sh")
MIB = 1024 * 1024
LONG_LINE_BYTES = 50 * MIB


def windows_path(path):
    """The Windows spelling of a Unix path: Wine maps / to drive Z:."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def median(values):
    return statistics.median(values)


class Runner:
    """Starts Windows programs under Wine through the measure helper."""

    def __init__(self, measure, wine, prefix, log_path):
        self.measure, self.wine, self.prefix = measure, wine, prefix
        self.env = dict(os.environ, WINEDEBUG="-all")
        self.log = open(log_path, "ab")

    def run(self, program, args, cwd):
        """(peak KiB, wall seconds, processor seconds, exit code) of one run."""
        result = subprocess.run([self.measure, *self.command(program, *args)], cwd=cwd,
                                env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=self.log, check=True)
        peak, wall, processor, code = result.stdout.split()
        return int(peak), float(wall), float(processor), int(code)

    def command(self, program, *args):
        """A program run as the tests run it: through wine.sh, which sets up
        Wine's environment and its fixed address layout."""
        return wine_sh("run", self.wine, self.prefix, program, *args)


def wine_sh(*args):
    return ["sh", WINE_SH, *args]


class Updater:
    """An application folder with the stand-in updater that lunmark waits for
    and starts again; each restart leaves a record that is cleared here."""

    def __init__(self, folder, fake_updater):
        os.makedirs(folder, exist_ok=True)
        self.exe = os.path.join(folder, "tvk.exe")
        shutil.copy(fake_updater, self.exe)
        self.record = self.exe + ".record"
        self.clear()

    def clear(self):
        if os.path.exists(self.record):
            os.remove(self.record)

    def wait_for_restart(self, timeout=30):
        deadline = time.monotonic() + timeout
        while not os.path.exists(self.record):
            if time.monotonic() > deadline:
                sys.exit("lunmark did not start the updater again")
            time.sleep(0.02)
        # Lets the updater's Wine process end before the next measured run.
        time.sleep(0.2)
        self.clear()


def run_lunmark(runner, lunmark, updater, batch, cwd):
    """(peak KiB, wall seconds, processor seconds) of one run of lunmark."""
    peak, wall, processor, code = runner.run(
        lunmark, [windows_path(updater.exe), "C:\\bench\\tvk.susp", windows_path(batch)], cwd)
    if code != 0:
        sys.exit("lunmark ended with exit code %d on %s" % (code, batch))
    if os.path.exists(batch):
        sys.exit("lunmark left its batch file %s" % batch)
    updater.wait_for_restart()
    return peak, wall, processor


def warm_up(runner, lunmark, fake_updater, work):
    """A run that counts for nothing: it finds the desktop process up and
    leaves Wine's and the system's caches as every later run finds them."""
    folder = os.path.join(work, "warm-up")
    updater = Updater(os.path.join(folder, "app"), fake_updater)
    batch = os.path.join(folder, "batch.txt")
    open(batch, "wb").close()
    run_lunmark(runner, lunmark, updater, batch, folder)


# ---------------------------------------------------------------- memory

def write_memory_batches(folder):
    """The batch files of the memory runs, by name: (path, what it holds)."""
    os.makedirs(folder, exist_ok=True)
    batches = {}

    path = os.path.join(folder, "empty.txt")
    open(path, "wb").close()
    batches["empty"] = (path, "an empty batch file")

    # Each line does real work, cheaply: the existence test opens a file that
    # is not there, so nothing is deleted and every line costs the same.
    path = os.path.join(folder, "short.txt")
    with open(path, "wb") as f:
        for start in range(0, 1000000, 100000):
            f.write(b"".join(b"DEL|missing-file-%d\r\n" % n
                             for n in range(start, start + 100000)))
    batches["short"] = (path, "1,000,000 lines DEL|missing-file-N")

    # One long field after a verb that does nothing: the line, the string
    # stream's copy of it and the field are what must be held.
    path = os.path.join(folder, "long.txt")
    with open(path, "wb") as f:
        f.write(b"NOOP|" + b"x" * (LONG_LINE_BYTES - len(b"NOOP|")) + b"\r\n")
    batches["long"] = (path, "one 50 MiB line NOOP|xxx...")

    # The same length in fields of one byte each: every field is a string of
    # its own in the field list.
    path = os.path.join(folder, "dense.txt")
    with open(path, "wb") as f:
        f.write(b"NOOP" + b"|a" * ((LONG_LINE_BYTES - len(b"NOOP")) // 2) + b"\r\n")
    batches["dense"] = (path, "one 50 MiB line NOOP|a|a|a...")

    # Real verbs on paths far longer than any file function takes: the lines
    # make no call and copy nothing more than a line that does nothing. The
    # paths name nothing all the same (see absent_name).
    path = os.path.join(folder, "del.txt")
    with open(path, "wb") as f:
        f.write(b"DEL|" + absent_name(b"absent-", LONG_LINE_BYTES) + b"\r\n")
    batches["del"] = (path, "one line DEL|<50 MiB path>")
    path = os.path.join(folder, "ren.txt")
    with open(path, "wb") as f:
        f.write(b"REN|" + absent_name(b"absent-source-", LONG_LINE_BYTES // 2) + b"|"
                + absent_name(b"absent-target-", LONG_LINE_BYTES // 2) + b"\r\n")
    batches["ren"] = (path, "one line REN|<25 MiB path>|<25 MiB path>")
    return batches


def absent_name(stem, length):
    """A relative file name of `length` bytes that names nothing in the folder
    of the memory runs.

    Each name is one component, far longer than any file name can be, and no
    start of it names a file either: Wine's ANSI file calls see a path of
    more than 65535 bytes as its first (length mod 65536) bytes. The lengths
    used here are multiples of 65536, which those calls see as empty."""
    assert length % 65536 == 0
    return stem + b"x" * (length - len(stem))


def bench_memory(runner, label, lunmark, fake_updater, work, repeats, cases):
    folder = os.path.join(work, "memory")
    shutil.rmtree(folder, ignore_errors=True)
    # The empty run is what the others are measured against.
    templates = {name: batch for name, batch
                 in write_memory_batches(os.path.join(folder, "templates")).items()
                 if name == "empty" or name in cases}
    updater = Updater(os.path.join(folder, "app"), fake_updater)
    batch = os.path.join(folder, "batch.txt")
    peaks = {name: [] for name in templates}
    for _ in range(repeats):
        for name, (template, _) in templates.items():
            shutil.copyfile(template, batch)
            before = read_tree(folder)
            peak, _, _ = run_lunmark(runner, lunmark, updater, batch, folder)
            del before[batch]
            if read_tree(folder) != before:
                sys.exit("lunmark changed the files of the memory runs on %s" % template)
            peaks[name].append(peak)

    empty = median(peaks["empty"])
    print("Peak memory of the %s under Wine (peak resident set, median of %d runs)"
          % (label, repeats))
    for name, (_, what) in templates.items():
        print("  %-41s %9.1f MiB   runs: %s KiB" % (
            what, median(peaks[name]) / 1024, ", ".join(str(p) for p in peaks[name])))
    if "short" in peaks:
        growth = median(peaks["short"]) - empty
        print("  short lines: growth over the empty run  %+.0f KiB   (goal: at most 1024 KiB)"
              % growth)
    notes = {"long": "goal: at most 4",
             "dense": "every field a string of its own in the field list",
             "del": "a path too long for the file functions: no call, no copy",
             "ren": "paths too long for the file functions: no call, no copy"}
    for name in [name for name in ("long", "dense", "del", "ren") if name in peaks]:
        multiple = (median(peaks[name]) - empty) * 1024 / LONG_LINE_BYTES
        print("  %-5s line: (peak - empty) / 50 MiB  %.2f       (%s)" % (name, multiple, notes[name]))
    print()
    shutil.rmtree(folder)


# Line lengths in MiB, tried in turn until one fails.
LIMIT_LADDER = [128, 192, 256, 320, 384, 512, 768, 1024]


def bench_limits(runner, label, lunmark, fake_updater, work):
    """The longest single line that a program takes, of a verb that does
    nothing and of a DEL line whose path is as long as the line: each line
    length of the ladder in turn, until a run reports the batch file as not
    read (exit code 1, the batch file kept, the updater started again)."""
    folder = os.path.join(work, "limits")
    shutil.rmtree(folder, ignore_errors=True)
    updater = Updater(os.path.join(folder, "app"), fake_updater)
    batch = os.path.join(folder, "batch.txt")
    print("The longest line that the %s takes under Wine (one run a length)" % label)
    for head, what in ((b"NOOP|", "NOOP|xxx..."), (b"DEL|", "DEL|<path>")):
        passed, failed = None, None
        for mib in LIMIT_LADDER:
            with open(batch, "wb") as f:
                f.write(head)
                left = mib * MIB - len(head)
                while left > 0:
                    chunk = min(left, 16 * MIB)
                    f.write(b"p" * chunk)
                    left -= chunk
                f.write(b"\r\n")
            peak, _, _, code = runner.run(
                lunmark, [windows_path(updater.exe), "C:\\bench\\tvk.susp", windows_path(batch)],
                folder)
            updater.wait_for_restart()
            if code == 0 and not os.path.exists(batch):
                passed = (mib, peak)
                continue
            if code != 1 or not os.path.exists(batch):
                sys.exit("lunmark ended with exit code %d on a line of %d MiB" % (code, mib))
            failed = (mib, peak)
            break
        shown = "passed up to %d MiB (peak %.0f MiB)" % (passed[0], passed[1] / 1024) if passed \
            else "passed none"
        if failed:
            shown += "; %d MiB: read error, exit code 1, batch file kept, updater started again" \
                     " (peak %.0f MiB)" % (failed[0], failed[1] / 1024)
        else:
            shown += ", the longest tried"
        print("  %-13s %s" % (what, shown))
    print()
    shutil.rmtree(folder)


PATH_CALLS = [
    ("ifstream", "a std::ifstream opened on it (msvcrt's fopen)"),
    ("widen", "msvcrt's first step: MultiByteToWideChar to a buffer"),
    ("ntpath", "that, then ntdll's RtlDosPathNameToNtPathName_U"),
    ("createfilea", "CreateFileA"),
    ("deletefilea", "DeleteFileA"),
    ("movefilea", "MoveFileA"),
]


def bench_path_calls(runner, path_calls, work, repeats):
    """What each call takes for a long path on its own, over a program that
    only holds the path (see path_calls.cpp)."""
    folder = os.path.join(work, "path-calls")
    os.makedirs(folder, exist_ok=True)
    calls = [("none", "")] + PATH_CALLS
    peaks = {call: [] for call, _ in calls}
    for _ in range(repeats):
        for call, _ in calls:
            before = read_tree(folder)
            peak, _, _, code = runner.run(path_calls, [call, str(LONG_LINE_BYTES)], folder)
            if code != 0:
                sys.exit("path_calls %s ended with exit code %d" % (call, code))
            if read_tree(folder) != before:
                sys.exit("path_calls %s changed the files of the memory runs" % call)
            peaks[call].append(peak)
    shutil.rmtree(folder)
    alone = median(peaks["none"])
    print("A 50 MiB path handed to one call under Wine: the peak of a program that makes"
          " the call, less the peak of one that only holds the path, / 50 MiB"
          " (median of %d runs; that program: %.1f MiB)" % (repeats, alone / 1024))
    for call, what in PATH_CALLS:
        multiple = (median(peaks[call]) - alone) * 1024 / LONG_LINE_BYTES
        if abs(multiple) < 0.005:
            multiple = 0.0  # a few KiB of noise either way
        print("  %-54s %5.2f   runs: %s KiB" % (
            what, multiple, ", ".join(str(p) for p in peaks[call])))
    print()


# ---------------------------------------------------------------- time

FOLDERS = 1000
LINES_PER_FOLDER = 100


class Scenario:
    """A timed batch file: its name for --only, its lines, the folders and
    files of the tree they work on, and the tree they must leave behind (final
    path -> the path it had before)."""

    def __init__(self, name, title, lines, folders, files, after):
        self.name, self.title = name, title
        self.lines, self.folders, self.files, self.after = lines, folders, files, after


def folders(tree, count=FOLDERS):
    return [os.path.join(tree, "d%03d" % d) for d in range(count)]


def real_work(tree):
    lines, files = [], []
    for folder in folders(tree):
        for g in range(LINES_PER_FOLDER // 5):
            def name(stem):
                return os.path.join(folder, "%s%02d" % (stem, g))
            # A replacement: the target exists and is another file.
            files += [name("a") + ".new", name("a")]
            lines.append("REN|%s|%s" % (windows_path(name("a") + ".new"), windows_path(name("a"))))
            # A new file: the target does not exist yet.
            files.append(name("b") + ".new")
            lines.append("REN|%s|%s" % (windows_path(name("b") + ".new"), windows_path(name("b"))))
            # A deletion of a file that exists, and of one that does not.
            files.append(name("c"))
            lines.append("DEL|%s" % windows_path(name("c")))
            lines.append("DEL|%s" % windows_path(name("m")))
            # A line that does nothing.
            lines.append("NOOP|%s" % windows_path(name("n")))
    after = {path[:-len(".new")]: path for path in files if path.endswith(".new")}
    return Scenario("real-work", "%d lines over %d real files in %d folders, a fifth each: REN over an"
                    " existing file, REN to a new name, DEL of a file, DEL of a missing file,"
                    " a line that does nothing" % (len(lines), len(files), FOLDERS),
                    lines, folders(tree), files, after)


def cheap_lines(tree):
    """The cheapest lines there are, where lunmark's own work shows most."""
    lines = []
    for folder in folders(tree):
        for g in range(LINES_PER_FOLDER // 2):
            lines.append("DEL|%s" % windows_path(os.path.join(folder, "m%02d" % g)))
            lines.append("NOOP|%s" % windows_path(os.path.join(folder, "n%02d" % g)))
    return Scenario("cheap", "%d cheap lines: half DEL of a missing file, half lines that do nothing"
                    % len(lines), lines, folders(tree), [], {})


REPLACE_FOLDERS = 20
REPLACEMENTS_PER_FOLDER = 500


def replacements(tree):
    """REN lines that each replace an existing file with another, in large
    folders: the case that a single replacing move makes cheaper."""
    lines, files, after = [], [], {}
    for folder in folders(tree, REPLACE_FOLDERS):
        for n in range(REPLACEMENTS_PER_FOLDER):
            target = os.path.join(folder, "f%03d" % n)
            source = target + ".new"
            files += [source, target]
            lines.append("REN|%s|%s" % (windows_path(source), windows_path(target)))
            after[target] = source
    return Scenario("replace", "%d REN lines, each over an existing file, %d a folder in %d"
                    " folders" % (len(lines), REPLACEMENTS_PER_FOLDER, REPLACE_FOLDERS),
                    lines, folders(tree, REPLACE_FOLDERS), files, after)


def make_tree(tree, scenario):
    """Creates the scenario's folders and its files, empty, and returns the
    files' inode numbers by path.

    Empty files: on a file system mounted with discard, freeing a file's data
    blocks costs more than all the rest of a deletion, and would bury the
    cost of the calls under the disk's."""
    shutil.rmtree(tree, ignore_errors=True)
    for folder in scenario.folders:
        os.makedirs(folder)
    for path in scenario.files:
        open(path, "wb").close()
    # Writes the tree out now, so that flushing it costs neither program.
    os.sync()
    return {path: os.stat(path).st_ino for path in scenario.files}


def read_tree(tree):
    """Inode numbers of the files below a folder, by path."""
    files = {}
    for folder, _, names in os.walk(tree):
        for name in names:
            path = os.path.join(folder, name)
            files[path] = os.stat(path).st_ino
    return files


def write_batch(path, lines):
    with open(path, "wb") as f:
        f.write("".join(line + "\r\n" for line in lines).encode("latin-1"))


def bench_time(runner, lunmark, minimal_loop, fake_updater, work, repeats, cases):
    folder = os.path.join(work, "time")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    tree = os.path.join(folder, "tree")
    scenarios = [s for s in (real_work(tree), cheap_lines(tree), replacements(tree))
                 if s.name in cases]
    templates = [os.path.join(folder, "lines%d.txt" % i) for i in range(len(scenarios))]
    for template, scenario in zip(templates, scenarios):
        write_batch(template, scenario.lines)
    empty = os.path.join(folder, "empty.txt")
    write_batch(empty, [])
    updater = Updater(os.path.join(folder, "app"), fake_updater)
    batch = os.path.join(folder, "batch.txt")

    # Each run gives (wall seconds, processor seconds).
    def lunmark_run():
        return run_lunmark(runner, lunmark, updater, batch, folder)[1:]

    def minimal_run():
        _, wall, processor, code = runner.run(minimal_loop, [windows_path(batch)], folder)
        if code != 0 or os.path.exists(batch):
            sys.exit("minimal_loop failed on %s (exit code %d)" % (batch, code))
        return wall, processor

    programs = [("lunmark", lunmark_run), ("minimal loop", minimal_run)]
    times = {}
    for repeat in range(repeats):
        # Each program goes first every other time, so that a drift of the
        # machine's speed over the runs weighs on both alike.
        order = programs if repeat % 2 == 0 else programs[::-1]
        for program, run in order:
            shutil.copyfile(empty, batch)
            times.setdefault((program, "empty"), []).append(run())
        for index, (template, scenario) in enumerate(zip(templates, scenarios)):
            for program, run in order:
                inodes = make_tree(tree, scenario)
                shutil.copyfile(template, batch)
                times.setdefault((program, index), []).append(run())
                # Each file must have ended where the batch file sends it.
                expected = {path: inodes[old] for path, old in scenario.after.items()}
                if read_tree(tree) != expected:
                    sys.exit("%s did not leave the expected tree" % program)

    wall = {key: median(t[0] for t in runs) for key, runs in times.items()}
    processor = {key: median(t[1] for t in runs) for key, runs in times.items()}

    def show(program, key, label):
        print("  %-12s %-5s wall %7.3f s, processor %7.3f s   (medians; wall times: %s)" % (
            program, label, wall[(program, key)], processor[(program, key)],
            ", ".join("%.3f" % t[0] for t in times[(program, key)])))

    def per_line(figures, program, index, count):
        """Microseconds per line, the run on the empty batch file subtracted."""
        return (figures[(program, index)] - figures[(program, "empty")]) / count * 1e6

    print("Batch phase under Wine: lunmark.exe against minimal_loop.exe, which makes the same"
          " calls; %d runs each, alternately; wall and processor time of the whole Wine"
          " process (processor time: the program's side of the calls, not the Wine"
          " server's)" % repeats)
    print("  on an empty batch file (the fixed cost; lunmark: Wine's start, the wait's 500 ms"
          " pause, the updater's restart; minimal loop: Wine's start)")
    for program, _ in programs:
        show(program, "empty", "empty")
    for index, scenario in enumerate(scenarios):
        count = len(scenario.lines)
        print("  on %s" % scenario.title)
        for program, _ in programs:
            show(program, index, "lines")
        lunmark_wall, minimal_wall = (per_line(wall, p, index, count) for p, _ in programs)
        print("    wall time per line, empty run subtracted: lunmark %.2f us, minimal loop"
              " %.2f us, ratio %.3f (goal: at most 1.2)"
              % (lunmark_wall, minimal_wall, lunmark_wall / minimal_wall))
        lunmark_cpu, minimal_cpu = (per_line(processor, p, index, count) for p, _ in programs)
        print("    processor time per line, empty run subtracted: lunmark %.2f us, minimal loop"
              " %.2f us, ratio %.3f" % (lunmark_cpu, minimal_cpu, lunmark_cpu / minimal_cpu))
        print("    wall time of whole runs, start-up and pause included: ratio %.3f"
              % (wall[("lunmark", index)] / wall[("minimal loop", index)]))
    print()
    shutil.rmtree(folder)


# ---------------------------------------------------------------- starts

START_TIMEOUT = 120
# Lines of a start's standard error that every sound start prints too: the
# relay trace, and the box that finds no display.
_SOUND_LINE = re.compile(r"^[0-9a-f]+:(Call |Ret  |trace:relay:|err:winediag:nodrv_CreateWindow)")
_ADDRESS = re.compile(r"\b[0-9A-Fa-f]{6,}\b")
_THREAD = re.compile(r"^[0-9a-f]{4}:")


def start_failure(command, env):
    """None when lunmark.exe with no arguments ran as it should (its one box,
    exit code 1); otherwise what happened instead."""
    try:
        result = subprocess.run(command, env=env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                timeout=START_TIMEOUT)
    except subprocess.TimeoutExpired:
        return "not ended after %d s, killed" % START_TIMEOUT, ""
    trace = result.stderr.decode("latin-1")
    boxed = "Call user32.MessageBoxA(" in trace
    if result.returncode == 1 and boxed and "Unhandled" not in trace:
        return None
    said = [line for line in trace.splitlines() if not _SOUND_LINE.match(line)]
    first = said[0] if said else ""
    # Thread ids and addresses differ from start to start; the kind is the same.
    text = _ADDRESS.sub("…", _THREAD.sub("", first)) or "nothing said"
    kind = "exit code %d, %s the box: %s" % (result.returncode, "after" if boxed else "before",
                                            text)
    return kind, first


def bench_starts(wine, prefix, label, lunmark, count, processors):
    """Unlike the rest of the benchmark, on every processor (`processors`, for
    taskset) and in a prefix of its own: it counts failures, it times nothing."""
    print("Starts of the %s with no arguments, %d each way, 8 at a time, alternately"
          % (label, count))
    free = ["taskset", "-c", processors]
    subprocess.run(free + wine_sh("start", wine, prefix), check=True)
    try:
        failures = count_start_failures(wine, prefix, lunmark, count, free)
    finally:
        subprocess.run(wine_sh("stop", wine, prefix), check=True)
    for title, found in failures:
        print("  %s: %d of %d failed on their own" % (
            title, sum(n for n, _ in found.values()), count))
        for kind, (n, example) in sorted(found.items()):
            print("    %d: %s" % (n, kind))
            print("       e.g. %s" % example)
    print()


def count_start_failures(wine, prefix, lunmark, count, free):
    # Both ways start through wine.sh, so that they differ in the address
    # layout alone: the second puts setarch without -R before the loader,
    # which turns randomization on again.
    env = dict(os.environ, WINEDEBUG="+relay")
    ways = [("address randomization off (wine.sh, as the tests start Wine)",
             free + wine_sh("run", wine, prefix, lunmark)),
            ("address randomization on (wine.sh, then setarch without -R)",
             free + wine_sh("run", "setarch", prefix, os.uname().machine, wine, lunmark))]
    failures = [{} for _ in ways]
    with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
        starts = [(way, pool.submit(start_failure, ways[way][1], env))
                  for _ in range(count) for way in range(len(ways))]
        for done, (way, start) in enumerate(starts, 1):
            failure = start.result()
            if failure:
                kind, example = failure
                failures[way].setdefault(kind, [0, example])[0] += 1
            if done % (len(starts) // 10 or 1) == 0:
                print("  %d of %d started; failed on their own: %d with it off, %d with it on"
                      % (done, len(starts), *(sum(n for n, _ in f.values()) for f in failures)),
                      flush=True)
    return [(title, found) for (title, _), found in zip(ways, failures)]


# ---------------------------------------------------------------- the run

# The benchmark's parts and their cases, in the order they run, by the names
# that --only takes.
PARTS = {
    "memory": ["empty", "short", "long", "dense", "del", "ren", "limits", "path-calls"],
    "time": ["real-work", "cheap", "replace"],
    "starts": ["starts"],
}


def describe_parts():
    return "; ".join("%s: %s" % (part, ", ".join(cases)) for part, cases in PARTS.items())


def chosen_cases(parser, only):
    """The cases to run, by part, from the names given to --only (all when
    none were given): a part's name stands for all of its cases."""
    if not only:
        return dict(PARTS)
    names = {name.strip() for names in only for name in names.split(",") if name.strip()}
    known = set(PARTS) | {case for cases in PARTS.values() for case in cases}
    unknown = names - known
    if unknown:
        parser.error("--only: no part or case named %s; the parts and their cases: %s" % (
            ", ".join(sorted(unknown)), describe_parts()))
    return {part: [case for case in cases if part in names or case in names]
            for part, cases in PARTS.items()}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--win64", required=True, help="the win64 build folder")
    parser.add_argument("--win32", help="the win32 build folder, where this machine runs it:"
                        " the memory cases run on that program too")
    parser.add_argument("--bench", required=True, help="the benchmark's own build folder")
    parser.add_argument("--memory-runs", type=int, default=3)
    parser.add_argument("--time-runs", type=int, default=5)
    parser.add_argument("--starts", type=int, default=10000,
                        help="starts of each program each way in the starts case")
    parser.add_argument("--processors", required=True,
                        help="the processors that the starts case runs on, for taskset -c")
    parser.add_argument("--only", action="append", metavar="NAME[,NAME...]",
                        help="run only these parts or cases: %s" % describe_parts())
    args = parser.parse_args()
    cases = chosen_cases(parser, args.only)
    # The programs run in folders of their own: every path is made absolute.
    args.win64, args.bench = os.path.abspath(args.win64), os.path.abspath(args.bench)

    lunmark = os.path.join(args.win64, "lunmark.exe")
    fake_updater = os.path.join(args.win64, "tests", "tools", "fake_updater.exe")
    minimal_loop = os.path.join(args.bench, "minimal_loop.exe")
    path_calls = os.path.join(args.bench, "path_calls.exe")
    work = os.path.join(args.bench, "work")
    os.makedirs(work, exist_ok=True)
    measure = os.path.join(args.bench, "measure")
    runner = Runner(measure, WINE64, os.path.join(args.bench, "wineprefix"),
                    os.path.join(work, "wine.log"))
    # Each program with its own stand-in updater, and the 32-bit one under the
    # 32-bit loader in a prefix of its own.
    programs = [("64-bit program", runner, lunmark, fake_updater)]
    if args.win32:
        args.win32 = os.path.abspath(args.win32)
        programs.append(("shipped 32-bit program",
                         Runner(measure, WINE32, os.path.join(args.bench, "wineprefix32"),
                                os.path.join(work, "wine32.log")),
                         os.path.join(args.win32, "lunmark.exe"),
                         os.path.join(args.win32, "tests", "tools", "fake_updater.exe")))
    # Holds Wine's desktop process for the whole benchmark (see keep_desktop.cpp);
    # it ends when its input is closed.
    desktop = subprocess.Popen(runner.command(os.path.join(args.bench, "keep_desktop.exe")),
                               env=runner.env, stdin=subprocess.PIPE,
                               stdout=subprocess.DEVNULL, stderr=runner.log)
    try:
        for label, program_runner, program, program_updater in programs:
            warm_up(program_runner, program, program_updater, work)
            if set(cases["memory"]) - {"limits", "path-calls"}:
                bench_memory(program_runner, label, program, program_updater, work,
                             args.memory_runs, cases["memory"])
            if "limits" in cases["memory"]:
                bench_limits(program_runner, label, program, program_updater, work)
        if "path-calls" in cases["memory"]:
            bench_path_calls(runner, path_calls, work, args.memory_runs)
        if cases["time"]:
            bench_time(runner, lunmark, minimal_loop, fake_updater, work, args.time_runs,
                       cases["time"])
        if cases["starts"]:
            for label, program_runner, program, _ in programs:
                bench_starts(program_runner.wine, program_runner.prefix + "-starts", label,
                             program, args.starts, args.processors)
    finally:
        desktop.stdin.close()
        desktop.wait()


if __name__ == "__main__":
    main()
