"""The reference vendor service on its own: bad requests, ETag and 304, the
catalogue rebuilt when its folder changes, the update answer's file read again,
and the two web servers facing malformed requests.

    python3 vendor_service_test.py [Class.test_name ...]
"""
# SPDX-License-Identifier: GPL-3.0-or-later
import hashlib
import io
import os
import shutil
import socket
import time
import subprocess
import sys
import tempfile
import unittest
import wsgiref.util
import zipfile

SERVICE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "service")
sys.path.insert(0, SERVICE)
import vendor_app  # noqa: E402

API = vendor_app.SCRIPT_API_PATH
BASE = "os=windows&bc=32&sxv=1.2.0.0"


def call(app, path, query="", method="GET", headers=None):
    """The app's status code, headers and body for one request."""
    environ = {"REQUEST_METHOD": method, "PATH_INFO": path, "QUERY_STRING": query}
    for name, value in (headers or {}).items():
        environ["HTTP_" + name.upper().replace("-", "_")] = value
    wsgiref.util.setup_testing_defaults(environ)
    seen = {}

    def start_response(status, response_headers):
        seen["status"] = int(status.split()[0])
        seen["headers"] = dict(response_headers)

    body = b"".join(app(environ, start_response))
    return seen["status"], seen["headers"], body


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def script(name, description="Does a thing."):
    return ('def GetName():\n    return "%s"\n\n\ndef GetAuthor():\n    return "Someone"\n\n\n'
            'def GetDescription():\n    return "%s"\n' % (name, description))


class TempFolderTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="sx_vendor_")
        self.addCleanup(shutil.rmtree, self.dir)


class BadRequestTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.app = vendor_app.create_app(vendor_app.Config())

    def test_bad_requests_get_a_client_error_and_no_traceback(self):
        cases = [
            ("/", "", 404),
            ("/software/scribbix/other.php", "", 404),
            (API, BASE, 400),                                   # no action
            (API, BASE + "&action=", 400),
            (API, BASE + "&action=delete&id=1", 400),
            (API, BASE + "&action=getname", 404),               # no id
            (API, BASE + "&action=getname&id=99", 404),
            (API, BASE + "&action=download&id=0", 404),
            (API, BASE + "&action=download&id=-1", 404),
            (API, BASE + "&action=download&id=1x", 404),
            (API, BASE + "&action=getname&id=%D9%A1", 404),     # an Arabic-Indic one
            (API, BASE + "&action=getname&id=" + "9" * 30, 404),
            (API, BASE + "&action=search&q=%FF%FE", 400),        # not UTF-8
            (API, BASE + "&action=search&q=\xff", 400),          # a raw byte, not UTF-8
            (API, BASE + "&action=search&q=" + "a" * vendor_app.MAX_QUERY, 400),
            (API, "&" * 100000 + "action=home", 400),
        ]
        for path, query, expected in cases:
            with self.subTest(path=path, query=query[:80]):
                status, headers, body = call(self.app, path, query)
                self.assertEqual(expected, status)
                self.assertEqual(str(len(body)), headers["Content-Length"])
                self.assertNotIn(b"Traceback", body)
        status, headers, _ = call(self.app, vendor_app.UPDATE_PATH, method="POST")
        self.assertEqual((405, "GET, HEAD"), (status, headers["Allow"]))

    def test_search_keeps_a_plus_sign_and_finds_by_category_and_text(self):
        status, _, body = call(self.app, API, BASE + "&action=search&category=Programming&q=sort")
        self.assertEqual(200, status)
        self.assertIn(b"download/3", body)
        self.assertNotIn(b"download/1'", body)
        _, _, body = call(self.app, API, BASE + "&action=search&category=All&q=a+b%20%26")
        self.assertIn("<b>'a+b &amp;'</b>".encode(), body)
        self.assertIn(b"No scripts found.", body)


class CachingTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.app = vendor_app.create_app(vendor_app.Config())

    def test_an_archive_carries_its_sha256_and_a_matching_etag_gets_304(self):
        query = BASE + "&action=download&id=2"
        status, headers, body = call(self.app, API, query)
        self.assertEqual(200, status)
        self.assertEqual('"%s"' % hashlib.sha256(body).hexdigest(), headers["ETag"])
        self.assertEqual(str(len(body)), headers["Content-Length"])
        self.assertIn("max-age", headers["Cache-Control"])
        self.assertEqual(["sx_ChangeCase.py"], zipfile.ZipFile(io.BytesIO(body)).namelist())
        etag = headers["ETag"]
        for if_none_match, expected in [(etag, 304), ("W/" + etag, 304), ('"x", ' + etag, 304),
                                        ("*", 304), ('"x"', 200), (etag[:-2] + '"', 200)]:
            with self.subTest(if_none_match=if_none_match):
                status, headers, again = call(self.app, API, query,
                                              headers={"If-None-Match": if_none_match})
                self.assertEqual(expected, status)
                self.assertEqual(etag, headers["ETag"])
                self.assertEqual(body if expected == 200 else b"", again)

    def test_head_sends_the_headers_without_the_body(self):
        _, get_headers, _ = call(self.app, vendor_app.UPDATE_PATH, "os=windows&bc=32&cv=1.2.0.0")
        status, headers, body = call(self.app, vendor_app.UPDATE_PATH, method="HEAD")
        self.assertEqual((200, b""), (status, body))
        self.assertEqual(get_headers, headers)


class CatalogueFolderTest(TempFolderTest):
    def home(self, app):
        status, _, body = call(app, API, BASE + "&action=home")
        self.assertEqual(200, status)
        return body.decode()

    def test_a_folder_added_changed_or_removed_is_served_at_once(self):
        catalogue = os.path.join(self.dir, "scripts")
        write(os.path.join(catalogue, "Beta", "sx_Beta.py"), script("Beta Script"))
        write(os.path.join(catalogue, vendor_app.INDEX_NAME), "# listed\n4 Beta Search\n")
        app = vendor_app.create_app(vendor_app.Config(catalogue=catalogue, rescan_seconds=0))
        self.assertIn("download/4", self.home(app))
        self.assertNotIn("Alpha", self.home(app))

        # Unlisted folders come after the listed numbers, in name order; a
        # folder without its module, or hidden, is not a script.
        write(os.path.join(catalogue, "Gamma", "sx_Gamma.py"), script("Gamma Script"))
        write(os.path.join(catalogue, "Alpha", "sx_Alpha.py"), script("Alpha Script"))
        write(os.path.join(catalogue, "Alpha", "helper.py"), "X = 1\n")
        write(os.path.join(catalogue, "Empty", "readme.txt"), "no module\n")
        write(os.path.join(catalogue, ".hidden", "sx_.hidden.py"), script("Hidden"))
        self.assertEqual((200, b"Alpha"), call(app, API, BASE + "&action=getname&id=5")[::2])
        self.assertEqual((200, b"Gamma"), call(app, API, BASE + "&action=getname&id=6")[::2])
        self.assertEqual(404, call(app, API, BASE + "&action=getname&id=7")[0])
        _, headers, archive = call(app, API, BASE + "&action=download&id=5")
        self.assertEqual(["helper.py", "sx_Alpha.py"],
                         zipfile.ZipFile(io.BytesIO(archive)).namelist())

        # An edited file gives a new archive and ETag.
        write(os.path.join(catalogue, "Alpha", "helper.py"), "X = 22\n")
        _, new_headers, new_archive = call(app, API, BASE + "&action=download&id=5")
        self.assertNotEqual(headers["ETag"], new_headers["ETag"])
        self.assertEqual(b"X = 22\n", zipfile.ZipFile(io.BytesIO(new_archive)).read("helper.py"))

        shutil.rmtree(os.path.join(catalogue, "Beta"))
        self.assertEqual(404, call(app, API, BASE + "&action=download&id=4")[0])
        self.assertNotIn("Beta Script", self.home(app))

    def test_a_script_that_cannot_be_read_is_left_out_and_the_others_served(self):
        catalogue = os.path.join(self.dir, "scripts")
        write(os.path.join(catalogue, "Good", "sx_Good.py"), script("Good Script"))
        write(os.path.join(catalogue, "Broken", "sx_Broken.py"), "def GetName(:\n")
        write(os.path.join(catalogue, vendor_app.INDEX_NAME),
              "1 Broken Misc\n2 Good Search\nnot a line\n3 Missing Search\n")
        app = vendor_app.create_app(vendor_app.Config(catalogue=catalogue, rescan_seconds=0))
        self.assertIn("Good Script", self.home(app))
        self.assertEqual(404, call(app, API, BASE + "&action=getname&id=1")[0])
        self.assertEqual(404, call(app, API, BASE + "&action=getname&id=3")[0])

    def test_the_catalogue_is_looked_at_once_per_rescan_period(self):
        catalogue = os.path.join(self.dir, "scripts")
        write(os.path.join(catalogue, "Beta", "sx_Beta.py"), script("Beta Script"))
        app = vendor_app.create_app(vendor_app.Config(catalogue=catalogue, rescan_seconds=3600))
        self.home(app)
        write(os.path.join(catalogue, "Alpha", "sx_Alpha.py"), script("Alpha Script"))
        self.assertNotIn("Alpha Script", self.home(app))


class UpdateAnswerTest(TempFolderTest):
    def answer(self, app):
        status, _, body = call(app, vendor_app.UPDATE_PATH, "os=windows&bc=32&cv=1.2.0.0")
        self.assertEqual(200, status)
        return body

    def test_the_file_is_read_again_when_it_changes(self):
        path = os.path.join(self.dir, "update.txt")
        with open(path, "wb") as f:
            f.write(b"<NOUPDATE>\n")
        app = vendor_app.create_app(vendor_app.Config(update_file=path, rescan_seconds=0))
        # The line end an editor adds is not part of the answer.
        self.assertEqual(b"<NOUPDATE>", self.answer(app))
        for content, expected in [(b"https://downloads.example/1.3\r\n",
                                   b"https://downloads.example/1.3"),
                                  (b"<NOUPDATE>\n\n", b"<NOUPDATE>\n"),
                                  (b"", b"")]:
            # Replaced the way editors save: a new file moved over the old.
            with open(path + ".new", "wb") as f:
                f.write(content)
            os.replace(path + ".new", path)
            self.assertEqual(expected, self.answer(app))
        with open(path, "wb") as f:
            f.write(b"<NOUPDATE>")
        self.assertEqual(b"<NOUPDATE>", self.answer(app))
        # A file gone keeps the last answer.
        os.remove(path)
        self.assertEqual(b"<NOUPDATE>", self.answer(app))

    def test_the_setting_is_sent_exactly_and_a_missing_file_stops_the_start(self):
        app = vendor_app.create_app(vendor_app.Config(update_answer="<NOUPDATE>\n"))
        self.assertEqual(b"<NOUPDATE>\n", self.answer(app))
        with self.assertRaises(ValueError):
            vendor_app.create_app(vendor_app.Config(update_file=os.path.join(self.dir, "none")))


class ServersTest(unittest.TestCase):
    """Malformed requests reach the web servers themselves before the app."""

    def start(self, server):
        process = subprocess.Popen(
            ["/usr/bin/python3", os.path.join(SERVICE, "vendor_service.py"), "--port", "0",
             "--quiet", "--server", server],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.addCleanup(process.wait)
        self.addCleanup(process.terminate)
        return int(process.stdout.readline())

    def exchange(self, port, request):
        """The answer, or None when the server dropped the connection."""
        with socket.create_connection(("127.0.0.1", port), timeout=10) as s:
            answer = b""
            try:
                s.sendall(request)
                s.shutdown(socket.SHUT_WR)
                while chunk := s.recv(65536):
                    answer += chunk
            except TimeoutError:
                raise
            except OSError:  # reset, or closed before all was sent
                return None
        return answer

    def test_both_servers_refuse_malformed_requests_and_keep_serving(self):
        update = b"GET /software/scribbix/update.php?os=windows&bc=32&cv=1.2.0.0 HTTP/1.0\r\n\r\n"
        for server in ("embedded", "gunicorn"):
            port = self.start(server)
            for request, may_drop in [
                    (b"GET /software/scribbix/script_api.php?q=" + b"a" * 3000
                     + b" HTTP/1.0\r\n\r\n", False),
                    (b"GET /software/scribbix/script_api.php?action=search&q=\xff\xfe"
                     b" HTTP/1.0\r\n\r\n", False),
                    # Refused by the server itself, which may close before
                    # reading the rest.
                    (b"GET /software/scribbix/script_api.php?q=" + b"a" * 200000
                     + b" HTTP/1.0\r\n\r\n", True)]:
                with self.subTest(server=server, request=request[:60]):
                    answer = self.exchange(port, request)
                    if answer is None and may_drop:
                        continue
                    self.assertRegex(answer, rb"^HTTP/1\.[01] 4\d\d ")
                    self.assertNotIn(b"Traceback", answer)
            with self.subTest(server=server):
                self.assertTrue(self.exchange(port, update).endswith(b"\r\n\r\n<NOUPDATE>"))

    def test_clients_that_stall_or_drip_do_not_hold_up_the_others(self):
        update = b"GET /software/scribbix/update.php?os=windows&bc=32&cv=1.2.0.0 HTTP/1.0\r\n\r\n"
        for server in ("embedded", "gunicorn"):
            with self.subTest(server=server):
                port = self.start(server)
                # One says nothing after connecting, another sends half a
                # request line a byte at a time and stops.
                stalled = socket.create_connection(("127.0.0.1", port), timeout=10)
                self.addCleanup(stalled.close)
                dripping = socket.create_connection(("127.0.0.1", port), timeout=10)
                self.addCleanup(dripping.close)
                for byte in b"GET /software/scri":
                    dripping.send(bytes([byte]))
                started = time.monotonic()
                self.assertTrue(self.exchange(port, update).endswith(b"\r\n\r\n<NOUPDATE>"))
                self.assertLess(time.monotonic() - started, 5)


if __name__ == "__main__":
    unittest.main()
