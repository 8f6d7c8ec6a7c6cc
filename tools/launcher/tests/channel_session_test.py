#!/usr/bin/python3
"""The control channel as scripts see it, against the probe deliverable
showing its form: the shared session helper's readable-text report,
tools/ctl printing answers of several lines as lines and naming unknown
deliverables, and commands that answer at once while a modal message box
waits for its answer.

    channel_session_test.py LAUNCHER PROBE_LIBRARY
"""

import os
import subprocess
import sys
import tempfile
import unittest

TREE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
sys.path.insert(0, os.path.join(TREE, 'testing', 'support', 'python'))
import control_session  # noqa: E402

LAUNCHER, PROBE = sys.argv[1], sys.argv[2]
CTL = os.path.join(TREE, 'tools', 'ctl')


class ProbeFormTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix='qel-probe-')
        self.proc = subprocess.Popen([LAUNCHER, '--root', self.root, PROBE, 'form'],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.session = control_session.Session(self.root, self.root, deadline=60)
        self.session.wait('the probe form', 'IDC_ASK')

    def tearDown(self):
        try:
            self.session.channel.ask('app.terminate')
        except (OSError, ConnectionError):
            pass
        self.session.channel.sock.close()
        try:
            self.proc.wait(timeout=30)
        finally:
            control_session.stop_processes([self.proc])
            subprocess.run(['rm', '-rf', self.root], check=False)

    def ctl(self, *words):
        done = subprocess.run([CTL, '--root', self.root] + list(words), capture_output=True, text=True, timeout=60)
        return done.stdout, done.returncode

    def test_texts_lists_each_text_with_its_findings(self):
        texts = {t['text']: t for t in self.session.texts()}
        self.assertEqual(texts['A readable label']['states'], ['ok'])
        self.assertTrue(texts['A readable label']['readable'])
        self.assertGreater(texts['A readable label']['contrast'], 3)
        cut = texts['A label cut by its box']
        self.assertEqual((cut['states'], cut['cut'], cut['path']), (['cut'], 'ellipsis', 'Form:IDF_PROBE/Label:IDC_CUT'))
        self.assertFalse(cut['readable'])
        self.assertEqual(cut['box'][2:], (112, 60))
        self.assertEqual([t['text'] for t in self.session.texts(unreadable_only=True)], ['A label cut by its box'])

    def test_assert_readable_names_the_screen_and_every_unreadable_text(self):
        with self.assertRaises(AssertionError) as raised:
            self.session.assert_readable('the probe form')
        message = str(raised.exception)
        self.assertIn('1 unreadable texts on the screen the probe form', message)
        self.assertIn('cut=ellipsis Form:IDF_PROBE/Label:IDC_CUT "A label cut by its box"', message)

    def test_ctl_prints_answers_of_several_lines_as_lines(self):
        out, status = self.ctl('ui', 'dump')
        self.assertEqual(status, 0)
        lines = out.splitlines()
        self.assertTrue(lines[0].startswith('ok Frame 480x800'), out)
        self.assertTrue(any('Label name=IDC_CUT' in line for line in lines[1:]), out)
        self.assertNotIn('\\n', out)
        out, status = self.ctl('ui', 'texts', 'unreadable')
        self.assertEqual((out.splitlines()[0], status), ('ok 4 texts, 1 unreadable', 0))


    def test_a_tap_that_opens_a_modal_box_answers_at_once(self):
        self.assertEqual(self.session.ok('ui tap IDC_ASK'), 'ok message box shown')
        self.session.wait('the question', 'MessageBox')
        self.assertEqual(self.session.ok('app.state'), 'ok foreground')   # the channel keeps serving
        self.assertEqual(self.session.ok('ui answer No'), 'ok')
        self.session.wait('the answer taken', '"Answered 4"')
        self.assertNotIn('MessageBox', self.session.dump())

    def test_an_answer_with_no_box_open_is_refused_not_kept(self):
        self.assertEqual(self.session.channel.ask('ui answer Yes'), 'error no message box open')
        self.session.ok('ui tap IDC_ASK')
        self.session.wait('the question', 'MessageBox')
        # The refused answer was not kept for this box: it is still open.
        self.assertIn('MessageBox', self.session.dump())
        self.session.ok('ui answer Yes')
        self.session.wait('the answer taken', '"Answered 3"')

    def test_commands_sent_together_answer_in_order_and_a_second_connection_answers_too(self):
        # One write: the tap, then the answer to the box it opens.
        channel = self.session.channel
        channel.sock.sendall(b'ui tap IDC_ASK\nui answer Yes\n')
        while channel.pending.count(b'\n') < 2:
            data = channel.sock.recv(65536)
            self.assertTrue(data, 'the channel closed')
            channel.pending += data
        first, second, channel.pending = channel.pending.split(b'\n', 2)
        self.assertEqual((first, second), (b'ok message box shown', b'ok'))
        self.session.wait('the answer taken', '"Answered 3"')
        # A box answered from a second connection.
        self.session.ok('ui tap IDC_ASK')
        other = control_session.Session(self.root, self.root, deadline=60)
        try:
            self.assertEqual(other.ok('ui answer No'), 'ok')
        finally:
            other.channel.sock.close()
        self.session.wait('the second answer', '"Answered 4"')

    def test_ctl_names_the_deliverables_for_an_unknown_one(self):
        done = subprocess.run([CTL, 'nosuchapp', 'ui', 'dump'], capture_output=True, text=True, timeout=60)
        self.assertEqual(done.returncode, 2)
        self.assertIn('there is no deliverable named nosuchapp', done.stderr)
        self.assertIn('store, syncengine, messenger', done.stderr)
        self.assertNotIn('running', done.stderr)


if __name__ == '__main__':
    unittest.main(argv=sys.argv[:1], verbosity=2)
