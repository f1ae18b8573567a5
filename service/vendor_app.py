"""Reference vendor web service for Scribbix as a WSGI application: the update
answer and the script repository.

Any WSGI server runs it; vendor_service.py starts it under the standard
library's server or gunicorn. Run by gunicorn's own command, the settings come
from the environment:

    SCRIBBIX_CATALOGUE      folder of script folders (default: scripts/ here)
    SCRIBBIX_UPDATE_ANSWER  the update answer's body (default <NOUPDATE>)
    SCRIBBIX_UPDATE_FILE    a file holding it instead, read again when it changes
    SCRIBBIX_RESCAN_SECONDS how often the folder and file are looked at (1)

    gunicorn --workers 4 --preload --bind 127.0.0.1:8080 --chdir service 'vendor_app:create_app()'

Requests (GET or HEAD):
  /software/scribbix/update.php?os=..&bc=..&cv=..   the update answer
  /software/scribbix/script_api.php?...&action=home
      ...&action=search&category=C&q=TEXT
      ...&action=getname&id=N                       the script's folder name
      ...&action=download&id=N                      the script as a ZIP archive
"""
# SPDX-License-Identifier: GPL-3.0-or-later
import ast
import hashlib
import html
import io
import os
import re
import sys
import threading
import time
import urllib.parse
import zipfile

DEFAULT_CATALOGUE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "scripts")
# In the catalogue folder: "number folder category" a line. A script folder not
# listed is published after the listed ones, in name order, under DEFAULT_CATEGORY.
INDEX_NAME = "catalogue.txt"
DEFAULT_CATEGORY = "Miscellaneous"
UPDATE_PATH = "/software/scribbix/update.php"
SCRIPT_API_PATH = "/software/scribbix/script_api.php"
# Far more than the editor ever sends: a longer query is refused unread.
MAX_QUERY = 2048
SCRIPT_ID = re.compile(r"[0-9]{1,9}\Z")
# A cache in front may keep an archive this long before asking again; the
# other answers change without notice and are revalidated every time.
ARCHIVE_CACHE = "public, max-age=300"
REVALIDATE = "no-cache"
TEXT = "text/plain; charset=utf-8"


class Config:
    """The service's settings; the options after cut_archive make it misbehave
    on purpose, for trying the editor against a bad server."""

    def __init__(self, catalogue=DEFAULT_CATALOGUE, update_answer=None, update_file=None,
                 rescan_seconds=1.0, request_log=None, getname_answer=None, archive=None,
                 cut_archive=False):
        if update_answer is not None and update_file is not None:
            raise ValueError("give the update answer or its file, not both")
        self.catalogue = catalogue
        self.update_answer = "<NOUPDATE>" if update_answer is None and update_file is None \
            else update_answer
        self.update_file = update_file
        self.rescan_seconds = rescan_seconds
        self.request_log = request_log
        self.getname_answer = getname_answer
        self.archive = archive
        self.cut_archive = cut_archive

    @classmethod
    def from_environment(cls, env=os.environ):
        return cls(catalogue=env.get("SCRIBBIX_CATALOGUE") or DEFAULT_CATALOGUE,
                   update_answer=env.get("SCRIBBIX_UPDATE_ANSWER"),
                   update_file=env.get("SCRIBBIX_UPDATE_FILE") or None,
                   rescan_seconds=float(env.get("SCRIBBIX_RESCAN_SECONDS", "1")))


class Answer:
    """A whole response built once: body, headers and its SHA-256 as ETag."""

    def __init__(self, body, content_type, cache_control=REVALIDATE, status="200 OK"):
        self.status = status
        self.body = body
        self.sha256 = hashlib.sha256(body).hexdigest()
        self.etag = '"%s"' % self.sha256
        self.headers = [("Content-Type", content_type), ("Content-Length", str(len(body))),
                        ("ETag", self.etag), ("Cache-Control", cache_control)]
        self.not_modified = [("ETag", self.etag), ("Cache-Control", cache_control)]

    def matches(self, if_none_match):
        """Whether an If-None-Match header names this body (weakly compared)."""
        if if_none_match.strip() == "*":
            return True
        for tag in if_none_match.split(","):
            tag = tag.strip()
            if tag.startswith("W/"):
                tag = tag[2:]
            if tag == self.etag:
                return True
        return False


def plain(status, text):
    """An error or a one-off answer: no ETag, never cached."""
    body = text.encode("utf-8")
    return status, [("Content-Type", TEXT), ("Content-Length", str(len(body))),
                    ("Cache-Control", "no-store")], body


def read_text_function(tree, name):
    """The string a module-level function `name` returns, or '[Unknown]'."""
    for node in tree.body:
        if isinstance(node, ast.FunctionDef) and node.name == name:
            for statement in ast.walk(node):
                if isinstance(statement, ast.Return) and statement.value is not None:
                    try:
                        return str(ast.literal_eval(statement.value))
                    except ValueError:
                        break
    return "[Unknown]"


def script_files(path):
    """The files of a script folder that go into its archive, by name."""
    return sorted(name for name in os.listdir(path)
                  if os.path.isfile(os.path.join(path, name)) and not name.endswith(".pyc"))


class Script:
    def __init__(self, number, folder, category, path):
        self.number = number
        self.folder = folder
        self.category = category
        with open(os.path.join(path, "sx_%s.py" % folder), encoding="utf-8") as f:
            tree = ast.parse(f.read())
        self.name = read_text_function(tree, "GetName")
        self.author = read_text_function(tree, "GetAuthor")
        self.description = read_text_function(tree, "GetDescription")
        data = io.BytesIO()
        with zipfile.ZipFile(data, "w", zipfile.ZIP_DEFLATED) as z:
            for name in script_files(path):
                z.write(os.path.join(path, name), name)
        self.archive = Answer(data.getvalue(), "application/zip", ARCHIVE_CACHE)
        self.getname = Answer(folder.encode("utf-8"), TEXT)


def read_index(folder):
    """Listed folders with their numbers and categories, in number order."""
    listed = []
    try:
        with open(os.path.join(folder, INDEX_NAME), encoding="utf-8") as f:
            lines = f.read().splitlines()
    except FileNotFoundError:
        return listed
    for line_number, line in enumerate(lines, 1):
        words = line.split("#", 1)[0].split()
        if not words:
            continue
        if (len(words) != 3 or not SCRIPT_ID.match(words[0]) or int(words[0]) == 0
                or not is_folder_name(words[1])):
            warn("%s line %d: expected 'number folder category'" % (INDEX_NAME, line_number))
            continue
        listed.append((int(words[0]), words[1], words[2]))
    return sorted(listed)


def warn(text):
    print("vendor service: %s" % text, file=sys.stderr, flush=True)


def is_folder_name(name):
    """One folder of the catalogue, as the editor accepts a folder name."""
    return name not in (".", "..") and not any(c in name for c in "/\\:")


def is_script_folder(catalogue, folder):
    return (not folder.startswith(".")
            and os.path.isfile(os.path.join(catalogue, folder, "sx_%s.py" % folder)))


def load_scripts(catalogue):
    """The catalogue's scripts by number. A folder that cannot be read is left
    out with a warning, so one bad script does not take the others down."""
    entries = []
    taken_numbers, taken_folders = set(), set()
    for number, folder, category in read_index(catalogue):
        if number in taken_numbers or folder in taken_folders:
            warn("%s: %d %s given twice" % (INDEX_NAME, number, folder))
            continue
        taken_numbers.add(number)
        taken_folders.add(folder)
        entries.append((number, folder, category))
    number = max(taken_numbers, default=0)
    for folder in sorted(os.listdir(catalogue)):
        if folder not in taken_folders and is_script_folder(catalogue, folder):
            number += 1
            entries.append((number, folder, DEFAULT_CATEGORY))
    scripts = {}
    for number, folder, category in entries:
        if not is_script_folder(catalogue, folder):
            warn("%s lists %s, which holds no sx_%s.py" % (INDEX_NAME, folder, folder))
            continue
        try:
            scripts[number] = Script(number, folder, category, os.path.join(catalogue, folder))
        except (OSError, SyntaxError, UnicodeDecodeError, ValueError) as e:
            warn("script %s left out: %s" % (folder, e))
    return scripts


def folder_signature(catalogue):
    """What changes when a script folder or the index is added, removed or
    edited: every entry's name, size and modification time, two levels deep."""
    signature = []
    with os.scandir(catalogue) as top:
        for entry in sorted(top, key=lambda e: e.name):
            st = entry.stat()
            signature.append((entry.name, st.st_mtime_ns, st.st_size))
            if entry.is_dir():
                with os.scandir(entry.path) as inner:
                    for item in sorted(inner, key=lambda e: e.name):
                        st = item.stat()
                        signature.append((entry.name, item.name, st.st_mtime_ns, st.st_size))
    return signature


def file_signature(path):
    st = os.stat(path)
    return st.st_ino, st.st_mtime_ns, st.st_size


def page(title, intro, scripts):
    """An HTML page the editor's HTML window renders: plain tables, no scripts."""
    rows = []
    for s in scripts:
        rows.append(
            "<tr><td valign='top'><b>%s</b> - %s<br>"
            "<font color='#666666'><i>%s</i></font><br>"
            "<font size='-1' color='#999999'>%s</font></td>"
            "<td valign='top' align='right' width='80'><a href='download/%d'>Download</a></td></tr>"
            % (html.escape(s.name), html.escape(s.author), html.escape(s.description),
               html.escape(s.category), s.number))
    if not rows:
        body = "<p><i>No scripts found.</i></p>"
    else:
        body = ("<table width='100%' cellspacing='0' cellpadding='4'>\n"
                + "\n<tr><td colspan='2'><hr></td></tr>\n".join(rows) + "\n</table>")
    return ("<html>\n<head><title>%s</title></head>\n<body>\n"
            "<font size='+1'><b>%s</b></font><br>\n<font color='#666666'>%s</font>\n"
            "<hr>\n%s\n</body>\n</html>\n"
            % (html.escape(title), html.escape(title), intro, body)).encode("utf-8")


class Catalogue:
    """The scripts and the answers about them, built in one go and never
    changed afterwards: a rebuild makes a new one."""

    def __init__(self, folder):
        self.scripts = load_scripts(folder)
        self.home = Answer(page("Scribbix scripts",
                                "Click Download to install a script; it is ready the next "
                                "time Scribbix starts.", self.listed()), "text/html; charset=utf-8")

    def listed(self):
        return [self.scripts[n] for n in sorted(self.scripts)]


class BadRequest(Exception):
    pass


def parse_query(query):
    """Query keys and values. Only %XX escapes are undone: the editor sends a
    typed '+' as it is, and it stays a plus sign. Text that is not UTF-8 once
    unescaped is a bad request."""
    values = {}
    try:
        for part in query.encode("latin-1").split(b"&"):
            key, _, value = part.partition(b"=")
            values[urllib.parse.unquote_to_bytes(key).decode("utf-8")] = \
                urllib.parse.unquote_to_bytes(value).decode("utf-8")
    except UnicodeError:
        raise BadRequest("The query is not UTF-8")
    return values


class VendorApp:
    """The WSGI application."""

    def __init__(self, config):
        self.config = config
        if not os.path.isdir(config.catalogue):
            raise ValueError("no catalogue folder %s" % config.catalogue)
        self.lock = threading.Lock()
        self.next_check = 0.0
        self.catalogue_signature = folder_signature(config.catalogue)
        self.catalogue = Catalogue(config.catalogue)
        self.update_signature = None
        self.update = None
        if config.update_file is None:
            self.update = Answer(config.update_answer.encode("utf-8"), TEXT)
        else:
            self.reload_update_file()
            if self.update is None:
                raise ValueError("cannot read the update answer file %s" % config.update_file)
        self.archive_override = None
        if config.archive:
            with open(config.archive, "rb") as f:
                self.archive_override = Answer(f.read(), "application/zip", ARCHIVE_CACHE)
        self.getname_override = None
        if config.getname_answer is not None:
            self.getname_override = Answer(config.getname_answer.encode("utf-8"), TEXT)

    def reload_update_file(self):
        """Takes the update file's body when it changed; one line end at its end
        is dropped, as text editors add it. A file that cannot be read keeps
        the answer there was."""
        path = self.config.update_file
        try:
            signature = file_signature(path)
            if signature == self.update_signature:
                return
            with open(path, "rb") as f:
                body = f.read()
        except OSError as e:
            warn("update answer file: %s" % e)
            return
        if body.endswith(b"\r\n"):
            body = body[:-2]
        elif body.endswith(b"\n"):
            body = body[:-1]
        self.update_signature = signature
        self.update = Answer(body, TEXT)

    def refresh(self):
        """Looks at the catalogue folder and the update file at most once per
        rescan period, and rebuilds what changed."""
        now = time.monotonic()
        if now < self.next_check or not self.lock.acquire(blocking=False):
            return
        try:
            self.next_check = now + self.config.rescan_seconds
            if self.config.update_file is not None:
                self.reload_update_file()
            try:
                signature = folder_signature(self.config.catalogue)
            except OSError as e:
                warn("catalogue folder: %s" % e)
                return
            if signature != self.catalogue_signature:
                self.catalogue = Catalogue(self.config.catalogue)
                self.catalogue_signature = signature
        finally:
            self.lock.release()

    def __call__(self, environ, start_response):
        try:
            status, headers, body = self.respond(environ)
        except BadRequest as e:
            status, headers, body = plain("400 Bad Request", str(e))
        except Exception:
            # The traceback goes to the server's log, never to the client.
            import traceback
            traceback.print_exc(file=sys.stderr)
            status, headers, body = plain("500 Internal Server Error", "Internal error")
        start_response(status, headers)
        if environ.get("REQUEST_METHOD") == "HEAD":
            return [b""]
        return [body]

    def respond(self, environ):
        method = environ.get("REQUEST_METHOD", "GET")
        if method not in ("GET", "HEAD"):
            status, headers, body = plain("405 Method Not Allowed", "Only GET and HEAD")
            return status, headers + [("Allow", "GET, HEAD")], body
        if self.config.request_log:
            self.log_request(environ)
        self.refresh()
        path = environ.get("PATH_INFO", "")
        query = environ.get("QUERY_STRING", "")
        if len(query) > MAX_QUERY:
            raise BadRequest("Query too long")
        if path == UPDATE_PATH:
            return self.cached(self.update, environ)
        if path == SCRIPT_API_PATH:
            return self.script_api(parse_query(query), environ)
        return plain("404 Not Found", "Not found")

    def cached(self, answer, environ):
        """The answer, or 304 when the client holds this very body already."""
        if_none_match = environ.get("HTTP_IF_NONE_MATCH")
        if if_none_match and answer.matches(if_none_match):
            return "304 Not Modified", answer.not_modified, b""
        return answer.status, answer.headers, answer.body

    def script_api(self, q, environ):
        catalogue = self.catalogue
        action = q.get("action", "")
        if action == "home":
            return self.cached(catalogue.home, environ)
        if action == "search":
            category = q.get("category", "All")
            text = q.get("q", "")
            wanted = text.casefold()
            found = [s for s in catalogue.listed()
                     if (category == "All" or s.category == category)
                     and (wanted in s.name.casefold() or wanted in s.description.casefold())]
            intro = "Scripts in <b>%s</b> containing <b>'%s'</b>:" % (
                html.escape(category), html.escape(text))
            body = page("Search results", intro, found)
            return "200 OK", [("Content-Type", "text/html; charset=utf-8"),
                              ("Content-Length", str(len(body))),
                              ("Cache-Control", REVALIDATE)], body
        if action in ("getname", "download"):
            wanted = q.get("id", "")
            script = catalogue.scripts.get(int(wanted)) if SCRIPT_ID.match(wanted) else None
            if script is None:
                return plain("404 Not Found", "No such script")
            if action == "getname":
                return self.cached(self.getname_override or script.getname, environ)
            archive = self.archive_override or script.archive
            if self.config.cut_archive:
                body = archive.body[:len(archive.body) // 2]
                return "200 OK", [("Content-Type", "application/zip"),
                                  ("Content-Length", str(len(body)))], body
            return self.cached(archive, environ)
        return plain("400 Bad Request", "Unknown action")

    def log_request(self, environ):
        uri = environ.get("RAW_URI") or environ.get("REQUEST_URI")
        if not uri:
            uri = urllib.parse.quote(environ.get("PATH_INFO", ""), encoding="latin-1")
            if environ.get("QUERY_STRING"):
                uri += "?" + environ["QUERY_STRING"]
        # One write per line: lines from several workers do not interleave.
        with open(self.config.request_log, "a", encoding="latin-1", errors="replace") as log:
            log.write(uri + "\n")


def create_app(config=None):
    """The application over `config`, or over the environment's settings."""
    return VendorApp(config or Config.from_environment())
