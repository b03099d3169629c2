"""What the editor's tests share: a server of the built tool started on a settings file
of its own, requests with and without its token, and the command line of the same
tool to read back what the server saved."""

import http.client
import json
import os
import re
import shutil
import subprocess
import tempfile
import urllib.parse

TOOL = os.environ.get("ORL_TOOL", "")
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


class Server:
    """orlsettings serve on a fresh settings file (or the one given), on a free port."""

    def __init__(self, settings=None, program=None, extra=(), monitors=(), environment=None, umask=-1):
        """monitors: EDID fixture files (tests/data/edid) of connected displays, given
        to the library as a DRM connector tree; environment: further environment variables;
        umask: the server's file mode mask (-1: this process's)."""
        self.dir = tempfile.mkdtemp(prefix="orl-serve-")
        self.settings = settings or os.path.join(self.dir, "settings.bin")
        self.program = program or TOOL
        env = dict(os.environ)
        # Every server gets a registry of its own, so the shared copy never leaks in.
        env["ORL_REGISTRY_ROOT"] = os.path.join(self.dir, "registry")
        drm = os.path.join(self.dir, "drm")
        os.makedirs(drm)
        for i, edid in enumerate(monitors):
            connector = os.path.join(drm, "card0-HDMI-A-%d" % (i + 1))
            os.makedirs(connector)
            with open(os.path.join(connector, "status"), "w") as f:
                f.write("connected\n")
            with open(os.path.join(connector, "modes"), "w") as f:
                f.write("1920x1080\n")
            shutil.copy(os.path.join(SOURCE, "tests", "data", "edid", edid), os.path.join(connector, "edid"))
        env["ORL_DRM_ROOT"] = drm
        env.update(environment or {})
        self.env = env
        self.process = subprocess.Popen(
            [self.program, "serve", "--file", self.settings, *extra],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=env, umask=umask)
        self.lines = []
        found = self.next_address()
        self.host, self.port = found.group(1), int(found.group(2))
        # The printed address holds a one-time code; the tests' own requests exchange it
        # for the token as the page does, and self.url is the next address the server
        # printed (for a browser).
        self.first_code = found.group(3)
        status, _, data = self.raw("POST", "/session", json.dumps({"code": self.first_code}),
                                   {"Content-Type": "application/json"}, token=False)
        if status != 200:
            self.stop()
            raise RuntimeError("the code was not taken: %d %r" % (status, data))
        self.token = json.loads(data)["token"]
        self.url = self.next_address().group(0)

    def next_address(self):
        """Reads the server's output up to the next address it prints (kept in self.lines);
        returns its match: host, port, code."""
        while True:
            line = self.process.stdout.readline()
            if not line:
                err = self.process.stderr.read()
                self.stop()
                raise RuntimeError("the server printed no address: %r %r" % (self.lines, err))
            self.lines.append(line)
            found = re.search(r"http://(\S+):(\d+)/#code=([0-9a-f]+)", line)
            if found:
                return found

    def exchange(self, code, headers=None):
        """POST /session with that code: (status, parsed answer)."""
        h = {"Content-Type": "application/json"}
        h.update(headers or {})
        status, _, data = self.raw("POST", "/session", json.dumps({"code": code}), h, token=False)
        return status, json.loads(data)

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(timeout=10)
        for stream in (self.process.stdout, self.process.stderr):
            if stream:
                stream.close()
        shutil.rmtree(self.dir, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()

    @property
    def origin(self):
        return "http://%s:%d" % (self.host, self.port)

    def raw(self, method, path, body=None, headers=None, token=True, timeout=30):
        """One request; returns (status, headers, body bytes)."""
        h = {"Host": "%s:%d" % (self.host, self.port)}
        if token:
            h["X-Orl-Token"] = self.token
        h.update(headers or {})
        connection = http.client.HTTPConnection(self.host, self.port, timeout=timeout)
        try:
            connection.request(method, path, body=body, headers=h)
            response = connection.getresponse()
            return response.status, dict(response.getheaders()), response.read()
        finally:
            connection.close()

    def api(self, name, args=None, method=None, **kw):
        """/api/NAME with args as the JSON body (POST) or the query (GET); returns
        (status, parsed JSON answer)."""
        method = method or ("POST" if args is not None else "GET")
        path = "/api/" + name
        body = None
        headers = dict(kw.pop("headers", {}))
        if method == "GET" and args:
            path += "?" + urllib.parse.urlencode(args)
        elif method == "POST":
            body = json.dumps(args or {})
            headers["Content-Type"] = "application/json"
        status, _, data = self.raw(method, path, body, headers, **kw)
        return status, json.loads(data)

    def cli(self, *args):
        """The same tool on the same settings file: (exit code, stdout, stderr)."""
        run = subprocess.run([self.program, *args, "--file", self.settings], capture_output=True, text=True,
                             env=self.env, timeout=60)
        return run.returncode, run.stdout, run.stderr

    def cli_json(self, *args):
        code, out, err = self.cli(*args, "--json")
        return code, json.loads(out) if out.strip() else None


def holds_open(pid, path):
    """Whether the process has that file open (Linux: /proc/PID/fd)."""
    folder = "/proc/%d/fd" % pid
    for fd in os.listdir(folder):
        try:
            if os.readlink(os.path.join(folder, fd)) == path:
                return True
        except OSError:
            pass
    return False


def peak_memory_kb(pid):
    """The most resident memory the process has used so far (VmHWM), in KiB."""
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    raise RuntimeError("no VmHWM for %d" % pid)


def appliance_program(folder):
    """A copy of the tool under the appliance's program name, in folder."""
    name = "TarnRender" + (".exe" if TOOL.endswith(".exe") else "")
    path = os.path.join(folder, name)
    shutil.copy2(TOOL, path)
    return path
