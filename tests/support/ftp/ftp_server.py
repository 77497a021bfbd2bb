#!/usr/bin/python3
"""A small FTP server for tests and benchmarks, on 127.0.0.1 with an ephemeral port.

Prints the port on stdout once it accepts connections, then serves until killed.

Modes:
  ftp     pyftpdlib serving --root to one user (read and list rights only).
  silent  accepts TCP connections and never sends a byte (no greeting).
  busy    greets every connection with "421 Too many connections." and closes it.

Test hooks of the ftp mode:
  --command-log FILE    every command received, one per line ("RETR a.log"),
                        written before the command is handled (PASS is masked).
  --listing-order FILE  NLST lists the names of this file (one per line, as bytes)
                        in its order first, then the other names sorted; without
                        it NLST lists sorted as pyftpdlib does.
  --stall-after BYTES   every data transfer stops sending after this many bytes
                        and keeps the data connection open.
  --leaky-auth          a refused login echoes the given password in its reply,
                        as a careless server might (lowered, as pyftpdlib lowers
                        every letter of a refusal but its first).
  --leaky-auth-upper    the same, with the whole reply in upper case.
  --throttle BYTES      data transfers send at most this many bytes a second.
  --drip MS             data transfers send one piece of at most 4096 bytes, then
                        pause MS milliseconds, and so on.
  --refuse-cwd          CWD is answered "421 Too many connections." and the control
                        connection closed.
  --drop-after BYTES    the server ends (as in a crash) once a data transfer has
                        sent this many bytes: every connection closes, no reply.
  --grow-on-size BYTES  after answering SIZE, the file grows by this many bytes
                        ("g"), as a day log that is still being written.
  --short-by BYTES      RETR sends all but the last BYTES of the file and ends the
                        transfer normally (226).
  --announce-150        the 150 reply of RETR names the file's size ("(N bytes)").
  --no-size             SIZE is answered "502 Command not implemented.".
  --fake-size BYTES     SIZE is answered with this size, whatever the file.
  --endless-nlst        NLST sends names without end.
  --nlst-dots           NLST sends "." and ".." first, as some servers do.
  --endless-retr        RETR sends bytes without end.
  --no-mdtm             MDTM is answered "502 Command not implemented.".
  --no-rest             REST is answered "502 Command not implemented.".
  --sent-log FILE       every data transfer appends "COMMAND BYTES" (the bytes it
                        sent) to this file before its closing reply is sent.
"""

import argparse
import logging
import os
import socket
import sys

from pyftpdlib.authorizers import AuthenticationFailed, DummyAuthorizer
from pyftpdlib.handlers import (BufferedIteratorProducer, DTPHandler, FTPHandler,
                                ThrottledDTPHandler)
from pyftpdlib.servers import FTPServer


def parse_arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("--mode", choices=("ftp", "silent", "busy"), default="ftp")
    parser.add_argument("--root")
    parser.add_argument("--user", default="viewer")
    parser.add_argument("--password", default="")
    parser.add_argument("--command-log")
    parser.add_argument("--listing-order")
    parser.add_argument("--stall-after", type=int, default=-1)
    parser.add_argument("--leaky-auth", action="store_true")
    parser.add_argument("--leaky-auth-upper", action="store_true")
    parser.add_argument("--throttle", type=int, default=0)
    parser.add_argument("--drip", type=int, default=0)
    parser.add_argument("--refuse-cwd", action="store_true")
    parser.add_argument("--drop-after", type=int, default=-1)
    parser.add_argument("--grow-on-size", type=int, default=0)
    parser.add_argument("--short-by", type=int, default=0)
    parser.add_argument("--announce-150", action="store_true")
    parser.add_argument("--no-size", action="store_true")
    parser.add_argument("--fake-size", type=int, default=-1)
    parser.add_argument("--endless-nlst", action="store_true")
    parser.add_argument("--nlst-dots", action="store_true")
    parser.add_argument("--endless-retr", action="store_true")
    parser.add_argument("--no-mdtm", action="store_true")
    parser.add_argument("--no-rest", action="store_true")
    parser.add_argument("--sent-log")
    return parser.parse_args()


def announce(port):
    sys.stdout.write("%d\n" % port)
    sys.stdout.flush()


def serve_silent():
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    announce(listener.getsockname()[1])
    held = []
    while True:
        connection, _ = listener.accept()
        held.append(connection)  # kept open, never answered


def serve_busy():
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    announce(listener.getsockname()[1])
    while True:
        connection, _ = listener.accept()
        connection.sendall(b"421 Too many connections.\r\n")
        connection.close()


class Verbatim(str):
    """A reply text that pyftpdlib's capitalize() leaves as it is."""

    def capitalize(self):
        return self


def make_leaky_authorizer(upper):
    class LeakyAuthorizer(DummyAuthorizer):
        def validate_authentication(self, username, password, handler):
            try:
                super().validate_authentication(username, password, handler)
            except AuthenticationFailed:
                echo = "Login incorrect for %s/%s." % (username, password)
                raise AuthenticationFailed(echo.upper() if upper else echo)

    return LeakyAuthorizer()


def make_stalling_dtp(limit):
    class StallingDTPHandler(DTPHandler):
        def __init__(self, sock, cmd_channel):
            super().__init__(sock, cmd_channel)
            self._sent = 0
            self._stalled = False

        def use_sendfile(self):
            return False

        def send(self, data):
            if self._stalled:
                return 0
            sent = super().send(data[: max(0, limit - self._sent)])
            self._sent += sent
            if self._sent >= limit:
                # Leave the ioloop: the connection stays open and silent.
                self._stalled = True
                self.del_channel()
            return sent

        def close(self):
            if self._stalled:
                self._stalled = False
                try:
                    self.socket.close()
                except OSError:
                    pass
                return
            super().close()

    return StallingDTPHandler


def make_dripping_dtp(interval_ms):
    piece = 4096

    class DrippingDTPHandler(DTPHandler):
        def __init__(self, sock, cmd_channel):
            super().__init__(sock, cmd_channel)
            self._resume = None

        def use_sendfile(self):
            return False

        def send(self, data):
            sent = super().send(data[:piece])
            if sent and self.connected:
                # Out of the ioloop until the pause is over.
                self.del_channel()
                self._resume = self.ioloop.call_later(
                    interval_ms / 1000.0, self._wake, _errback=self.handle_error)
            return sent

        def _wake(self):
            self._resume = None
            self.add_channel(events=self.ioloop.WRITE)

        def close(self):
            if self._resume is not None and not self._resume.cancelled:
                self._resume.cancel()
            super().close()

    return DrippingDTPHandler


def make_dropping_dtp(limit):
    class DroppingDTPHandler(DTPHandler):
        def __init__(self, sock, cmd_channel):
            super().__init__(sock, cmd_channel)
            self._sent = 0

        def use_sendfile(self):
            return False

        def send(self, data):
            sent = super().send(data[: max(0, limit - self._sent)])
            self._sent += sent
            if self._sent >= limit:
                os._exit(0)  # every socket closes with the process, nothing more is said
            return sent

    return DroppingDTPHandler


def make_counting_dtp(base, log_path):
    class CountingDTPHandler(base):
        def close(self):
            # Before the base class answers 226 or 426: a client that has the answer finds
            # the count written.
            if not self._closed:
                with open(log_path, "a", encoding="utf-8") as log:
                    log.write("%s %d\n" % (self.cmd or "-", self.tot_bytes_sent))
            super().close()

    return CountingDTPHandler


def endless(piece):
    while True:
        yield piece


def make_handler(args):
    class TestFTPHandler(FTPHandler):
        auth_failed_timeout = 0.05  # answer a wrong password at once
        # Names that are not UTF-8 (CP949, say) travel as their bytes both ways.
        unicode_errors = "surrogateescape"

        def handle_auth_failed(self, msg, password):
            # pyftpdlib lowers every letter of a refusal but its first, which would undo an
            # upper-case echo.
            if args.leaky_auth_upper:
                msg = Verbatim(msg)
            super().handle_auth_failed(msg, password)

        def pre_process_command(self, line, cmd, arg):
            if args.command_log:
                shown = "PASS ******" if cmd == "PASS" else line
                with open(args.command_log, "a", encoding="utf-8",
                          errors="surrogateescape") as log:
                    log.write(shown + "\n")
            super().pre_process_command(line, cmd, arg)

        _announced = None

        def respond(self, resp, logfun=None):
            if self._announced is not None and resp[:4] in ("150 ", "125 "):
                resp = "%s (%d bytes)." % (resp.rstrip("."), self._announced)
                self._announced = None
            if logfun is None:
                return super().respond(resp)
            return super().respond(resp, logfun)

        def ftp_SIZE(self, path):
            if args.no_size:
                self.respond("502 Command not implemented.")
                return None
            if args.fake_size >= 0:
                self.respond("213 %d" % args.fake_size)
                return None
            result = super().ftp_SIZE(path)
            if args.grow_on_size > 0 and os.path.isfile(path):
                with open(path, "ab") as grown:
                    grown.write(b"g" * args.grow_on_size)
            return result

        def ftp_MDTM(self, path):
            if args.no_mdtm:
                self.respond("502 Command not implemented.")
                return None
            return super().ftp_MDTM(path)

        def ftp_REST(self, line):
            if args.no_rest:
                self.respond("502 Command not implemented.")
                return None
            return super().ftp_REST(line)

        def ftp_RETR(self, file):
            if args.endless_retr:
                producer = BufferedIteratorProducer(endless(b"x" * 65536))
                self.push_dtp_data(producer, isproducer=True, cmd="RETR")
                return file
            if not (args.short_by or args.announce_150):
                return super().ftp_RETR(file)
            try:
                with open(file, "rb") as source:
                    data = source.read()
            except OSError as err:
                self.respond("550 %s." % err.strerror)
                return None
            if args.announce_150:
                self._announced = len(data)
            self.push_dtp_data(data[: max(0, len(data) - args.short_by)], cmd="RETR")
            return file

        def ftp_CWD(self, path):
            if args.refuse_cwd:
                self.respond("421 Too many connections.")
                self.close_when_done()
                return None
            return super().ftp_CWD(path)

        def ftp_NLST(self, path):
            if args.endless_nlst:
                names = endless(b"".join(b"%08d.log\r\n" % i for i in range(4096)))
                producer = BufferedIteratorProducer(names)
                self.push_dtp_data(producer, isproducer=True, cmd="NLST")
                return path
            if not args.nlst_dots and (
                    not args.listing_order or not os.path.exists(args.listing_order)):
                return super().ftp_NLST(path)
            try:
                present = set(self.run_as_current_user(self.fs.listdir, path))
            except OSError as err:
                self.respond("550 %s." % err.strerror)
                return None
            wanted = []
            if args.listing_order and os.path.exists(args.listing_order):
                with open(args.listing_order, encoding="utf-8",
                          errors="surrogateescape") as order_file:
                    wanted = [name for name in order_file.read().split("\n") if name]
            listing = [name for name in wanted if name in present]
            listing += sorted(present - set(listing))
            if args.nlst_dots:
                listing = [".", ".."] + listing
            data = "".join(name + "\r\n" for name in listing)
            self.push_dtp_data(data.encode("utf8", self.unicode_errors), cmd="NLST")
            return path

    if args.leaky_auth or args.leaky_auth_upper:
        authorizer = make_leaky_authorizer(args.leaky_auth_upper)
    else:
        authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elr")
    TestFTPHandler.authorizer = authorizer
    TestFTPHandler.passive_ports = None
    if args.drop_after >= 0:
        TestFTPHandler.dtp_handler = make_dropping_dtp(args.drop_after)
    elif args.stall_after >= 0:
        TestFTPHandler.dtp_handler = make_stalling_dtp(args.stall_after)
    elif args.drip > 0:
        TestFTPHandler.dtp_handler = make_dripping_dtp(args.drip)
    elif args.throttle > 0:
        class Throttled(ThrottledDTPHandler):
            write_limit = args.throttle

        TestFTPHandler.dtp_handler = Throttled
    if args.sent_log:
        TestFTPHandler.dtp_handler = make_counting_dtp(TestFTPHandler.dtp_handler,
                                                       args.sent_log)
    return TestFTPHandler


def serve_ftp(args):
    logging.basicConfig(level=logging.WARNING)
    server = FTPServer(("127.0.0.1", 0), make_handler(args))
    announce(server.socket.getsockname()[1])
    server.serve_forever(handle_exit=False)


def main():
    args = parse_arguments()
    if args.mode == "silent":
        serve_silent()
    elif args.mode == "busy":
        serve_busy()
    else:
        serve_ftp(args)


if __name__ == "__main__":
    main()
