"""Runs the reference vendor web service (vendor_app.py) under the standard
library's WSGI server, or under gunicorn with several worker processes.

    python3 vendor_service.py [--host 127.0.0.1] [--port 8080]
                              [--server embedded|gunicorn] [--workers N]
                              [--catalogue DIR]
                              [--update-answer TEXT | --update-file PATH]

Port 0 takes a free port. The port in use is printed on the first line of
standard output. The options after --quiet make the service misbehave on
purpose, for trying the editor against a bad server.
"""
# SPDX-License-Identifier: GPL-3.0-or-later
import argparse
import os
import signal
import socketserver
import sys
import wsgiref.simple_server

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import vendor_app  # noqa: E402


class ThreadingWSGIServer(socketserver.ThreadingMixIn, wsgiref.simple_server.WSGIServer):
    daemon_threads = True
    # Many clients at once (a benchmark, a start-up wave) wait rather than
    # being refused.
    request_queue_size = 128


class TimedHandler(wsgiref.simple_server.WSGIRequestHandler):
    # A client that stalls or sends a byte at a time gives its thread back
    # after this many seconds, as gunicorn's workers do.
    timeout = 30


class QuietHandler(TimedHandler):
    def log_message(self, *args):
        pass


def run_embedded(app, host, port, quiet):
    handler = QuietHandler if quiet else TimedHandler
    server = wsgiref.simple_server.make_server(host, port, app, ThreadingWSGIServer, handler)
    print(server.server_address[1], flush=True)
    if not quiet:
        print("Serving on http://%s:%d/" % (host, server.server_address[1]), file=sys.stderr,
              flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


def run_gunicorn(app, host, port, workers, quiet):
    from gunicorn.app.base import BaseApplication

    def when_ready(server):
        print(server.LISTENERS[0].sock.getsockname()[1], flush=True)

    class Service(BaseApplication):
        def load_config(self):
            self.cfg.set("bind", "[%s]:%d" % (host, port) if ":" in host else "%s:%d" % (host, port))
            self.cfg.set("workers", workers)
            # Threads, not one request per process: a client that stalls or
            # sends a byte at a time holds one thread, not a whole worker.
            self.cfg.set("worker_class", "gthread")
            self.cfg.set("threads", 8)
            self.cfg.set("when_ready", when_ready)
            # A stop does not wait long for a client that keeps its connection.
            self.cfg.set("graceful_timeout", 3)
            self.cfg.set("loglevel", "warning" if quiet else "info")
            if not quiet:
                self.cfg.set("accesslog", "-")

        def load(self):
            return app

    Service().run()


def main():
    parser = argparse.ArgumentParser(description="Scribbix reference vendor web service")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--server", choices=("embedded", "gunicorn"), default="embedded",
                        help="the standard library's WSGI server, or gunicorn")
    parser.add_argument("--workers", type=int, default=2, help="gunicorn's worker processes")
    parser.add_argument("--catalogue", default=vendor_app.DEFAULT_CATALOGUE,
                        help="folder of the script folders")
    answer = parser.add_mutually_exclusive_group()
    answer.add_argument("--update-answer", default=None,
                        help="body of the update answer: <NOUPDATE> (the default) "
                             "or a download address")
    answer.add_argument("--update-file", default=None,
                        help="file holding the update answer, read again when it changes")
    parser.add_argument("--rescan-seconds", type=float, default=1.0,
                        help="how often the catalogue folder and update file are looked at")
    parser.add_argument("--quiet", action="store_true", help="no request log")
    parser.add_argument("--request-log", default=None,
                        help="file that every request's path and query is added to")
    parser.add_argument("--getname-answer", default=None,
                        help="folder name sent for every script")
    parser.add_argument("--archive", default=None, help="ZIP file sent for every script")
    parser.add_argument("--cut-archive", action="store_true",
                        help="send only the first half of each archive")
    args = parser.parse_args()

    try:
        app = vendor_app.create_app(vendor_app.Config(
            catalogue=args.catalogue, update_answer=args.update_answer,
            update_file=args.update_file, rescan_seconds=args.rescan_seconds,
            request_log=args.request_log, getname_answer=args.getname_answer,
            archive=args.archive, cut_archive=args.cut_archive))
    except (OSError, ValueError) as e:
        sys.exit("vendor service: %s" % e)
    if args.server == "gunicorn":
        # The archives are built once, here, and shared by the forked workers.
        run_gunicorn(app, args.host, args.port, args.workers, args.quiet)
    else:
        signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
        run_embedded(app, args.host, args.port, args.quiet)


if __name__ == "__main__":
    main()
