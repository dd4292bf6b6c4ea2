"""Applying the batch file on real files under Wine."""
import os
import stat
import time
import unittest

from harness import LunmarkCase, windows_path

INVALID_HANDLE = 0xFFFFFFFF


class BatchCase(LunmarkCase):
    def apply(self, batch, files, expect_exit=0):
        """Writes `files` (name -> content), runs `batch`, returns the run."""
        for name, content in files.items():
            if content is None:
                os.makedirs(self.path(name))
            else:
                self.write(name, content)
        self.write("batch.txt", batch)
        run = self.run_batch()
        self.assertEqual(run.exit_code, expect_exit)
        self.assertIsNotNone(self.restart_record())
        return run

    def files(self, *names):
        """The content of each name, or None where it is gone."""
        return {n: self.read(n) if os.path.isfile(self.path(n)) else None for n in names}


class VerbTest(BatchCase):
    def test_rename_over_an_existing_target(self):
        self.apply("REN|a.txt|b.txt\n", {"a.txt": "new", "b.txt": "old"})
        self.assertEqual(self.files("a.txt", "b.txt"), {"a.txt": None, "b.txt": "new"})
        self.assertFalse(self.exists("batch.txt"))

    def test_rename_onto_a_missing_target_with_absolute_paths(self):
        self.apply("REN|%s|%s\r\n" % (windows_path(self.path("a b.txt")), windows_path(self.path("c d.txt"))),
                   {"a b.txt": "new"})
        self.assertEqual(self.files("a b.txt", "c d.txt"), {"a b.txt": None, "c d.txt": "new"})

    def test_rename_onto_a_target_held_without_read_sharing(self):
        self.write("b.txt", "old")
        self.hold(self.path("b.txt"), "r", "-", 15000)
        self.apply("REN|a.txt|b.txt\nDEL|c.txt\n", {"a.txt": "new", "c.txt": ""})
        self.assertEqual(self.files("a.txt", "b.txt", "c.txt"), {"a.txt": "new", "b.txt": "old", "c.txt": None})

    def test_deletions(self):
        self.write("readonly.txt", "stays")
        os.chmod(self.path("readonly.txt"), stat.S_IRUSR | stat.S_IRGRP | stat.S_IROTH)
        run = self.apply("DEL|gone.txt\nDEL|missing.txt\nDEL|readonly.txt\nDEL|folder\nDEL|zero.txt\0tail\n",
                         {"gone.txt": "", "folder": None, "zero.txt": "stays"})
        self.assertEqual(self.files("gone.txt", "readonly.txt", "zero.txt"),
                         {"gone.txt": None, "readonly.txt": "stays", "zero.txt": "stays"})
        self.assertTrue(os.path.isdir(self.path("folder")))
        deleted = [c.args[0] for c in run.named("DeleteFileA")]
        # No deletion is tried where the existence test said no.
        self.assertEqual(deleted, ["gone.txt", "readonly.txt", windows_path(self.path("batch.txt"))])
        self.assertEqual(run.boxes, [])

    def test_rename_then_delete_of_the_same_target(self):
        self.apply("REN|a.txt|b.txt\nDEL|b.txt\n", {"a.txt": "new"})
        self.assertEqual(self.files("a.txt", "b.txt"), {"a.txt": None, "b.txt": None})

    def test_lines_that_are_no_operation(self):
        self.apply("del|a.txt\n DEL|a.txt\nDEL |a.txt\nDELETE|a.txt\nREN|a.txt\nDEL\n\n||||\n   \n"
                   "|DEL||b.txt|\n", {"a.txt": "kept", "b.txt": ""})
        self.assertEqual(self.files("a.txt", "b.txt"), {"a.txt": "kept", "b.txt": None})


class BatchFileTest(BatchCase):
    def test_empty_batch_file(self):
        run = self.apply("", {})
        self.assertFalse(self.exists("batch.txt"))
        self.assertEqual(run.boxes, [])

    def test_line_ends_mixed(self):
        self.apply("DEL|a.txt\r\nDEL|b.txt\nDEL|c.txt\r\nDEL|d.txt", {n: "" for n in ("a.txt", "b.txt", "c.txt", "d.txt")})
        self.assertEqual(self.files("a.txt", "b.txt", "c.txt", "d.txt"),
                         {"a.txt": None, "b.txt": None, "c.txt": None, "d.txt": None})

    def test_carriage_returns_that_end_no_line(self):
        # "a.txt\r" names another file; lines joined by lone CRs are one line.
        self.apply("DEL|a.txt\r\r\nDEL|b.txt\rDEL|c.txt\n", {"a.txt": "", "b.txt\r": "", "c.txt": ""})
        self.assertEqual(self.files("a.txt", "c.txt"), {"a.txt": "", "c.txt": ""})

    def test_ctrl_z_ends_the_data(self):
        self.apply("DEL|a.txt\nDEL|b.txt\x1a.more\nDEL|c.txt\n", {"a.txt": "", "b.txt": "", "c.txt": "kept"})
        self.assertEqual(self.files("a.txt", "b.txt", "c.txt"), {"a.txt": None, "b.txt": None, "c.txt": "kept"})
        self.assertFalse(self.exists("batch.txt"))

    def test_byte_order_mark_spoils_the_first_line_only(self):
        self.apply(b"\xef\xbb\xbfDEL|a.txt\r\nDEL|b.txt\r\n", {"a.txt": "kept", "b.txt": ""})
        self.assertEqual(self.files("a.txt", "b.txt"), {"a.txt": "kept", "b.txt": None})

    def test_delete_of_the_batch_file_itself(self):
        run = self.apply("DEL|batch.txt\nDEL|a.txt\n", {"a.txt": ""})
        self.assertEqual(self.files("a.txt"), {"a.txt": None})
        # The batch file is held open without delete sharing until its end.
        first, *_, last = run.named("DeleteFileA")
        self.assertEqual((first.args[0], first.result), ("batch.txt", 0))
        self.assertEqual(last.result, 1)
        self.assertFalse(self.exists("batch.txt"))

    def test_read_only_batch_file_stays(self):
        self.write("batch.txt", "DEL|a.txt\n")
        os.chmod(self.path("batch.txt"), stat.S_IRUSR)
        self.write("a.txt", "")
        run = self.run_batch()
        self.assertEqual(run.exit_code, 0)
        self.assertEqual(run.boxes, [])
        self.assertFalse(self.exists("a.txt"))
        self.assertEqual(self.read("batch.txt"), "DEL|a.txt\n")

    def test_batch_file_held_without_read_sharing(self):
        self.write("batch.txt", "DEL|a.txt\n")
        self.write("a.txt", "")
        self.hold(self.path("batch.txt"), "r", "-", 15000)
        run = self.run_batch()
        self.assertEqual(run.exit_code, 1)
        self.assertEqual(run.boxes, ["Error reading batch file: %s" % windows_path(self.path("batch.txt"))])
        self.assertTrue(self.exists("a.txt"))
        self.assertEqual(self.read("batch.txt"), "DEL|a.txt\n")

    def test_read_error_keeps_the_batch_file_and_closes_it_before_the_box(self):
        # Wine opens this as a file whose first read fails.
        batch = "Z:\\proc\\self\\mem"
        run = self.run_lunmark(windows_path(self.exe), "s.susp", batch)
        self.assertEqual(run.exit_code, 1)
        self.assertEqual(run.events, [("box", "Error reading batch file: " + batch),
                                      ("restart", '"%s" --suspfile="s.susp"' % windows_path(self.exe))])
        self.assertEqual(run.named("DeleteFileA"), [])
        self.assertIsNotNone(self.restart_record())
        # The stream did open it (the runtime opens with CreateFileW); its read
        # failed, and its handle was closed before the box held the run.
        (opened,) = [c for c in run.named("CreateFileW") if c.args[0] == batch]
        self.assertNotEqual(opened.result, INVALID_HANDLE)
        after = run.calls[run.calls.index(opened) + 1:]
        self.assertEqual([c.name if c.name == "MessageBoxA" else (c.name, c.result) for c in after
                          if c.name == "MessageBoxA" or c.args[:1] == [opened.result]],
                         [("ReadFile", 0), ("CloseHandle", 1), "MessageBoxA"])

    def test_batch_file_held_for_writing_by_another_process(self):
        # The holder shares reading and writing, so the batch file opens and
        # is applied; its deletion depends on the holder sharing deletion too.
        for share, deleted, stays in (("rw", 0, True), ("rwd", 1, False)):
            with self.subTest(share=share):
                self.write("batch.txt", "DEL|a.txt\n")
                self.write("a.txt", "")
                holder = self.hold(self.path("batch.txt"), "rw", share, 15000)
                run = self.run_batch()
                self.assertEqual(run.exit_code, 0)
                self.assertEqual(run.boxes, [])
                self.assertFalse(self.exists("a.txt"))
                (delete,) = [c for c in run.named("DeleteFileA") if c.args[0] == windows_path(self.path("batch.txt"))]
                self.assertEqual(delete.result, deleted)
                holder.kill()
                holder.wait()
                if stays:
                    self.assertEqual(self.read("batch.txt"), "DEL|a.txt\n")
                    os.remove(self.path("batch.txt"))
                else:
                    # The deletion takes effect once the holder has let go; Wine's
                    # server closes a killed process's handles just after it ends.
                    deadline = time.monotonic() + 10
                    while self.exists("batch.txt") and time.monotonic() < deadline:
                        time.sleep(0.02)
                    self.assertFalse(self.exists("batch.txt"))

    def test_long_line_and_many_lines(self):
        long_name = "x" * 200
        lines = "".join("DEL|n%d.txt\n" % i for i in range(2000))
        self.apply("REN|a.txt|%s|%s\n%s" % (long_name, "y" * 100000, lines),
                   dict({"a.txt": "new"}, **{"n%d.txt" % i: "" for i in range(0, 2000, 97)}))
        self.assertEqual(self.files("a.txt", long_name), {"a.txt": None, long_name: "new"})
        self.assertEqual([n for n in os.listdir(self.dir) if n.startswith("n")], [])


if __name__ == "__main__":
    unittest.main()
