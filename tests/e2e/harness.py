"""Runs the real lunmark.exe under Wine in a fresh folder of real files.

Each case gets its own folder, a stand-in updater that records how it was
started again, and Wine's trace of the program's own Win32 calls (message
boxes, pauses, renames, the restart), read from the program's standard error.
"""
import os
import re
import shutil
import subprocess
import time
import unittest

BUILD_DIR = os.environ["LUNMARK_BUILD_DIR"]
PREFIX = os.path.join(BUILD_DIR, "wineprefix")
# The loader of the build's bitness, by its path: /usr/lib/wine/wine64 or /usr/lib/wine/wine.
WINE = os.environ["LUNMARK_WINE_LOADER"]
# 32 or 64: the bitness of the program and the stand-ins under test.
BITS = int(os.environ["LUNMARK_BITS"])
LUNMARK = os.path.join(BUILD_DIR, "lunmark.exe")
FAKE_UPDATER = os.path.join(BUILD_DIR, "tests", "tools", "fake_updater.exe")
HOLDER = os.path.join(BUILD_DIR, "tests", "tools", "holder.exe")
PLAIN_START = os.path.join(BUILD_DIR, "tests", "tools", "plain_start.exe")
WORK_DIR = os.path.join(BUILD_DIR, "e2e-work")
WINE_SH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools", "wine.sh")

CAPTION = "lunmark"
MB_OK_ICONERROR = 0x10
TOO_FEW = "This application has to be launched from Tarvek!"


def wine_command(program, *args):
    """A Windows program run in the build's prefix. Every Wine start of the tests
    goes through wine.sh, the one place that decides how Wine runs: its prefix
    and server, no display, a fixed address layout."""
    return ["sh", WINE_SH, "run", WINE, PREFIX, program, *args]


def wine_env(trace):
    return dict(os.environ, WINEDEBUG="+relay" if trace else "-all")


def windows_path(path):
    """The Windows spelling of a Unix path: Wine maps / to drive Z:."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


_CALL = re.compile(r"^([0-9a-f]+):Call (\w+)\.(\w+)\((.*)\) ret=[0-9a-f]+$")
_RET = re.compile(r"^([0-9a-f]+):Ret  (\w+)\.(\w+)\(\) retval=([0-9a-f]+) ret=[0-9a-f]+$")
_ARG = re.compile(r'[0-9a-f]+ L?"((?:[^"\\]|\\.)*)"|([0-9a-f]+)')
_ESCAPES = {"n": "\n", "r": "\r", "t": "\t", "\\": "\\", '"': '"'}


def _unescape(text):
    def one(match):
        code = match.group(1)
        if code in _ESCAPES:
            return _ESCAPES[code]
        return chr(int(code[1:], 16))
    return re.sub(r"\\(x[0-9a-f]{2}|.)", one, text)


def _arguments(text):
    """The arguments of one traced call: texts as str, numbers as int (32 bits)."""
    values = []
    for match in _ARG.finditer(text):
        if match.group(1) is not None:
            values.append(_unescape(match.group(1)))
        else:
            values.append(int(match.group(2), 16) & 0xFFFFFFFF)
    return values


class Call:
    def __init__(self, name, args):
        self.name, self.args, self.result = name, args, None

    def __repr__(self):
        return "%s%r=%r" % (self.name, tuple(self.args), self.result)


def parse_trace(text):
    """The traced calls of the first process in the trace, in order."""
    calls, open_calls, process = [], {}, None
    for line in text.splitlines():
        match = _CALL.match(line)
        if match:
            thread, _, name, args = match.groups()
            process = process or thread
            if thread != process:
                continue
            call = Call(name, _arguments(args))
            calls.append(call)
            open_calls[name] = call
            continue
        match = _RET.match(line)
        if match and match.group(1) == process and match.group(3) in open_calls:
            open_calls.pop(match.group(3)).result = int(match.group(4), 16) & 0xFFFFFFFF
    return calls


class Run:
    def __init__(self, exit_code, calls, trace):
        self.exit_code, self.calls, self.trace = exit_code, calls, trace

    def named(self, *names):
        return [c for c in self.calls if c.name in names]

    @property
    def boxes(self):
        """The texts of the message boxes, each checked for owner, caption and flags."""
        texts = []
        for call in self.named("MessageBoxA"):
            owner, text, caption, flags = call.args
            assert owner == 0 and caption == CAPTION and flags == MB_OK_ICONERROR, call
            texts.append(text)
        return texts

    @property
    def events(self):
        """Boxes and restarts in their order: ('box', text) or ('restart', commandLine)."""
        events = []
        for call in self.named("MessageBoxA", "CreateProcessA"):
            if call.name == "MessageBoxA":
                events.append(("box", call.args[1]))
            else:
                events.append(("restart", call.args[1]))
        return events


class LunmarkCase(unittest.TestCase):
    """A fresh folder per test, with an application folder holding the stand-in updater."""

    @classmethod
    def setUpClass(cls):
        # Wine's own services must be up before a traced run, or they would
        # start inside it and trace their calls too.
        subprocess.run(["sh", WINE_SH, "start", WINE, PREFIX], check=True)

    def setUp(self):
        self.dir = os.path.join(WORK_DIR, self.id().split(".", 1)[1])
        shutil.rmtree(self.dir, ignore_errors=True)
        os.makedirs(self.dir)
        self.app = os.path.join(self.dir, "my app")
        os.makedirs(self.app)
        self.exe = os.path.join(self.app, "tvk.exe")
        shutil.copy(FAKE_UPDATER, self.exe)
        self.record_path = self.exe + ".record"
        self.holders = []

    def tearDown(self):
        for holder in self.holders:
            holder.kill()
            holder.wait()

    def path(self, name):
        return os.path.join(self.dir, name)

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data if isinstance(data, bytes) else data.encode("latin-1"))
        return self.path(name)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read().decode("latin-1")

    def exists(self, name):
        return os.path.lexists(self.path(name))

    def run_lunmark(self, *args, program=LUNMARK, timeout=60):
        """Runs the program with these arguments in the case's folder."""
        trace_path = self.path("trace.txt")
        with open(trace_path, "wb") as trace:
            process = subprocess.run(wine_command(program, *args), cwd=self.dir, env=wine_env(True),
                                     stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=trace, timeout=timeout)
        with open(trace_path, "rb") as trace:
            text = trace.read().decode("latin-1")
        return Run(process.returncode, parse_trace(text), text)

    def run_batch(self, batch_name="batch.txt", susp="C:\\susp\\tvk.susp", **options):
        """The usual run: the updater, a susp-file path, the batch file."""
        return self.run_lunmark(windows_path(self.exe), susp, windows_path(self.path(batch_name)),
                                **options)

    def _record_lines(self, timeout):
        deadline = time.monotonic() + timeout
        while not os.path.exists(self.record_path):
            if time.monotonic() > deadline:
                return None
            time.sleep(0.05)
        with open(self.record_path, "rb") as f:
            return f.read().decode("latin-1").split("\n")

    def restart_record(self, timeout=20):
        """How the stand-in updater was started again: (commandLine, argv)."""
        lines = self._record_lines(timeout)
        if lines is None:
            return None
        command_line = lines[0][len("commandLine="):]
        argc = int(lines[1][len("argc="):])
        argv = [lines[2 + i].split("=", 1)[1] for i in range(argc)]
        return command_line, argv

    def startup_record(self, timeout=20):
        """What GetStartupInfoA gave the stand-in updater: field name -> text."""
        lines = self._record_lines(timeout)
        if lines is None:
            return None
        prefix = "startup."
        return dict(line[len(prefix):].split("=", 1) for line in lines if line.startswith(prefix))

    def plain_start(self, command_line):
        """Starts `command_line` with a STARTUPINFOA that has only its size set."""
        subprocess.run(wine_command(PLAIN_START, command_line), cwd=self.dir, env=wine_env(False),
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=60, check=True)

    def assert_not_restarted(self, wait=1.0):
        time.sleep(wait)
        self.assertFalse(os.path.exists(self.record_path))

    def hold(self, path, access, share, milliseconds):
        """Has another process hold `path` open; returns once it holds it."""
        ready = path + ".ready"
        if os.path.exists(ready):
            os.remove(ready)
        holder = subprocess.Popen(wine_command(HOLDER, windows_path(path), access, share,
                                               str(milliseconds), windows_path(ready)),
                                  env=wine_env(False), stdin=subprocess.DEVNULL,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.holders.append(holder)
        deadline = time.monotonic() + 30
        while not os.path.exists(ready) or os.path.getsize(ready) == 0:
            self.assertIsNone(holder.poll(), "the holder ended before holding")
            self.assertLess(time.monotonic(), deadline, "the holder never held the file")
            time.sleep(0.02)
        with open(ready) as f:
            self.assertEqual(f.read(), "held")
        os.remove(ready)
        return holder
