"""The editor's JSON API over HTTP against the built tool: who gets in, that changes
reach the settings file (read back by the command line), that refusals are the
command line's JSON errors, export and import, and requests the server must refuse."""

import fcntl
import json
import os
import resource
import shutil
import signal
import socket
import stat
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import serve_support  # noqa: E402
from serve_support import Server  # noqa: E402

DEBAND = "processing\\artifactRemoval\\debandLevel"
DEBAND_ACTIVE = "processing\\artifactRemoval\\debandActive"


def wait_until(condition, seconds=10):
    """Polls condition() every 10 ms until it holds; fails after seconds."""
    end = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > end:
            raise AssertionError("still not so after %d s" % seconds)
        time.sleep(0.01)


class Background(threading.Thread):
    """Runs fn in a thread of its own and keeps its result (or what it raised)."""

    def __init__(self, fn):
        super().__init__(daemon=True)
        self.fn, self.result, self.error = fn, None, None
        self.start()

    def run(self):
        try:
            self.result = self.fn()
        except Exception as e:  # noqa: BLE001 - handed to the test
            self.error = e

    def outcome(self, seconds=30):
        self.join(seconds)
        if self.is_alive():
            raise AssertionError("still running after %d s" % seconds)
        if self.error:
            raise self.error
        return self.result


class LockHeld:
    """The settings lock of a server's file, held as another run of the tool would."""

    def __init__(self, server):
        self.path = server.settings + ".lock"

    def __enter__(self):
        self.file = open(self.path, "a")
        fcntl.flock(self.file, fcntl.LOCK_EX)
        return self

    def release(self):
        if self.file:
            fcntl.flock(self.file, fcntl.LOCK_UN)
            self.file.close()
            self.file = None

    def __exit__(self, *exc):
        self.release()


class Access(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = Server()

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()

    def test_refused_requests(self):
        s = self.server
        # The token counts only in the X-Orl-Token header: a cookie (which browsers send
        # to every port of the machine) or the address never carries it.
        no_token = [
            ("no token", {}),
            ("wrong token", {"X-Orl-Token": "0" * len(s.token)}),
            ("the token as a cookie only", {"Cookie": "orlsettings_%d=%s" % (s.port, s.token)}),
            ("the token as any cookie", {"Cookie": "orlsettings=%s; token=%s" % (s.token, s.token)}),
        ]
        elsewhere = [
            ("foreign origin", {"Origin": "http://evil.example"}),
            ("origin of another port", {"Origin": "http://%s:%d" % (s.host, s.port + 1)}),
            ("null origin", {"Origin": "null"}),
            ("cross-site fetch", {"Sec-Fetch-Site": "cross-site"}),
            ("rebound host name", {"Host": "attacker.example:%d" % s.port}),
            ("host without the port", {"Host": s.host}),
        ]
        set_body = '{"path": "%s", "value": "2"}' % DEBAND.replace("\\", "\\\\")
        requests = [("GET", "/api/session", None), ("POST", "/api/set", set_body),
                    ("GET", "/api/session?token=" + s.token, None), ("POST", "/api/set?token=" + s.token, set_body)]
        for what, headers, token in [c + (False,) for c in no_token] + [c + (True,) for c in elsewhere]:
            for method, path, body in requests + ([("GET", "/", None)] if token else []):
                with self.subTest(what, method=method, path=path):
                    h = dict(headers)
                    if body:
                        h["Content-Type"] = "application/json"
                    status, _, data = s.raw(method, path, body, h, token=token)
                    self.assertEqual(status, 403, data)
        # Nothing of the refused writes arrived.
        code, doc = s.cli_json("get", DEBAND)
        self.assertEqual((code, doc["value"]), (0, 0))

    def test_one_time_code(self):
        with Server() as s:
            # The page holds nothing secret and needs no token; nothing sets a cookie.
            status, headers, page = s.raw("GET", "/", token=False)
            self.assertEqual(status, 200)
            self.assertIn(b"<script src=\"/app.js\"", page)
            self.assertIn("script-src 'self'", headers["Content-Security-Policy"])
            self.assertNotIn("Set-Cookie", headers)

            # The code of the first address was exchanged when the server started: a
            # second use is refused, whoever brings it.
            status, doc = s.exchange(s.first_code)
            self.assertEqual(status, 403, doc)
            self.assertNotIn("token", doc)
            code = s.url.rsplit("=", 1)[1]
            for what, presented, headers in (("wrong code", "0" * len(code), {}),
                                             ("empty code", "", {}),
                                             ("another site", code, {"Origin": "http://evil.example"}),
                                             ("rebound host", code, {"Host": "attacker.example:%d" % s.port})):
                with self.subTest(what):
                    status, doc = s.exchange(presented, headers)
                    self.assertEqual(status, 403, doc)
                    self.assertNotIn("token", doc)
            status, _, _ = s.raw("GET", "/session", token=False)
            self.assertEqual(status, 405)
            # The refusals spent nothing: the printed code opens one session, once.
            status, doc = s.exchange(code, {"Origin": s.origin})
            self.assertEqual((status, doc["token"]), (200, s.token))
            self.assertEqual(s.exchange(code)[0], 403)
            # The server prints a new address for a further browser.
            fresh = s.next_address().group(3)
            self.assertNotIn(fresh, (code, s.first_code))
            self.assertEqual(s.exchange(fresh)[0], 200)

    def test_same_origin_page_requests_pass(self):
        s = self.server
        status, doc = s.api("session", headers={"Origin": s.origin, "Sec-Fetch-Site": "same-origin"})
        self.assertEqual(status, 200)
        self.assertEqual(doc["edition"], "renderer")
        status, _ = s.api("session", headers={"Host": "localhost:%d" % s.port, "Origin": "http://localhost:%d" % s.port})
        self.assertEqual(status, 200)

    def test_listening_on_every_network_takes_addresses_but_no_names(self):
        with Server(extra=["--listen", "0.0.0.0"]) as s:
            self.assertTrue(any("without encryption" in line for line in s.lines), s.lines)
            for host, status in (("127.0.0.1", 200), ("192.168.1.20", 200), ("[fe80::1]", 200), ("localhost", 200),
                                 ("renderer.example", 403), ("192.168.1.20.nip.example", 403)):
                with self.subTest(host=host):
                    got, _ = s.api("session", headers={"Host": "%s:%d" % (host, s.port)})
                    self.assertEqual(got, status)

    def test_each_run_has_its_own_token(self):
        with Server() as other:
            self.assertNotEqual(other.token, self.server.token)
            self.assertGreaterEqual(len(other.token), 32)


class Values(unittest.TestCase):
    def setUp(self):
        self.server = Server()

    def tearDown(self):
        self.server.stop()

    def test_set_reaches_the_file_and_refusals_match_the_command_line(self):
        s = self.server
        status, doc = s.api("set", {"path": DEBAND, "value": "2"})
        self.assertEqual(status, 200, doc)
        self.assertEqual(doc["value"], 2)
        status, doc = s.api("set", {"path": DEBAND_ACTIVE, "value": True})
        self.assertEqual(status, 200, doc)
        # A new process reads what the server saved.
        self.assertEqual(s.cli_json("get", DEBAND)[1]["value"], 2)
        self.assertEqual(s.cli_json("get", DEBAND_ACTIVE)[1]["value"], True)

        for args, http_status in (({"path": DEBAND, "value": "9"}, 422),
                                  ({"path": DEBAND, "value": "two"}, 422),
                                  ({"path": "processing\\noSuchValue", "value": "1"}, 422),
                                  ({"path": "processing", "value": "1"}, 422)):
            with self.subTest(args=args):
                status, doc = s.api("set", args)
                self.assertEqual(status, http_status, doc)
                code, out, err = s.cli("set", args["path"], args["value"], "--json")
                cli_error = __import__("json").loads(out) if out.strip() else {"error": err.strip(), "exit": code}
                self.assertEqual(doc, cli_error)
        status, doc = s.api("set", {"path": DEBAND, "value": "9"})
        self.assertIn("0..2", doc["error"])
        self.assertEqual(s.cli_json("get", DEBAND)[1]["value"], 2)

    def test_bad_requests(self):
        s = self.server
        status, doc = s.api("no-such-operation")
        self.assertEqual((status, doc["exit"]), (404, 2))
        status, doc = s.api("set", {"path": DEBAND, "value": "1"}, method="GET")
        self.assertEqual(status, 405)
        status, _, data = s.raw("POST", "/api/set", "{not json", {"Content-Type": "application/json"})
        self.assertEqual(status, 400, data)
        status, doc = s.api("set", {"path": DEBAND, "value": {"nested": 1}})
        self.assertEqual((status, doc["exit"]), (400, 2))
        status, doc = s.api("set", {"path": DEBAND})
        self.assertEqual((status, doc["exit"]), (400, 2))
        # Operations on files the caller names stay with the command line.
        target = os.path.join(s.dir, "written.ocfg")
        for op, method in (("export", "POST"), ("import", "GET"), ("edid", "GET")):
            status, doc = s.api(op, {"file": target}, method=method)
            self.assertEqual(status, 404, (op, doc))
        self.assertFalse(os.path.exists(target))

    def test_reads(self):
        s = self.server
        status, tree = s.api("tree")
        self.assertEqual(status, 200)
        ids = [f["id"] for f in tree["folders"]]
        self.assertIn("processing", ids)
        status, listing = s.api("list", {"path": "processing\\artifactRemoval"})
        self.assertEqual(status, 200)
        self.assertIn("debandLevel", [v["id"] for v in listing["values"]])
        status, doc = s.api("list", {"path": "no\\such"})
        self.assertEqual((status, doc["exit"]), (422, 1))

    def test_revision_of_other_programs_shows(self):
        s = self.server
        _, before = s.api("session")
        self.assertEqual(s.cli("set", DEBAND, "1")[0], 0)
        _, after = s.api("session")
        self.assertGreater(after["storedRevision"], before["storedRevision"])
        # The server's next change builds on what the other program saved.
        status, doc = s.api("set", {"path": DEBAND_ACTIVE, "value": "true"})
        self.assertEqual(status, 200, doc)
        self.assertEqual(s.cli_json("get", DEBAND)[1]["value"], 1)
        self.assertEqual(s.cli_json("get", DEBAND_ACTIVE)[1]["value"], True)


class Transfer(unittest.TestCase):
    def test_export_and_import(self):
        with Server() as s:
            s.api("set", {"path": DEBAND, "value": "2"})
            status, headers, blob = s.raw("GET", "/api/export")
            self.assertEqual(status, 200)
            self.assertEqual(blob[:8], b"ocfg\x01\x00\x00\x00")
            self.assertIn("attachment", headers["Content-Disposition"])
            s.api("set", {"path": DEBAND, "value": "0"})

            status, _, data = s.raw("POST", "/api/import?name=junk.bin", b"not settings",
                                    {"Content-Type": "application/octet-stream"})
            self.assertEqual(status, 422, data)
            self.assertIn(b'\\"junk.bin\\" is not a settings blob.', data)
            self.assertEqual(s.cli_json("get", DEBAND)[1]["value"], 0)

            status, _, data = s.raw("POST", "/api/import?name=backup.ocfg", blob,
                                    {"Content-Type": "application/octet-stream"})
            self.assertEqual(status, 200, data)
            self.assertEqual(s.cli_json("get", DEBAND)[1]["value"], 2)


class Profiles(unittest.TestCase):
    def test_group_life_through_the_api(self):
        with Server() as s:
            status, doc = s.api("create-group", {"folder": "processing", "pages": ["deinterlacing", "artifactRemoval"],
                                                 "name": "", "firstProfile": "Film"})
            self.assertEqual(status, 200, doc)
            _, groups = s.api("groups")
            group = groups["groups"][0]
            path = group["path"]
            for op, args in (("add-profile", {"group": path, "name": "Video"}),
                             ("copy-profile", {"group": path, "profile": "Film", "name": "Film 2"}),
                             ("delete-profile", {"group": path, "profile": "Video"})):
                status, doc = s.api(op, args)
                self.assertEqual(status, 200, (op, doc))
            _, groups = s.cli_json("groups")
            names = [p["name"] for p in groups["groups"][0]["profiles"]]
            self.assertEqual(names, ["Film", "Film 2"])
            status, doc = s.api("delete-profile", {"group": path, "profile": "Nobody"})
            self.assertEqual((status, doc["exit"]), (422, 1))

            # Renamed through the API, the profile keeps its id; refusals are the command line's.
            _, before = s.api("profiles", {"group": path})
            status, doc = s.api("rename-profile", {"group": path, "profile": "Film 2", "name": "Late"})
            self.assertEqual(status, 200, doc)
            _, after = s.cli_json("profiles", path)
            self.assertEqual([(p["id"], p["name"]) for p in after["profiles"]],
                             [(p["id"], "Late" if p["name"] == "Film 2" else p["name"]) for p in before["profiles"]])
            for args, http_status in (({"group": path, "profile": "Late", "name": "FILM"}, 422),
                                      ({"group": path, "profile": "Nobody", "name": "X"}, 422),
                                      ({"group": path, "profile": "Late", "name": ""}, 400)):
                with self.subTest(args=args):
                    status, doc = s.api("rename-profile", args)
                    self.assertEqual(status, http_status, doc)
                    code, cli_doc = s.cli_json("rename-profile", args["group"], args["profile"], args["name"])
                    self.assertEqual((doc, code), (cli_doc, doc["exit"]))
            self.assertEqual([p["name"] for p in s.cli_json("profiles", path)[1]["profiles"]], ["Film", "Late"])

            rules = 'if (srcfps < 30) "Film"\nelse "Late"'
            status, doc = s.api("set", {"path": path + "\\autoselectRules", "value": rules})
            self.assertEqual(status, 200, doc)
            status, doc = s.api("set", {"path": path + "\\autoselectActive", "value": "true"})
            self.assertEqual(status, 200, doc)
            status, doc = s.api("recheck", {"number": ["srcfps=23.976"]})
            self.assertEqual(status, 200, doc)
            chosen = [g for g in doc["groups"] if g["path"] == path][0]
            self.assertEqual(chosen["active"], "Film")
            status, doc = s.api("recheck", {"number": ["srcfps=50"]})
            chosen = [g for g in doc["groups"] if g["path"] == path][0]
            self.assertEqual(chosen["active"], "Late")


class Selection(unittest.TestCase):
    """The server holds the settings open: an activation and automatic selection switched
    off last from request to request, until another program saves the settings."""

    def test_activation_lasts_until_another_program_saves(self):
        with Server() as s:
            status, doc = s.api("create-group", {"folder": "processing", "pages": ["deinterlacing"],
                                                 "name": "Sources", "firstProfile": "Film"})
            self.assertEqual(status, 200, doc)
            group = s.api("groups")[1]["groups"][0]["path"]
            self.assertEqual(s.api("add-profile", {"group": group, "name": "Video"})[0], 200)

            def selection():
                _, doc = s.api("profiles", {"group": group})
                return [p["name"] for p in doc["profiles"] if p["active"]], doc["autoselect"]

            self.assertEqual(s.api("activate", {"group": group, "profile": "Video"})[0], 200)
            self.assertEqual(s.api("autoselect", {"group": group, "state": "off"})[0], 200)
            self.assertEqual(selection(), (["Video"], False))
            # A change of the server's own keeps it; a value read goes through the active profile.
            self.assertEqual(s.api("set", {"path": group + "\\contentType", "value": "video"})[0], 200)
            self.assertEqual(s.api("set", {"path": DEBAND, "value": "1"})[0], 200)
            self.assertEqual(selection(), (["Video"], False))
            self.assertEqual(s.api("get", {"path": group + "\\contentType"})[1]["value"], "video")
            # The command line loads anew, so its first profile is active there.
            self.assertEqual(s.cli_json("get", group + "\\Film\\deinterlacing\\contentType")[1]["value"], "auto")

            # Another program saves: the server loads its settings, and with them the
            # selection a load makes.
            self.assertEqual(s.cli("set", DEBAND, "2")[0], 0)
            self.assertEqual(s.api("get", {"path": DEBAND})[1]["value"], 2)
            self.assertEqual(selection(), (["Film"], True))

    def test_changes_wait_for_the_settings_lock(self):
        import fcntl
        with Server(environment={"ORLSETTINGS_LOCK_TIMEOUT": "0"}) as s:
            with open(s.settings + ".lock", "a") as lock:
                fcntl.flock(lock, fcntl.LOCK_EX)  # another run of the tool is changing the settings
                status, doc = s.api("set", {"path": DEBAND, "value": "2"})
                self.assertEqual((status, doc["exit"]), (422, 1), doc)
                self.assertEqual(s.api("get", {"path": DEBAND})[0], 200)  # reads need no lock
                fcntl.flock(lock, fcntl.LOCK_UN)
            self.assertEqual(s.api("set", {"path": DEBAND, "value": "2"})[0], 200)
            self.assertEqual(s.cli_json("get", DEBAND)[1]["value"], 2)


class Displays(unittest.TestCase):
    def test_monitors_with_their_decoded_edids(self):
        with Server(monitors=["edid02.bin"]) as s:
            self.assertEqual(s.cli("summary")[0], 0)  # keeps the display's device folder
            status, doc = s.api("monitors")
            self.assertEqual(status, 200, doc)
            (monitor,) = doc["monitors"]
            self.assertTrue(monitor["connected"])
            self.assertIn("renderTarget", monitor)
            edid = monitor["edid"]
            self.assertEqual((edid["manufacturer"], edid["vendor"]), ("GSM", "LG Electronics"))
            self.assertEqual((edid["productCode"], edid["serialNumber"]), (30537, 332059))
            self.assertEqual((edid["week"], edid["year"], edid["hdr"], edid["bitDepth"]), (3, 2023, True, 12))


class Appliance(unittest.TestCase):
    def test_appliance_edition(self):
        folder = tempfile.mkdtemp(prefix="orl-tarn-")
        try:
            program = serve_support.appliance_program(folder)
            with Server(program=program) as s:
                _, session = s.api("session")
                self.assertEqual(session["edition"], "appliance")
                status, doc = s.api("create-category", {"name": "Evening"})
                self.assertEqual(status, 200, doc)
                status, cats = s.api("categories")
                (category,) = [c for c in cats["categories"] if c["name"] == "Evening"]
                for op, args in (("rename-category", {"category": category["id"], "name": "Night"}),
                                 ("create-tarn-profile", {"category": category["id"], "name": "Movie"})):
                    status, doc = s.api(op, args)
                    self.assertEqual(status, 200, (op, doc))
                _, cats = s.cli_json("categories")
                (category,) = [c for c in cats["categories"] if c["id"] == category["id"]]
                self.assertEqual(category["name"], "Night")
                self.assertIn("Movie", [p["name"] for p in category["profiles"]])
                status, doc = s.api("delete-category", {"category": "customProfileGroup99"})
                self.assertEqual((status, doc["exit"]), (422, 1))
        finally:
            shutil.rmtree(folder, ignore_errors=True)


class Editions(unittest.TestCase):
    def test_the_other_editions_settings_are_never_replaced(self):
        folder = tempfile.mkdtemp(prefix="orl-tarn-")
        try:
            with Server() as renderer:
                self.assertEqual(renderer.cli("set", DEBAND, "2")[0], 0)
                with open(renderer.settings, "rb") as f:
                    before = f.read()
                with Server(settings=renderer.settings, program=serve_support.appliance_program(folder)) as s:
                    status, doc = s.api("set", {"path": "hdrShadowRecovery", "value": "4"})
                    self.assertEqual((status, doc["exit"]), (422, 1), doc)
                    self.assertIn("holds the renderer's settings", doc["error"])
                    status, doc = s.api("get", {"path": "hdrShadowRecovery"})
                    self.assertEqual((status, doc["value"]), (200, 1), doc)
                with open(renderer.settings, "rb") as f:
                    self.assertEqual(f.read(), before)
        finally:
            shutil.rmtree(folder, ignore_errors=True)


class Http(unittest.TestCase):
    """Requests the server's reader must refuse without harm."""

    def test_malformed_requests(self):
        import socket
        with Server() as s:
            host = "Host: %s:%d\r\nX-Orl-Token: %s\r\n" % (s.host, s.port, s.token)
            cases = [
                ("POST /api/set HTTP/1.1\r\n" + host + "Content-Type: application/json\r\n\r\n", 411),
                ("POST /api/set HTTP/1.1\r\n" + host + "Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 501),
                ("GET /api/session HTTP/1.1\r\n" + host + "X-Big: " + "a" * 40000 + "\r\n\r\n", 431),
                ("POST /api/set HTTP/1.1\r\n" + host + "Content-Length: 999999999999\r\n\r\n", 413),
                ("GET /api/session HTTP/1.1\r\n" + host + "Host: other:1\r\n\r\n", 400),
                ("GET /api/%zz HTTP/1.1\r\n" + host + "\r\n", 400),
                ("NONSENSE\r\n\r\n", 400),
                # A space before the colon: a Host for one reader, none for another.
                ("GET /api/session HTTP/1.1\r\nHost : evil.example\r\n" + host + "\r\n", 400),
                ("GET /api/session HTTP/1.1\r\n" + host + "X-Test\t: 1\r\n\r\n", 400),
                ("GET /api/session HTTP/1.1\r\n" + host + "X-Test: 1\r\n folded\r\n\r\n", 400),
                ("GET /api/session HTTP/1.1\r\n" + host + "X-Test: a\0b\r\n\r\n", 400),
                ("GET /api/session HTTP/1.1\r\n" + host + "Origin: http://a\r\nOrigin: http://b\r\n\r\n", 400),
                ("GET  /api/session HTTP/1.1\r\n" + host + "\r\n", 400),
            ]
            for request, expected in cases:
                with self.subTest(request=request[:40]):
                    with socket.create_connection((s.host, s.port), timeout=30) as c:
                        c.sendall(request.encode())
                        answer = c.recv(4096).decode(errors="replace")
                    self.assertTrue(answer.startswith("HTTP/1.1 %d" % expected), answer[:80])
            # The server still serves.
            self.assertEqual(s.api("session")[0], 200)

    def test_a_text_with_a_nul_is_refused_not_cut(self):
        with Server() as s:
            self.assertEqual(s.api("create-group", {"folder": "processing", "pages": ["deinterlacing"],
                                                    "name": "Sources", "firstProfile": "Film"})[0], 200)
            cases = [
                ("set", {"path": DEBAND, "value": "1\0 and more"}, "POST"),
                ("set", {"path": DEBAND + "\0x", "value": "1"}, "POST"),
                ("add-profile", {"group": "processing\\Sources", "name": "Late\0Show"}, "POST"),
                ("get", {"path": DEBAND + "\0x"}, "GET"),
            ]
            for op, args, method in cases:
                with self.subTest(op=op, args=args):
                    status, doc = s.api(op, args, method=method)
                    self.assertEqual((status, doc["exit"]), (400, 2), doc)
                    self.assertIn("NUL", doc["error"])
            self.assertEqual(s.cli_json("get", DEBAND)[1]["value"], 0)
            names = [p["name"] for p in s.cli_json("profiles", "processing\\Sources")[1]["profiles"]]
            self.assertEqual(names, ["Film"])


def head_of(s, method, path, extra="", token=True):
    """The head of a request to server s, as bytes."""
    text = "%s %s HTTP/1.1\r\nHost: %s:%d\r\n" % (method, path, s.host, s.port)
    if token:
        text += "X-Orl-Token: %s\r\n" % s.token
    return (text + extra + "\r\n").encode()


def answer_of(connection, seconds=5):
    """What the server sent before it closed (at most 64 KiB), or what came within seconds."""
    connection.settimeout(seconds)
    data = b""
    try:
        while len(data) < 65536:
            got = connection.recv(65536)
            if not got:
                break
            data += got
    except (socket.timeout, ConnectionResetError):
        pass
    return data


class Exhaustion(unittest.TestCase):
    """Clients without the token, idle, slow or with large bodies, neither lock out a
    request with the token nor take the server's memory; a full server says so."""

    def test_slow_heads_and_large_bodies_leave_room_for_the_token(self):
        with Server() as s:
            slow = []
            for _ in range(64):
                c = socket.create_connection((s.host, s.port), timeout=5)
                c.sendall(b"GET /api/session HTTP/1.1\r\nHo")
                slow.append(c)
            stop_bodies = threading.Event()

            def large_body():
                # A body that announces 64 MiB, sent until the server closes (at most 16 MiB).
                with socket.create_connection((s.host, s.port), timeout=5) as c:
                    c.sendall(head_of(s, "POST", "/api/import", "Content-Length: %d\r\n" % (64 << 20), token=False))
                    chunk = b"\0" * 65536
                    try:
                        for _ in range(256):
                            if stop_bodies.is_set():
                                break
                            c.sendall(chunk)
                    except OSError:
                        pass
                    return answer_of(c, 1)

            bodies = [Background(large_body) for _ in range(16)]
            try:
                for _ in range(5):
                    for c in slow:  # one more header byte on every slow connection
                        try:
                            c.sendall(b"s")
                        except OSError:
                            pass
                    # Answered within a second, or the read times out.
                    status, _, data = s.raw("GET", "/api/session", timeout=1)
                    self.assertEqual(status, 200, data)
            finally:
                stop_bodies.set()
                for b in bodies:
                    b.join(30)
                for c in slow:
                    c.close()
            for b in bodies:
                answer = b.outcome()
                self.assertTrue(answer == b"" or answer.startswith((b"HTTP/1.1 403", b"HTTP/1.1 503")), answer[:80])
            self.assertLess(serve_support.peak_memory_kb(s.process.pid), 100 * 1024)
            self.assertEqual(s.api("session")[0], 200)

    def test_full_server_answers_503_with_retry_after(self):
        with Server() as s:
            idle = [socket.create_connection((s.host, s.port), timeout=5) for _ in range(80)]
            try:
                # A request with the token still gets through, the oldest idle ones make room.
                self.assertEqual(s.api("session")[0], 200)
                answers = [answer_of(c, 5) for c in idle[:16]]
            finally:
                for c in idle:
                    c.close()
            for answer in answers:
                self.assertTrue(answer.startswith(b"HTTP/1.1 503"), answer[:80])
                self.assertIn(b"\r\nRetry-After: 1\r\n", answer)

    def test_each_request_has_a_deadline_for_its_head_and_its_body(self):
        environment = {"ORL_SERVE_HEAD_DEADLINE_MS": "300", "ORL_SERVE_BODY_DEADLINE_MS": "300"}
        with Server(environment=environment) as s:
            body = b'{"path": "x", "value": "1"}'
            cases = [
                ("slow head", b"", head_of(s, "GET", "/api/session")),
                ("slow body", head_of(s, "POST", "/api/set", "Content-Type: application/json\r\n"
                                      "Content-Length: %d\r\n" % (len(body) + 100)), body),
            ]
            for what, start, trickled in cases:
                with self.subTest(what):
                    with socket.create_connection((s.host, s.port), timeout=5) as c:
                        c.sendall(start)
                        c.setblocking(False)
                        answer = b""
                        # One byte every 20 ms, each within any per-read time-out, for at most 2 s.
                        for i in range(100):
                            try:
                                c.send(trickled[i % len(trickled):][:1])
                                answer += c.recv(4096)
                            except BlockingIOError:
                                pass
                            except OSError:
                                break
                            if answer:
                                break
                            time.sleep(0.02)
                        self.assertTrue(answer.startswith(b"HTTP/1.1 408"), (i, answer[:80]))
            self.assertEqual(s.api("session")[0], 200)

    def test_who_sent_a_request_is_checked_before_its_body(self):
        with Server() as s:
            big = "Content-Type: application/json\r\nContent-Length: %d\r\n" % (60 << 20)
            cases = [
                ("no token", head_of(s, "POST", "/api/set", big, token=False), 403),
                ("another site", head_of(s, "POST", "/api/set", big + "Origin: http://evil.example\r\n"), 403),
                ("no token, an upload", head_of(s, "POST", "/api/import", big, token=False), 403),
                ("more than a change takes", head_of(s, "POST", "/api/set", "Content-Length: %d\r\n" % (2 << 20)), 413),
                ("more than the code takes", head_of(s, "POST", "/session", "Content-Length: 4096\r\n", token=False), 413),
                ("a body for the page", head_of(s, "GET", "/", "Content-Length: 10\r\n", token=False), 413),
            ]
            for what, request, status in cases:
                with self.subTest(what):
                    with socket.create_connection((s.host, s.port), timeout=5) as c:
                        c.sendall(request)  # and not a byte of the body
                        answer = answer_of(c, 1)
                    self.assertTrue(answer.startswith(b"HTTP/1.1 %d" % status), answer[:80])

    def test_a_failed_accept_leaves_the_server_running(self):
        """With no descriptor free for the next connection its accept fails (EMFILE);
        the server goes on, and answers that client and later ones once one is free."""
        with Server() as s:
            pid = s.process.pid
            limits = resource.prlimit(pid, resource.RLIMIT_NOFILE)

            def descriptors():
                fds = {}
                for n in os.listdir("/proc/%d/fd" % pid):
                    try:
                        fds[int(n)] = os.readlink("/proc/%d/fd/%s" % (pid, n))
                    except FileNotFoundError:
                        pass
                return fds

            # Once the connection of the code exchange is closed, the listener is its only socket.
            wait_until(lambda: sum(t.startswith("socket:") for t in descriptors().values()) == 1)
            open_fds = set(descriptors())
            lowest_free = min(set(range(len(open_fds) + 1)) - open_fds)

            def pausing_after_a_failed_accept():
                # The accept loop pauses 10 ms (clock_nanosleep, call 230 on x86-64)
                # only after an accept that failed for want of descriptors or memory.
                for task in os.listdir("/proc/%d/task" % pid):
                    with open("/proc/%d/task/%s/syscall" % (pid, task)) as f:
                        if f.read().split(" ")[0] == "230":
                            return True
                return False

            resource.prlimit(pid, resource.RLIMIT_NOFILE, (lowest_free, limits[1]))
            try:
                c = socket.create_connection((s.host, s.port), timeout=5)
                c.sendall(head_of(s, "GET", "/api/session"))
                try:
                    wait_until(lambda: s.process.poll() is not None or pausing_after_a_failed_accept())
                except PermissionError:
                    self.skipTest("the server's system calls cannot be read here")
                if s.process.poll() is not None:
                    self.fail("the server ended: %r" % s.process.stderr.read())
            finally:
                if s.process.poll() is None:
                    resource.prlimit(pid, resource.RLIMIT_NOFILE, limits)
            answer = answer_of(c, 5)
            c.close()
            self.assertTrue(answer.startswith(b"HTTP/1.1 200"), answer[:80])
            self.assertEqual(s.api("session")[0], 200)


class LockAndScratch(unittest.TestCase):
    """A change waiting for the settings lock holds up no read; the stop waits for it;
    the scratch files of export and import are the user's alone."""

    def test_reads_go_on_while_a_change_waits_and_the_stop_waits_for_it(self):
        with Server(environment={"ORLSETTINGS_LOCK_TIMEOUT": "30"}) as s:
            with LockHeld(s) as lock:
                change = Background(lambda: s.api("set", {"path": DEBAND, "value": "2"}))
                wait_until(lambda: serve_support.holds_open(s.process.pid, lock.path))
                status, doc = s.api("get", {"path": DEBAND}, timeout=5)
                self.assertEqual((status, doc["value"]), (200, 0))
                self.assertTrue(change.is_alive())
                # Stopped now, the server still finishes the change under way.
                s.process.send_signal(signal.SIGTERM)
                lock.release()
                self.assertEqual(change.outcome()[0], 200)
                self.assertEqual(s.process.wait(timeout=30), 0)
            self.assertEqual(s.cli_json("get", DEBAND)[1]["value"], 2)

    def test_scratch_files_are_private_and_removed(self):
        scratch = tempfile.mkdtemp(prefix="orl-scratch-")
        try:
            environment = {"TMPDIR": scratch, "ORLSETTINGS_LOCK_TIMEOUT": "30"}
            with Server(environment=environment, umask=0) as s:
                s.api("set", {"path": DEBAND, "value": "2"})
                status, _, blob = s.raw("GET", "/api/export")
                self.assertEqual((status, blob[:4]), (200, b"ocfg"))
                self.assertEqual(os.listdir(scratch), [])
                with LockHeld(s) as lock:
                    # The upload waits in its scratch file while another run holds the lock.
                    upload = Background(lambda: s.raw("POST", "/api/import?name=a.ocfg", blob,
                                                      {"Content-Type": "application/octet-stream"}))
                    wait_until(lambda: os.listdir(scratch))
                    (name,) = os.listdir(scratch)
                    info = os.lstat(os.path.join(scratch, name))
                    self.assertTrue(stat.S_ISREG(info.st_mode))
                    self.assertEqual((stat.S_IMODE(info.st_mode), info.st_uid), (0o600, os.getuid()))
                    lock.release()
                    self.assertEqual(upload.outcome()[0], 200)
                self.assertEqual(os.listdir(scratch), [])
        finally:
            shutil.rmtree(scratch, ignore_errors=True)



if __name__ == "__main__":
    unittest.main()
