#!/usr/bin/python3
"""Checks of the content-service emulator itself: header and signature
checks, the tokenRes variants, shares against sync messages, recipients
that fail, the retrieval fixtures and each misbehaviour."""

import http.client
import json
import os
import shutil
import tempfile
import threading
import unittest
import xml.etree.ElementTree as ET

import content_service as cs

SECRET = 'test-secret'


def headers_for(server, method, path, body):
    url = 'http://%s%s' % (server.authority, path)
    h = [('Authorization', cs.expected_authorization(SECRET, method, url, body)), ('x-qel-appId', 'Pelago'),
         ('x-qel-version', 'v1'), ('Content-Type', 'text/xml; charset=UTF-8'), ('Host', 'service.example'),
         ('User-Agent', 'Ambrel/1.5.2.181 2.1.0;QH-E1000 en_US'), ('x-qel-deviceId', '356938035643809'),
         ('x-qel-deviceType', 'phone'), ('x-qel-platformType', 'lumora'), ('x-qel-serviceType', 'ambrel')]
    if body:
        h.append(('Content-Length', str(len(body))))
    return h


class EmulatorTest(unittest.TestCase):
    def setUp(self):
        self.fixtures = tempfile.mkdtemp()
        with open(os.path.join(self.fixtures, 'c-1.xml'), 'w') as f:
            f.write('<contentRes><contentID>c-1</contentID></contentRes>')
        self.server = cs.make_server(cs.State(SECRET, self.fixtures))
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def tearDown(self):
        self.server.shutdown()
        self.server.server_close()
        shutil.rmtree(self.fixtures, ignore_errors=True)

    def request(self, method, path, body=b'', headers=None):
        conn = http.client.HTTPConnection('127.0.0.1', self.server.server_address[1], timeout=10)
        conn.putrequest(method, path, skip_host=True, skip_accept_encoding=True)
        for k, v in (headers if headers is not None else headers_for(self.server, method, path, body)):
            conn.putheader(k, v)
        conn.endheaders(body or None)
        resp = conn.getresponse()
        data = resp.read()
        conn.close()
        return resp, data

    def raw_request(self, method, path, body):
        import socket
        lines = ['%s %s HTTP/1.1' % (method, path)] + ['%s: %s' % kv for kv in headers_for(self.server, method, path, body)]
        with socket.create_connection(('127.0.0.1', self.server.server_address[1]), timeout=10) as sock:
            sock.sendall(('\r\n'.join(lines) + '\r\n\r\n').encode() + body)
            chunks = []
            while True:
                chunk = sock.recv(65536)
                if not chunk:
                    return b''.join(chunks)
                chunks.append(chunk)

    def control(self, orders):
        body = json.dumps(orders).encode()
        resp, _ = self.request('POST', '/__control', body, [('Content-Length', str(len(body)))])
        self.assertEqual(resp.status, 200)

    def control_channel(self, lines):
        """A stand-in for an application's control channel that reads
        `lines` commands and answers each "ok": its socket path, the lines
        read and the thread to join."""
        import socket
        path = os.path.join(self.fixtures, 'control.sock')
        listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        listener.bind(path)
        listener.listen(1)
        got = []

        def serve():
            with listener:
                conn, _ = listener.accept()
                with conn:
                    reader = conn.makefile('r')
                    for _ in range(lines):
                        got.append(reader.readline())
                        conn.sendall(b'ok\n')
        t = threading.Thread(target=serve)
        t.start()
        return path, got, t

    def token_req(self, action='alert'):
        return ('<tokenReq><pushToken>tok</pushToken><actionType>%s</actionType><deviceID>d</deviceID>'
                '<deviceName>p;m</deviceName></tokenReq>' % action).encode()

    def test_token_variants(self):
        for variant, expected in [('new', '<tokenRes>new</tokenRes>'), ('child:duplicate',
                                  '<tokenRes><result>duplicate</result></tokenRes>'), ('empty', '<tokenRes/>'),
                                  ('wrongroot:new', '<tokenAnswer>new</tokenAnswer>'), ('other', '<tokenRes>other</tokenRes>')]:
            self.control({'token': variant})
            resp, data = self.request('POST', cs.SERVICE + '/registry', self.token_req())
            self.assertEqual((resp.status, data.decode()), (200, expected), variant)
        resp, _ = self.request('POST', cs.SERVICE + '/registry', self.token_req('loud'))
        self.assertEqual(resp.status, 400)

    def test_headers_and_signature_are_checked(self):
        body = self.token_req()
        good = headers_for(self.server, 'POST', cs.SERVICE + '/registry', body)
        swapped = [good[1], good[0]] + good[2:]
        forged = [('Authorization', 'QelAuth AAAA')] + good[1:]
        for name, headers in [('order', swapped), ('signature', forged)]:
            resp, _ = self.request('POST', cs.SERVICE + '/registry', body, headers)
            self.assertEqual(resp.status, 400, name)
        resp, data = self.request('GET', '/__requests', headers=[])
        refused = [r['refused'] for r in json.loads(data)['requests']]
        self.assertEqual(refused[0].split(' ')[0], 'header')
        self.assertEqual(refused[1], 'authorization')

    def test_signature_over_the_address_given(self):
        """A client given a proxy's address signs that address."""
        body = self.token_req()
        path = cs.SERVICE + '/registry'
        signed = lambda authority: [('Authorization', cs.expected_authorization(  # noqa: E731
            SECRET, 'POST', 'http://%s%s' % (authority, path), body))] + headers_for(self.server, 'POST', path, body)[1:]
        self.control({'public_authority': '127.0.0.1:1'})
        self.assertEqual(self.request('POST', path, body, signed('127.0.0.1:1'))[0].status, 200)
        self.assertEqual(self.request('POST', path, body, signed(self.server.authority))[0].status, 400)
        self.control({'public_authority': None})
        self.assertEqual(self.request('POST', path, body, signed(self.server.authority))[0].status, 200)

    def test_share_and_sync_with_failing_recipient(self):
        self.control({'failing': ['bob']})
        for letter, kind in [('U', 'share'), ('F', 'sync')]:
            body = ('<uploadReq><deviceID>d</deviceID><type>%s</type><postType>device</postType>'
                    '<title><![CDATA[a & b]]></title><mainURL><![CDATA[http://x]]></mainURL><subURL><![CDATA[]]>'
                    '</subURL><text><![CDATA[t]]></text><shareUserList><shareUser><shareUserID>ann</shareUserID>'
                    '</shareUser><shareUser><shareUserID>bob</shareUserID></shareUser></shareUserList></uploadReq>'
                    % letter).encode()
            resp, data = self.request('POST', cs.SERVICE + '/data', body)
            self.assertEqual(resp.status, 200)
            root = ET.fromstring(data)
            self.assertEqual([e.findtext('userID') for e in root.findall('succeededUserList')], ['ann'])
            self.assertEqual([e.findtext('userID') for e in root.findall('failedUserList')], ['bob'])
        _, data = self.request('GET', '/__requests', headers=[])
        state = json.loads(data)
        self.assertEqual([r['kind'] for r in state['requests']], ['share', 'sync'])
        self.assertEqual([(p['recipient'], p['type'], p['title']) for p in state['pushes']],
                         [('ann', 'U', 'a & b'), ('ann', 'F', 'a & b')])

    def test_buddy_list_matches_uploaded_addresses(self):
        self.control({'buddies': [{'userID': 'u2', 'userName': 'Bo & Co', 'emails': ['bo@x.org']},
                                  {'userID': 'u3', 'phones': ['555'], 'isAppUser': 'N'},
                                  {'userID': 'u4', 'emails': ['nobody@x.org']}]})
        body = ('<buddyListReq><userList><userInfo><index>1</index><email>a@x^bo@x.org</email><phoneNumber>'
                '</phoneNumber></userInfo><userInfo><index>2</index><email></email><phoneNumber>1^555'
                '</phoneNumber></userInfo></userList> </buddyListReq>').encode()
        resp, data = self.request('POST', cs.SERVICE + '/buddy/list', body)
        self.assertEqual(resp.status, 200)
        infos = ET.fromstring(data).findall('buddyList/buddyInfo')
        self.assertEqual([(i.findtext('userID'), i.findtext('index'), i.findtext('isAppUser'), i.findtext('userName'))
                          for i in infos], [('u2', '1', 'y', 'Bo & Co'), ('u3', '2', 'N', '')])
        self.control({'buddy_reply': '<buddyListRes><buddyList/></buddyListRes>'})
        resp, data = self.request('POST', cs.SERVICE + '/buddy/list', body)
        self.assertEqual(data, b'<buddyListRes><buddyList/></buddyListRes>')
        resp, _ = self.request('POST', cs.SERVICE + '/buddy/list', b'<buddyListReq><other/></buddyListReq>')
        self.assertEqual(resp.status, 400)

    def test_push_texts(self):
        fields = {'murl': 'http://a;b', 'surl': 's\\x', 'title': 'T', 'senderID': 'd', 'senderName': 'N', 'text': 'x;y'}
        cases = [
            (('e', 'c1', 'U', fields), 'action=e;cid=c1;type=U;murl=http://a\\;b;surl=s\\\\x;title=T;senderID=d;'
                                       'senderName=N;text=x\\;y'),
            (('n', 'c1', 'I', fields), 'action=n;cid=c1;type=I'),
            (('n', 'm1', 'F', {'murl': 'u1', 'surl': 'dev'}), 'action=n;cid=m1;type=F;murl=u1;surl=dev'),
            (('n', 'm1', 'E', {}), 'action=n;cid=m1;type=E;murl=;surl='),
            (('n', 'm1', 'X', {'murl': 'u2'}), 'action=n;cid=m1;type=X;murl=u2'),
        ]
        for args, expected in cases:
            self.assertEqual(cs.push_text(*args), expected, args[2])

    def test_shared_content_is_served_and_delivered(self):
        body = ('<uploadReq><deviceID>d</deviceID><type>T</type><postType>device</postType><title><![CDATA[a<b]]>'
                '</title><mainURL><![CDATA[http://m]]></mainURL><subURL><![CDATA[]]></subURL><text><![CDATA[t]]>'
                '</text><shareUserList><shareUser><shareUserID>ann</shareUserID></shareUser></shareUserList>'
                '</uploadReq>').encode()
        self.request('POST', cs.SERVICE + '/data', body)
        _, data = self.request('GET', '/__requests', headers=[])
        push = json.loads(data)['pushes'][0]
        self.assertEqual(push['push'], 'action=n;cid=%s;type=T' % push['cid'])
        resp, data = self.request('GET', cs.SERVICE + '/' + push['cid'])
        root = ET.fromstring(data)
        self.assertEqual((root.findtext('title'), root.findtext('mainURL'), root.findtext('type')), ('a<b', 'http://m', 'T'))
        # Delivery to a control channel: one "push" command per text.
        path, got, t = self.control_channel(1)
        body = json.dumps({'deliver': {'socket': path, 'recipient': 'ann'}}).encode()
        resp, data = self.request('POST', '/__control', body, [('Content-Length', str(len(body)))])
        t.join(10)
        self.assertEqual(json.loads(data), ['ok'])
        self.assertEqual(got, ['push "action=n;cid=%s;type=T"\n' % push['cid']])

    def test_demo_is_delivered_once_per_state_file(self):
        path, got, t = self.control_channel(2)
        kept = os.path.join(self.fixtures, 'service-state.json')
        demo = {'recipient': 'me', 'socket': path, 'contents': [
            {'type': 'T', 'title': 'Note', 'murl': 'http://m/1', 'text': 'hi'},
            {'type': 'U', 'title': 'Page', 'murl': 'http://m/2'}]}
        first = cs.State(SECRET, None)
        first.load(kept)
        cs.deliver_demo(first, demo)
        t.join(10)
        self.assertEqual(got, ['push "action=n;cid=srv000001;type=T"\n', 'push "action=n;cid=srv000002;type=U"\n'])
        self.assertFalse(os.path.exists(kept + '.tmp'))
        # A second start in the same root: nothing announced, the contents
        # still served, new ids go on from the last.
        second = cs.State(SECRET, None)
        second.load(kept)
        self.assertTrue(second.demo_delivered)
        cs.deliver_demo(second, demo)              # the channel is gone: nothing could be sent
        self.assertEqual(len(got), 2)
        self.assertEqual(sorted(second.stored), ['srv000001', 'srv000002'])
        self.assertEqual(second.next_id, 3)
        self.assertEqual(ET.fromstring(second.stored['srv000001']).findtext('title'), 'Note')
        # A delivery that cannot reach the application is tried again later
        # with the same contents.
        os.remove(kept)
        third = cs.State(SECRET, None)
        third.load(kept)
        cs.deliver_demo(third, dict(demo, socket=os.path.join(self.fixtures, 'nobody.sock')))
        self.assertFalse(third.demo_delivered)
        self.assertIsNotNone(third.demo)
        self.assertEqual([p['cid'] for p in third.demo_pushes], ['srv000001', 'srv000002'])
        self.assertEqual(json.load(open(kept))['next_id'], 3)

    def test_retrieval_fixtures(self):
        resp, data = self.request('GET', cs.SERVICE + '/c-1')
        self.assertEqual((resp.status, ET.fromstring(data).tag), (200, 'contentRes'))
        for missing in ['/c-2', '/..%2Fx', '/']:
            resp, _ = self.request('GET', cs.SERVICE + missing)
            self.assertEqual(resp.status, 404, missing)

    def test_misbehaviours(self):
        path = cs.SERVICE + '/registry'
        for how in ['404', '500']:
            self.control({'misbehave': [how]})
            resp, _ = self.request('POST', path, self.token_req())
            self.assertEqual(resp.status, int(how))
        # Scoped to one path: other paths answer normally meanwhile.
        self.control({'misbehave_on': {'/buddy/list': ['500']}})
        resp, _ = self.request('POST', path, self.token_req())
        self.assertEqual(resp.status, 200)
        resp, _ = self.request('POST', cs.SERVICE + '/buddy/list', b'<buddyListReq/>')
        self.assertEqual(resp.status, 500)
        self.control({'misbehave': ['trailing']})
        raw = self.raw_request('POST', path, self.token_req())
        head, _, data = raw.partition(b'\r\n\r\n')
        self.assertIn(b'Content-Length: 24', head)
        self.assertTrue(data.startswith(b'<tokenRes>new</tokenRes>') and len(data) > 24)
        self.control({'misbehave': ['nolength']})
        resp, data = self.request('POST', path, self.token_req())
        self.assertIsNone(resp.getheader('Content-Length'))
        self.control({'misbehave': ['wrongroot']})
        _, data = self.request('POST', path, self.token_req())
        self.assertEqual(ET.fromstring(data).tag, 'otherRoot')
        self.control({'misbehave': ['badxml']})
        _, data = self.request('POST', path, self.token_req())
        self.assertRaises(ET.ParseError, ET.fromstring, data)
        self.control({'misbehave': ['close']})
        self.assertRaises((http.client.HTTPException, ConnectionError), self.request, 'POST', path, self.token_req())
        self.control({'misbehave': ['short']})
        conn = http.client.HTTPConnection('127.0.0.1', self.server.server_address[1], timeout=10)
        conn.putrequest('POST', path, skip_host=True, skip_accept_encoding=True)
        for k, v in headers_for(self.server, 'POST', path, self.token_req()):
            conn.putheader(k, v)
        conn.endheaders(self.token_req())
        resp = conn.getresponse()
        self.assertRaises(http.client.IncompleteRead, resp.read)
        conn.close()


if __name__ == '__main__':
    unittest.main()
