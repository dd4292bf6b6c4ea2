"""A REN line whose target is there replaces it in one call, on real files
under Wine: the source takes the target's place, or both stay as they were."""
import os
import shutil
import stat
import tempfile
import unittest

from harness import windows_path
from test_batch import BatchCase

REPLACE_FLAGS = 0x1 | 0x2  # MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED


class ReplaceTest(BatchCase):
    def moves(self, run):
        """The REN lines' moves: (call, source, target, flags or None, result)."""
        return [(c.name, c.args[0], c.args[1], c.args[2] if c.name == "MoveFileExA" else None,
                 c.result)
                for c in run.named("MoveFileA", "MoveFileExA") if c.args[0] != windows_path(self.exe)]

    def test_replace_is_one_call_and_a_new_name_the_plain_move(self):
        run = self.apply("REN|a.txt|b.txt\nREN|c.txt|d.txt\n", {"a.txt": "new", "b.txt": "old", "c.txt": "c"})
        self.assertEqual(self.files("a.txt", "b.txt", "c.txt", "d.txt"),
                         {"a.txt": None, "b.txt": "new", "c.txt": None, "d.txt": "c"})
        self.assertEqual(self.moves(run), [("MoveFileExA", "a.txt", "b.txt", REPLACE_FLAGS, 1),
                                           ("MoveFileA", "c.txt", "d.txt", None, 1)])
        # Only the batch file itself is deleted.
        self.assertEqual([c.args[0] for c in run.named("DeleteFileA")],
                         [windows_path(self.path("batch.txt"))])

    def test_held_files_are_not_replaced_and_nothing_is_lost(self):
        # Each holder keeps its file open through the whole run, then lets go.
        for name, path, access, share in (
                ("source held without delete sharing", "a.txt", "r", "r"),
                ("target held sharing deletion", "b.txt", "r", "rwd")):
            with self.subTest(name):
                self.write("a.txt", "new")
                self.write("b.txt", "old")
                holder = self.hold(self.path(path), access, share, 6000)
                run = self.apply("REN|a.txt|b.txt\n", {})
                self.assertIsNone(holder.poll(), "the holder let go before the run ended")
                holder.wait()
                self.assertEqual(self.files("a.txt", "b.txt"), {"a.txt": "new", "b.txt": "old"})
                self.assertEqual(self.moves(run), [("MoveFileExA", "a.txt", "b.txt", REPLACE_FLAGS, 0)])
                os.remove(self.record_path)

    def test_the_batch_file_as_source_leaves_the_target(self):
        # The program holds its batch file open without sharing deletion.
        batch = windows_path(self.path("batch.txt"))
        run = self.apply("REN|%s|b.txt\n" % batch, {"b.txt": "old"})
        self.assertEqual(self.files("b.txt"), {"b.txt": "old"})
        self.assertEqual(self.moves(run), [("MoveFileExA", batch, "b.txt", REPLACE_FLAGS, 0)])
        self.assertFalse(self.exists("batch.txt"))

    def test_a_source_that_is_missing_or_the_target_itself_changes_nothing(self):
        self.apply("REN|missing.txt|t1.txt\n"
                   "REN|t2.txt|t2.txt\n"
                   "REN|T3.TXT|t3.txt\n"
                   "REN|%s|t4.txt\n"
                   "REN|.\\t5.txt|%s\n" % (windows_path(self.path("t4.txt")), windows_path(self.path("t5.txt"))),
                   {"t1.txt": "1", "t2.txt": "2", "t3.txt": "3", "t4.txt": "4", "t5.txt": "5"})
        self.assertEqual(self.files("t1.txt", "t2.txt", "t3.txt", "t4.txt", "t5.txt"),
                         {"t1.txt": "1", "t2.txt": "2", "t3.txt": "3", "t4.txt": "4", "t5.txt": "5"})
        self.assertEqual(sorted(os.listdir(self.dir)),
                         ["my app", "t1.txt", "t2.txt", "t3.txt", "t4.txt", "t5.txt", "trace.txt"])

    def test_a_folder_a_second_link_or_a_read_only_target_loses_nothing(self):
        os.makedirs(self.path("folder"))
        self.write("folder/inside.txt", "inside")
        self.write("one.txt", "shared")
        os.link(self.path("one.txt"), self.path("two.txt"))
        self.write("c.txt", "new")
        self.write("d.txt", "old")
        os.chmod(self.path("d.txt"), stat.S_IRUSR)
        self.apply("REN|folder|b.txt\nREN|one.txt|two.txt\nREN|c.txt|d.txt\n", {"b.txt": "old"})
        # Windows refuses the replace flag with a folder; Wine replaces the
        # file with the folder. Either way the source is whole somewhere.
        if os.path.isdir(self.path("b.txt")):
            self.assertEqual(self.files("b.txt/inside.txt"), {"b.txt/inside.txt": "inside"})
            self.assertFalse(self.exists("folder"))
        else:
            self.assertEqual(self.files("b.txt", "folder/inside.txt"),
                             {"b.txt": "old", "folder/inside.txt": "inside"})
        # Wine keeps both links of one file; Windows may drop the source's.
        self.assertEqual(self.files("two.txt"), {"two.txt": "shared"})
        self.assertIn(self.files("one.txt"), ({"one.txt": "shared"}, {"one.txt": None}))
        # Windows refuses to replace a read-only file; Wine replaces it.
        self.assertIn(self.files("c.txt", "d.txt"), ({"c.txt": "new", "d.txt": "old"},
                                                     {"c.txt": None, "d.txt": "new"}))

    def test_replace_across_volumes(self):
        # /dev/shm is another file system: the replace copies, then deletes the source.
        if not os.path.isdir("/dev/shm") or os.stat("/dev/shm").st_dev == os.stat(self.dir).st_dev:
            self.skipTest("no second file system at /dev/shm")
        other = tempfile.mkdtemp(dir="/dev/shm")
        self.addCleanup(shutil.rmtree, other, ignore_errors=True)
        source = os.path.join(other, "a.txt")
        with open(source, "w") as f:
            f.write("new")
        self.apply("REN|%s|b.txt\n" % windows_path(source), {"b.txt": "old"})
        self.assertEqual(self.files("b.txt"), {"b.txt": "new"})
        self.assertFalse(os.path.exists(source))


if __name__ == "__main__":
    unittest.main()
