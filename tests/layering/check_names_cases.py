#!/usr/bin/env python3
"""check_names.py on small pieces of code and small trees."""

import pathlib
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).parent))
from check_names import mixed_names  # noqa: E402

CHECK = pathlib.Path(__file__).parent / 'check_names.py'


class MixedNames(unittest.TestCase):
    def test_pieces(self):
        # piece of code | the names it should be faulted for
        cases = [
            ('QAction *m_暂停 = nullptr;', ['m_暂停']),
            ('const QString k朗读 = QStringLiteral("x");', ['k朗读']),
            ('bool 一IsANumber(QChar c);', ['一IsANumber']),
            ('int 按钮6;\nint x = 按钮6 + m_暂停;', ['m_暂停']),
            ('void 朗读_被单击();', []),
            ('m_ui->暂停->setFocus();', []),
            ('auto s = QStringLiteral("k朗读");', []),
            ('auto s = u"m_暂停\\"k朗读";', []),
            ('QChar c = \'朗\';', []),
            ('// m_暂停 was here', []),
            ('/* k朗读\n   m_暂停 */ int 朗读;', []),
            ('auto s = R"(k朗读 "m_暂停")";', []),
        ]
        for code, expected in cases:
            with self.subTest(code=code):
                self.assertEqual([name for _, name in mixed_names(code)], expected)

    def test_line_numbers(self):
        self.assertEqual(mixed_names('/* a\n b */\nint k朗读;'), [(3, 'k朗读')])


class Trees(unittest.TestCase):
    def run_check(self, files, allowed):
        with tempfile.TemporaryDirectory() as top:
            top = pathlib.Path(top)
            for name, code in files.items():
                (top / name).parent.mkdir(parents=True, exist_ok=True)
                (top / name).write_text(code, encoding='utf-8')
            (top / 'allowed.txt').write_text(allowed, encoding='utf-8')
            return subprocess.run([sys.executable, CHECK, '--allowed', top / 'allowed.txt', '--top', top, 'src'],
                                  capture_output=True, text=True)

    def test_trees(self):
        clean = 'int 朗读;\n'
        mixed = 'int m_朗读;\n'
        # files | allow-list | should the check pass
        cases = [
            ({'src/a.cpp': clean}, '', True),
            ({'src/a.cpp': clean, 'src/deep/b.h': mixed}, '', False),
            ({'src/a.cpp': clean, 'src/b.h': mixed}, '# why\nsrc/b.h\n', True),
            ({'src/a.cpp': mixed, 'src/b.h': mixed}, 'src/b.h\n', False),
            # Put right, or gone: the entry has to go too.
            ({'src/a.cpp': clean, 'src/b.h': clean}, 'src/b.h\n', False),
            ({'src/a.cpp': clean}, 'src/b.h\n', False),
        ]
        for files, allowed, passes in cases:
            with self.subTest(files=files, allowed=allowed):
                result = self.run_check(files, allowed)
                self.assertEqual(result.returncode == 0, passes, result.stdout + result.stderr)


if __name__ == '__main__':
    unittest.main()
