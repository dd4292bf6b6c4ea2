"""The wait until the updater's executable is released, on real files under Wine."""
import time
import unittest

from harness import LunmarkCase, windows_path

IN_USE = ("It is impossible to access to application %s.\n"
          "You must close other opened sessions of Tarvek.")
INVALID_HANDLE = 0xFFFFFFFF
# Long enough to outlast the program's start and its first attempt, short
# enough to end well before its eleven attempts (5.5 s) are spent.
RELEASE_AFTER_MS = 3500


class WaitTest(LunmarkCase):
    def setUp(self):
        super().setUp()
        self.write("batch.txt", "DEL|gone.txt\n")
        self.write("gone.txt", "")

    def attempts(self, run):
        """Each attempt as (rename passed, open passed or None when not tried)."""
        exe = windows_path(self.exe)
        attempts = []
        for call in run.calls:
            if call.name == "Sleep":
                self.assertEqual(call.args, [500])
                attempts.append([None, None])
            elif call.name == "MoveFileA" and call.args == [exe, exe]:
                attempts[-1][0] = call.result != 0
            elif call.name == "CreateFileA" and call.args[0] == exe:
                # Read access, others may only read, no security attributes,
                # an existing file, normal attributes, no template.
                self.assertEqual(call.args, [exe, 0x80000000, 1, 0, 3, 0x80, 0])
                attempts[-1][1] = call.result != INVALID_HANDLE
        return [tuple(a) for a in attempts]

    def test_free_at_once(self):
        run = self.run_batch()
        self.assertEqual(run.exit_code, 0)
        self.assertEqual(self.attempts(run), [(True, True)])
        self.assertFalse(self.exists("gone.txt"))

    def assert_waits_until_released(self, access, share, failed_attempt):
        """Held by another process until RELEASE_AFTER_MS: every attempt before
        the release fails as `failed_attempt`, the one after it passes."""
        self.hold(self.exe, access, share, RELEASE_AFTER_MS)
        run = self.run_batch()
        self.assertEqual(run.exit_code, 0)
        attempts = self.attempts(run)
        self.assertGreaterEqual(len(attempts), 2)
        self.assertLessEqual(len(attempts), 11)
        self.assertEqual(attempts[:-1], [failed_attempt] * (len(attempts) - 1))
        self.assertEqual(attempts[-1], (True, True))
        self.assertFalse(self.exists("gone.txt"))
        self.assertFalse(self.exists("batch.txt"))
        self.assertEqual(run.boxes, [])

    def test_held_without_delete_sharing_until_released(self):
        # A reader that shares only reading: the rename onto itself fails.
        self.assert_waits_until_released("r", "r", (False, None))

    def test_writer_sharing_everything_fails_the_open(self):
        # The rename passes, but the open that lets others only read does not.
        self.assert_waits_until_released("rw", "rwd", (True, False))

    def test_never_released(self):
        self.hold(self.exe, "r", "r", 30000)
        started = time.monotonic()
        run = self.run_batch()
        # Eleven pauses of half a second at the least.
        self.assertGreaterEqual(time.monotonic() - started, 5.5)
        self.assertEqual(run.exit_code, 1)
        self.assertEqual(self.attempts(run), [(False, None)] * 11)
        self.assertEqual(run.events[0], ("box", IN_USE % windows_path(self.exe)))
        self.assertEqual(run.events[1][0], "restart")
        # The batch file was never opened: nothing applied, nothing deleted.
        self.assertEqual(self.read("batch.txt"), "DEL|gone.txt\n")
        self.assertTrue(self.exists("gone.txt"))


if __name__ == "__main__":
    unittest.main()
