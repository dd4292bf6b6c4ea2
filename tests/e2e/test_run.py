"""The argument check, the restart and the exit code of the real program."""
import os
import shutil
import unittest

from harness import LUNMARK, TOO_FEW, LunmarkCase, windows_path

IN_USE = ("It is impossible to access to application %s.\n"
          "You must close other opened sessions of Tarvek.")


class ArgumentTest(LunmarkCase):
    def test_too_few_arguments(self):
        self.write("batch.txt", "DEL|keep.txt\n")
        self.write("keep.txt", "kept")
        for args in ([], [windows_path(self.exe)], [windows_path(self.exe), "s.susp"]):
            with self.subTest(count=len(args)):
                run = self.run_lunmark(*args)
                self.assertEqual(run.exit_code, 1)
                self.assertEqual(run.boxes, [TOO_FEW])
                self.assertEqual([c.name for c in run.calls], ["MessageBoxA"])
        self.assertEqual(self.read("keep.txt"), "kept")
        self.assertTrue(self.exists("batch.txt"))
        self.assert_not_restarted()

    def test_empty_arguments_count_and_later_ones_are_ignored(self):
        # The empty path names no file: every attempt fails, and the restart
        # of "" fails too; but the check passed and the run went through.
        run = self.run_lunmark("", "", "", "ignored", "also ignored")
        self.assertEqual(run.exit_code, 1)
        self.assertEqual(run.events, [("box", IN_USE % ""), ("restart", '"" --suspfile=""'),
                                      ("box", run.boxes[-1])])
        self.assertTrue(run.boxes[-1].startswith("CreateProcess TVK failed Error: "))

    def test_own_name_and_place_do_not_matter(self):
        renamed = self.path("other place/renamed updater finisher.exe")
        os.makedirs(os.path.dirname(renamed))
        shutil.copy(LUNMARK, renamed)
        self.write("batch.txt", "")
        run = self.run_batch(program=renamed)
        self.assertEqual(run.exit_code, 0)
        self.assertIsNotNone(self.restart_record())


class RestartTest(LunmarkCase):
    def test_restart_command_line_and_arguments(self):
        self.write("batch.txt", "")
        run = self.run_batch(susp="C:\\Users\\me\\my susp\\tvk.susp")
        self.assertEqual(run.exit_code, 0)
        self.assertEqual(run.boxes, [])
        expected = '"%s" --suspfile="C:\\Users\\me\\my susp\\tvk.susp"' % windows_path(self.exe)
        (create,) = run.named("CreateProcessA")
        # No application name, no security attributes, no inherited handles,
        # no flags, the caller's environment and current directory.
        self.assertEqual(create.args[:8], [0, expected, 0, 0, 0, 0, 0, 0])
        self.assertNotEqual(create.args[8], 0)
        self.assertNotEqual(create.args[9], 0)
        command_line, argv = self.restart_record()
        self.assertEqual(command_line, expected)
        self.assertEqual(argv, [windows_path(self.exe), "--suspfile=C:\\Users\\me\\my susp\\tvk.susp"])
        self.assertFalse(self.exists("batch.txt"))

    def test_restarted_updater_gets_a_plain_startup_info(self):
        # Under Wine every field reaches the new process as its starter set it;
        # two are filled in when left empty (the title with the program's
        # path, the desktop with ""). A reference start of the same command
        # line with only `cb` set shows what a zeroed STARTUPINFOA gives.
        self.write("batch.txt", "")
        run = self.run_batch()
        self.assertEqual(run.exit_code, 0)
        restarted = self.startup_record()
        os.remove(self.record_path)
        self.plain_start(run.named("CreateProcessA")[0].args[1])
        self.assertEqual(restarted, self.startup_record())
        self.assertEqual((restarted["dwFlags"], restarted["wShowWindow"], restarted["cbReserved2"]),
                         ("0", "0", "0"))

    def test_paths_pass_unchanged(self):
        for susp, argument in (("", "--suspfile="), ("*.txt", "--suspfile=*.txt"),
                               ("100% sure", "--suspfile=100% sure")):
            with self.subTest(susp=susp):
                if os.path.exists(self.record_path):
                    os.remove(self.record_path)
                self.write("batch.txt", "")
                self.write("a.txt", "")
                run = self.run_batch(susp=susp)
                self.assertEqual(run.exit_code, 0)
                command_line, argv = self.restart_record()
                self.assertEqual(command_line, '"%s" --suspfile="%s"' % (windows_path(self.exe), susp))
                self.assertEqual(argv[1:], [argument])

    def test_failed_restart_is_reported_after_the_batch_file(self):
        # Not a program: the wait and the batch file pass, the start fails.
        self.write("my app/tvk.exe", "not a program")
        self.write("batch.txt", "DEL|gone.txt\n")
        self.write("gone.txt", "")
        run = self.run_batch()
        self.assertEqual(run.exit_code, 1)
        self.assertFalse(self.exists("gone.txt"))
        self.assertFalse(self.exists("batch.txt"))
        (create,) = run.named("CreateProcessA")
        self.assertEqual(create.result, 0)
        self.assertEqual(len(run.boxes), 1)
        self.assertRegex(run.boxes[0], r"^CreateProcess TVK failed Error: -?[0-9]+$")
        self.assertNotEqual(run.boxes[0], "CreateProcess TVK failed Error: 0")

    def test_missing_batch_file_then_restart(self):
        run = self.run_batch(batch_name="50% missing.txt")
        self.assertEqual(run.exit_code, 1)
        self.assertEqual(run.events[0],
                         ("box", "Error reading batch file: %s" % windows_path(self.path("50% missing.txt"))))
        self.assertEqual(run.events[1][0], "restart")
        self.assertEqual(len(run.events), 2)
        self.assertIsNotNone(self.restart_record())

    def test_missing_updater_shows_two_boxes_in_order(self):
        os.remove(self.exe)
        self.write("batch.txt", "DEL|kept.txt\n")
        self.write("kept.txt", "")
        run = self.run_batch()
        self.assertEqual(run.exit_code, 1)
        self.assertEqual(run.events, [
            ("box", IN_USE % windows_path(self.exe)),
            ("restart", '"%s" --suspfile="C:\\susp\\tvk.susp"' % windows_path(self.exe)),
            ("box", "CreateProcess TVK failed Error: 2"),
        ])
        self.assertTrue(self.exists("kept.txt"))
        self.assertEqual(self.read("batch.txt"), "DEL|kept.txt\n")


if __name__ == "__main__":
    unittest.main()
