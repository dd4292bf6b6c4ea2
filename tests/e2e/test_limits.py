"""Lines and paths at the limits of memory and of the file functions, on real
files under Wine."""
import os
import unittest

from harness import BITS, LunmarkCase, windows_path

MIB = 1024 * 1024
# The longest path that the file functions take.
LONGEST_PATH = 32767


class LimitCase(LunmarkCase):
    def calls_naming(self, run, prefix):
        """The traced calls with a text argument that starts with `prefix`
        (Wine's trace cuts long texts short)."""
        return [c for c in run.calls
                if any(isinstance(a, str) and a.startswith(prefix[:200]) for a in c.args)]

    def assert_restarted(self, run, exit_code):
        self.assertEqual(run.exit_code, exit_code)
        self.assertEqual(run.named("CreateProcessA")[0].args[1],
                         '"%s" --suspfile="C:\\susp\\tvk.susp"' % windows_path(self.exe))
        self.assertIsNotNone(self.restart_record())


class PathLengthTest(LimitCase):
    def test_a_path_past_65535_bytes_names_no_other_file(self):
        # Wine counts a path's bytes in 16 bits: these two would name a.txt
        # and c.txt there.
        self.write("a.txt", "stays")
        self.write("batch.txt", "REN|a.txt%s|c.txt%s\n" % ("y" * 65536, "z" * 65536))
        run = self.run_batch()
        self.assert_restarted(run, 0)
        self.assertEqual(self.read("a.txt"), "stays")
        self.assertFalse(self.exists("c.txt"))
        self.assertEqual(self.calls_naming(run, "a.txt") + self.calls_naming(run, "c.txt"), [])

    def test_the_longest_path_reaches_its_calls_and_one_byte_more_does_not(self):
        longest = "longest-" + "q" * (LONGEST_PATH - len("longest-"))
        overlong = "overlong-" + "q" * (LONGEST_PATH + 1 - len("overlong-"))
        self.write("batch.txt", "DEL|%s\nREN|a.txt|%s\nDEL|%s\nREN|a.txt|%s\nREN|%s|b.txt\n"
                   % (longest, longest, overlong, overlong, overlong))
        self.write("a.txt", "stays")
        run = self.run_batch()
        self.assert_restarted(run, 0)
        # The existence test of each line, then the plain move of the REN line.
        self.assertEqual([c.name for c in self.calls_naming(run, longest)],
                         ["CreateFileW", "CreateFileW", "MoveFileA"])
        self.assertEqual(self.calls_naming(run, overlong), [])
        self.assertEqual(self.read("a.txt"), "stays")

    def test_a_250_mib_path_makes_no_call(self):
        # The 32-bit program's ANSI calls used to fault inside Wine on it.
        path = self.path("batch.txt")
        with open(path, "wb") as f:
            f.write(b"DEL|" + b"p" * (250 * MIB) + b"\nDEL|a.txt\n")
        self.write("a.txt", "")
        try:
            run = self.run_batch(timeout=300)
        finally:
            if os.path.exists(path):
                os.remove(path)
        self.assert_restarted(run, 0)
        self.assertEqual(run.boxes, [])
        self.assertEqual(self.calls_naming(run, "ppp"), [])
        self.assertFalse(self.exists("a.txt"))


@unittest.skipUnless(BITS == 32, "only the 32-bit program's memory runs out on a line")
class MemoryTest(LimitCase):
    def test_a_line_too_long_for_memory_is_a_read_error(self):
        # 1 GiB of zero bytes, a hole in the file: the 32-bit program cannot
        # hold a quarter of that in one line.
        path = self.path("batch.txt")
        with open(path, "wb") as f:
            f.write(b"DEL|a.txt\n")
            f.seek(1024 * MIB, os.SEEK_CUR)
            f.write(b"\nDEL|b.txt\n")
        self.write("a.txt", "")
        self.write("b.txt", "stays")
        try:
            run = self.run_batch(timeout=300)
            self.assertTrue(self.exists("batch.txt"))
        finally:
            if os.path.exists(path):
                os.remove(path)
        self.assert_restarted(run, 1)
        self.assertFalse(self.exists("a.txt"))
        self.assertEqual(self.read("b.txt"), "stays")
        self.assertEqual(run.events, [
            ("box", "Error reading batch file: " + windows_path(path)),
            ("restart", '"%s" --suspfile="C:\\susp\\tvk.susp"' % windows_path(self.exe))])
        # The batch file was closed before the box.
        (opened,) = [c for c in run.named("CreateFileW") if c.args[0] == windows_path(path)]
        after = run.calls[run.calls.index(opened) + 1:]
        self.assertEqual([c.name for c in after if c.name == "MessageBoxA"
                          or (c.name == "CloseHandle" and c.args == [opened.result])],
                         ["CloseHandle", "MessageBoxA"])


if __name__ == "__main__":
    unittest.main()
