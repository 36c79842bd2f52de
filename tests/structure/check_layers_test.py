#!/usr/bin/env python3
"""The layering check itself: on a small tree of its own it passes includes that
go down and refuses those that go up or sideways, in top folders and in the
program's folders inside one."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402

TABLE = """\
base
lib1 lib2
app/services
app/tools
app/windows1 app/windows2
app/frame
app
peer lib1 lib2/export.h
pending app/tools app/frame/frame.h
pending-link app/tools app/frame
"""

HEADERS = ['tests/helper.h', 'base/b.h', 'lib1/l1.h', 'lib2/export.h', 'lib2/inner.h', 'app/services/s.h', 'app/tools/t.h',
           'app/windows1/w1.h', 'app/windows2/w2.h', 'app/frame/frame.h', 'app/frame/menus.h']


class LayeringCheck(unittest.TestCase):
    def run_check(self, includes, table=TABLE, units=(), pending_used=True):
        """Problems reported for a tree holding the headers above, each file of
        includes (path: included header) and a unit CMakeLists in each of units;
        pending_used adds the include the table's pending line allows."""
        if pending_used:
            includes = includes + [('app/tools/keep.cpp', 'app/frame/frame.h')]
        with tempfile.TemporaryDirectory() as root:
            for h in HEADERS:
                os.makedirs(os.path.join(root, os.path.dirname(h)), exist_ok=True)
                open(os.path.join(root, h), 'w').close()
            for path, header in includes:
                os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                with open(os.path.join(root, path), 'a') as f:
                    f.write(f'#include "{header}"\n')
            for u in units:
                os.makedirs(os.path.join(root, u), exist_ok=True)
                with open(os.path.join(root, u, 'CMakeLists.txt'), 'w') as f:
                    f.write('kdtq_unit(x)\n')
            with open(os.path.join(root, 'layers.txt'), 'w') as f:
                f.write(table)
            layers = check_layers.Layers(os.path.join(root, 'layers.txt'))
            problems = check_layers.check(root, layers)
            problems += check_layers.unlayered_folders(root, layers)
            problems += check_layers.check_links(root, layers)
            return problems

    def test_includes_that_go_down_pass(self):
        for path, header in [('lib1/a.cpp', 'base/b.h'), ('app/services/a.cpp', 'lib2/inner.h'),
                             ('app/tools/a.cpp', 'app/services/s.h'), ('app/windows1/a.cpp', 'app/tools/t.h'),
                             ('app/frame/a.cpp', 'app/windows2/w2.h'), ('app/main.cpp', 'app/frame/frame.h'),
                             ('app/tools/a.cpp', 'app/tools/t.h'), ('lib1/a.cpp', 'lib2/export.h')]:
            with self.subTest(path=path, header=header):
                self.assertEqual(self.run_check([(path, header)]), [])

    def test_includes_up_or_sideways_fail(self):
        cases = [
            ('base/a.cpp', 'lib1/l1.h', 'a higher layer'),
            ('lib1/a.cpp', 'app/services/s.h', 'a higher layer'),
            ('app/services/a.cpp', 'app/tools/t.h', 'a higher layer'),
            ('app/windows1/a.cpp', 'app/frame/menus.h', 'a higher layer'),
            ('app/windows1/a.h', 'app/windows2/w2.h', 'a peer, not its export header'),
            ('lib1/a.cpp', 'lib2/inner.h', 'a peer, not its export header'),
            # A pending line allows its one header to its one folder only.
            ('app/tools/a.cpp', 'app/frame/menus.h', 'a higher layer'),
            ('app/windows1/a.cpp', 'app/frame/frame.h', 'a higher layer'),
            ('app/services/a.cpp', 'tests/helper.h', 'outside the layered folders'),
        ]
        for path, header, why in cases:
            with self.subTest(path=path, header=header):
                problems = self.run_check([(path, header)])
                self.assertEqual(len(problems), 1, problems)
                self.assertIn(f'{path}:1: includes {header}', problems[0])
                self.assertIn(why, problems[0])

    def test_a_pending_include_no_file_makes_is_reported(self):
        problems = self.run_check([('app/tools/a.cpp', 'app/tools/t.h')], pending_used=False)
        self.assertEqual(problems, ['pending app/tools app/frame/frame.h: no file of app/tools includes it up or'
                                    ' sideways any more; remove the line'])
        problems = self.run_check([], table=TABLE.replace('pending-link app/tools app/frame',
                                                          'pending-link app/frame app/tools'))
        self.assertEqual(problems, ['pending-link app/frame app/tools: app/tools is a lower layer; remove the line'])

    def test_a_unit_folder_without_a_line_is_reported(self):
        self.assertEqual(self.run_check([], units=['app/tools', 'lib1']), [])
        self.assertEqual(self.run_check([], units=['app/extra', 'tools']), ['app/extra', 'tools'])


if __name__ == '__main__':
    unittest.main()
