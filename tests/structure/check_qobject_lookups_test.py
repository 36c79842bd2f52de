#!/usr/bin/env python3
"""The lookup check itself: on a small tree of its own it passes classes looked
up by type that declare Q_OBJECT, Qt's classes and template parameters, and
reports a class without Q_OBJECT and one the tree does not declare."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_qobject_lookups  # noqa: E402

HEADER = """\
#include <QDialog>
class TMeta : public QDialog {
  Q_OBJECT
 public:
  explicit TMeta(QWidget* parent);
};
// class TBare : public QDialog { Q_OBJECT };  (a comment is no declaration)
class TBare : public QDialog {
 public:
  struct Inner {
    Q_OBJECT
  };
  const char* text = "Q_OBJECT";
};
namespace kdtq {
class TDeep final : public QWidget {
  Q_OBJECT
};
}
"""


class QObjectLookupCheck(unittest.TestCase):
    def run_check(self, code):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, 'app'))
            os.makedirs(os.path.join(root, 'build-x'))
            with open(os.path.join(root, 'app', 'forms.h'), 'w') as f:
                f.write(HEADER)
            with open(os.path.join(root, 'app', 'use.cpp'), 'w') as f:
                f.write(code)
            # A build folder is not read.
            with open(os.path.join(root, 'build-x', 'moc.cpp'), 'w') as f:
                f.write('auto* x = w->findChild<TNowhere*>();\n')
            problems, _ = check_qobject_lookups.check(root)
            return problems

    def test_lookups_of_classes_with_their_own_meta_object_pass(self):
        for code in ['for (TMeta* d : w->findChildren<TMeta*>()) d->show();\n',
                     'for (const TMeta* d : w->findChildren<const TMeta*>(Qt::FindDirectChildrenOnly)) {}\n',
                     'auto* d = w->findChild<kdtq::TDeep*>("Deep");\n',
                     'auto* e = w->findChild<QLineEdit*>("Edit1");\n',
                     'template <typename T>\nT* Find(QObject* o) { return o->findChild<T*>(); }\n',
                     '// w->findChildren<TBare*>() would return every dialog\n']:
            with self.subTest(code=code):
                self.assertEqual(self.run_check(code), [])

    def test_lookups_of_classes_without_it_are_reported(self):
        cases = [
            ('int n = 1;\nfor (TBare* d : w->findChildren<TBare*>()) d->show();\n',
             'app/forms.h: TBare lacks Q_OBJECT, yet app/use.cpp:2 looks it up'),
            ('auto* d = w->findChild< const TBare * >("Bare");\n',
             'app/forms.h: TBare lacks Q_OBJECT, yet app/use.cpp:1 looks it up'),
            ('auto* d = w->findChild<TNowhere*>();\n',
             'app/use.cpp:1: looks up TNowhere, which no file of the tree declares'),
        ]
        for code, problem in cases:
            with self.subTest(code=code):
                self.assertEqual(self.run_check(code), [problem])


if __name__ == '__main__':
    unittest.main()
