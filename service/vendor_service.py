"""Reference vendor web service for Scribbix: the update check and the script
repository, in the Python standard library only.

    python3 vendor_service.py [--host 127.0.0.1] [--port 8080]
                              [--update-answer TEXT]

Port 0 takes a free port. The port in use is printed on the first line of
standard output. The options after --update-answer make the service
misbehave on purpose, for trying the editor against a bad server.

Requests (all GET):
  /software/scribbix/update.php?os=..&bc=..&cv=..   the update answer
  /software/scribbix/script_api.php?...&action=home
      ...&action=search&category=C&q=TEXT
      ...&action=getname&id=N                       the script's folder name
      ...&action=download&id=N                      the script as a ZIP archive
"""
import argparse
import ast
import html
import http.server
import io
import os
import signal
import sys
import urllib.parse
import zipfile

SCRIPTS_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "scripts")

# Script folder and category, in catalogue order: script N is entry N - 1.
CATALOGUE = [
    ("WordCount", "Miscellaneous"),
    ("ChangeCase", "Miscellaneous"),
    ("SortLines", "Programming"),
    ("TrimTrailing", "Programming"),
    ("InsertDateTime", "Miscellaneous"),
    ("FindLines", "Search"),
]

CATEGORIES = ["All", "Miscellaneous", "Programming", "Search"]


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


class Script:
    def __init__(self, number, folder, category):
        self.number = number
        self.folder = folder
        self.category = category
        self.path = os.path.join(SCRIPTS_DIR, folder)
        with open(os.path.join(self.path, "sx_%s.py" % folder), encoding="utf-8") as f:
            tree = ast.parse(f.read())
        self.name = read_text_function(tree, "GetName")
        self.author = read_text_function(tree, "GetAuthor")
        self.description = read_text_function(tree, "GetDescription")

    def archive(self):
        """The script's files at the top level of a ZIP archive."""
        data = io.BytesIO()
        with zipfile.ZipFile(data, "w", zipfile.ZIP_DEFLATED) as z:
            for name in sorted(os.listdir(self.path)):
                full = os.path.join(self.path, name)
                if os.path.isfile(full) and not name.endswith(".pyc"):
                    z.write(full, name)
        return data.getvalue()


def load_catalogue():
    return [Script(n, folder, category) for n, (folder, category) in enumerate(CATALOGUE, 1)]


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
            % (html.escape(title), html.escape(title), intro, body))


def parse_query(query):
    """Query keys and values. Only %XX escapes are undone: the editor sends a
    typed '+' as it is, and it stays a plus sign."""
    values = {}
    for part in query.split("&"):
        key, _, value = part.partition("=")
        values[urllib.parse.unquote(key)] = urllib.parse.unquote(value, errors="replace")
    return values


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = "ScribbixVendor/1.0"

    def do_GET(self):
        if self.server.request_log:
            with open(self.server.request_log, "a", encoding="utf-8") as log:
                log.write(self.path + "\n")
        path, _, query = self.path.partition("?")
        if path == "/software/scribbix/update.php":
            self.answer(200, "text/plain; charset=utf-8",
                        self.server.update_answer.encode("utf-8"))
        elif path == "/software/scribbix/script_api.php":
            self.script_api(parse_query(query))
        else:
            self.answer(404, "text/plain; charset=utf-8", b"Not found")

    def script_api(self, q):
        scripts = self.server.catalogue
        action = q.get("action", "")
        if action == "home":
            self.html(page("Scribbix scripts",
                           "Click Download to install a script; it is ready the next "
                           "time Scribbix starts.", scripts))
        elif action == "search":
            category = q.get("category", "All")
            text = q.get("q", "")
            wanted = text.casefold()
            found = [s for s in scripts
                     if (category == "All" or s.category == category)
                     and (wanted in s.name.casefold() or wanted in s.description.casefold())]
            intro = "Scripts in <b>%s</b> containing <b>'%s'</b>:" % (
                html.escape(category), html.escape(text))
            self.html(page("Search results", intro, found))
        elif action in ("getname", "download"):
            script = self.find(q.get("id", ""))
            if script is None:
                self.answer(404, "text/plain; charset=utf-8", b"No such script")
            elif action == "getname":
                name = self.server.getname_answer
                if name is None:
                    name = script.folder
                self.answer(200, "text/plain; charset=utf-8", name.encode("utf-8"))
            else:
                data = self.server.archive_bytes or script.archive()
                if self.server.cut_archive:
                    data = data[:len(data) // 2]
                self.answer(200, "application/zip", data)
        else:
            self.answer(400, "text/plain; charset=utf-8", b"Unknown action")

    def find(self, text):
        if not text.isdigit():
            return None
        number = int(text)
        scripts = self.server.catalogue
        return scripts[number - 1] if 1 <= number <= len(scripts) else None

    def html(self, text):
        self.answer(200, "text/html; charset=utf-8", text.encode("utf-8"))

    def answer(self, status, content_type, body):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        if self.server.verbose:
            super().log_message(*args)


def main():
    parser = argparse.ArgumentParser(description="Scribbix reference vendor web service")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--update-answer", default="<NOUPDATE>",
                        help="body of the update answer: <NOUPDATE> or a download address")
    parser.add_argument("--quiet", action="store_true", help="no request log")
    parser.add_argument("--request-log", default=None,
                        help="file that every request's path and query is added to")
    parser.add_argument("--getname-answer", default=None,
                        help="folder name sent for every script")
    parser.add_argument("--archive", default=None, help="ZIP file sent for every script")
    parser.add_argument("--cut-archive", action="store_true",
                        help="send only the first half of each archive")
    args = parser.parse_args()

    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    server = http.server.ThreadingHTTPServer((args.host, args.port), Handler)
    server.daemon_threads = True
    server.catalogue = load_catalogue()
    server.update_answer = args.update_answer
    server.getname_answer = args.getname_answer
    server.archive_bytes = None
    if args.archive:
        with open(args.archive, "rb") as f:
            server.archive_bytes = f.read()
    server.cut_archive = args.cut_archive
    server.verbose = not args.quiet
    server.request_log = args.request_log
    print(server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
