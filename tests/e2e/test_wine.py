"""How the tests start Wine: every Wine process of the build's prefix runs
with address randomization off, or a start could die on its own now and then
and a test fail for no fault of the program."""
import os
import unittest

from harness import PREFIX, LunmarkCase

ADDR_NO_RANDOMIZE = 0x0040000


def prefix_processes():
    """pid -> command name of every process whose environment names the prefix."""
    found, wanted = {}, ("WINEPREFIX=" + os.path.realpath(PREFIX)).encode()
    for pid in filter(str.isdigit, os.listdir("/proc")):
        if int(pid) == os.getpid():
            continue
        try:
            with open("/proc/%s/environ" % pid, "rb") as f:
                if wanted not in f.read().split(b"\0"):
                    continue
            with open("/proc/%s/comm" % pid) as f:
                found[int(pid)] = f.read().strip()
        except OSError:
            continue  # ended meanwhile, or not ours to read
    return found


def personality(pid):
    with open("/proc/%d/personality" % pid) as f:
        return int(f.read(), 16)


class FixedLayoutTest(LunmarkCase):
    def test_every_wine_process_runs_with_a_fixed_address_layout(self):
        # A program held running, beside the server and Wine's own services
        # that wine.sh started for the prefix.
        holder = self.hold(self.write("held.txt", "x"), "r", "r", 60000)
        processes = prefix_processes()
        self.assertIn(holder.pid, processes)
        self.assertTrue(any(name.startswith("wineserver") for name in processes.values()),
                        processes)
        for pid, name in processes.items():
            with self.subTest(process=name, pid=pid):
                try:
                    self.assertTrue(personality(pid) & ADDR_NO_RANDOMIZE)
                except FileNotFoundError:
                    pass  # ended meanwhile


if __name__ == "__main__":
    unittest.main()
