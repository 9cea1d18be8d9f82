"""A small IMAP server for the tests, on a free port of 127.0.0.1, with login.

Usage: imap_server.py FOLDER USER PASSWORD
Prints "port N" once it listens. The mailbox INBOX is FOLDER: each message is a file
<uid>.eml, read again at every SELECT; a file <uid>.seen marks it read (made when a
client fetches the whole message). Each command received is appended to FOLDER/commands.log.
Answers CAPABILITY, NOOP, LOGIN, SELECT, EXAMINE, FETCH, UID FETCH and LOGOUT; no TLS.
A file FOLDER/hostile holding a word and a number makes it answer as a broken or hostile
server would (see hostile_fetch). Runs until its standard input closes.
"""
import email
import email.policy
import os
import re
import socket
import socketserver
import sys
import threading
import time

folder, user, password = sys.argv[1:4]


def q(s):
    """A string as IMAP writes it: quoted when it can be, else a literal."""
    if s is None:
        return b"NIL"
    b = s.encode("utf-8", "surrogateescape") if isinstance(s, str) else s
    if all(32 <= c < 127 for c in b) and len(b) < 200:
        return b'"' + b.replace(b"\\", b"\\\\").replace(b'"', b'\\"') + b'"'
    return b"{%d}\r\n" % len(b) + b


def params(pairs):
    if not pairs:
        return b"NIL"
    return b"(" + b" ".join(q(k) + b" " + q(str(v)) for k, v in pairs) + b")"


def structure(part):
    if part.is_multipart():
        return b"(" + b"".join(structure(p) for p in part.get_payload()) + b" " + q(part.get_content_subtype().upper()) + b")"
    main, sub = part.get_content_maintype(), part.get_content_subtype()
    ps = [(k, v) for k, v in (part.get_params() or [])[1:]]
    payload = part.get_payload(decode=False)
    size = len(payload.encode("utf-8", "surrogateescape")) if isinstance(payload, str) else 0
    enc = (part.get("Content-Transfer-Encoding") or "7BIT").upper()
    out = [q(main.upper()), q(sub.upper()), params(ps), b"NIL", b"NIL", q(enc), b"%d" % size]
    if main == "text":
        out.append(b"%d" % (payload.count("\n") if isinstance(payload, str) else 0))
    disp = part.get_content_disposition()
    if disp:
        fname = part.get_param("filename", header="content-disposition")
        out += [b"NIL", b"(" + q(disp) + b" " + params([("filename", fname)] if fname else []) + b")"]
    return b"(" + b" ".join(out) + b")"


def messages():
    uids = sorted(int(f[:-4]) for f in os.listdir(folder) if re.fullmatch(r"\d+\.eml", f))
    return uids


def path(uid, ext):
    return os.path.join(folder, "%d.%s" % (uid, ext))


def read(uid):
    with open(path(uid, "eml"), "rb") as f:
        return f.read()


def header_fields(raw, names):
    head = raw.split(b"\r\n\r\n", 1)[0].split(b"\n\n", 1)[0]
    out, keep = [], False
    for line in head.replace(b"\r\n", b"\n").split(b"\n"):
        if line[:1] in (b" ", b"\t"):
            if keep:
                out.append(line)
            continue
        keep = line.split(b":", 1)[0].strip().lower().decode("latin-1") in names
        if keep:
            out.append(line)
    return b"\r\n".join(out) + b"\r\n\r\n"


def in_set(n, numbers, top):
    for rng in numbers.split(","):
        a, _, b = rng.partition(":")
        lo = top if a == "*" else int(a)
        hi = lo if not _ else (top if b == "*" else int(b))
        if min(lo, hi) <= n <= max(lo, hi):
            return True
    return False


def fetch_items(seq, uid, items, with_uid):
    raw = read(uid)
    out = []
    if with_uid or "UID" in items:
        out.append(b"UID %d" % uid)
    if "FLAGS" in items:
        out.append(b"FLAGS (\\Seen)" if os.path.exists(path(uid, "seen")) else b"FLAGS ()")
    if "INTERNALDATE" in items:
        t = time.gmtime(os.path.getmtime(path(uid, "eml")))
        out.append(b'INTERNALDATE "' + time.strftime("%d-%b-%Y %H:%M:%S +0000", t).encode() + b'"')
    if "BODYSTRUCTURE" in items:
        msg = email.message_from_bytes(raw, policy=email.policy.compat32)
        out.append(b"BODYSTRUCTURE " + structure(msg))
    m = re.search(r"BODY\.PEEK\[HEADER\.FIELDS \(([^)]*)\)\]", items)
    if m:
        names = [n.lower() for n in m.group(1).split()]
        data = header_fields(raw, names)
        out.append(b"BODY[HEADER.FIELDS (" + m.group(1).encode() + b")] {%d}\r\n" % len(data) + data)
    if re.search(r"(?<!PEEK)\bBODY\[\]", items) or "RFC822" == items.strip("()"):
        open(path(uid, "seen"), "w").close()
        out.append(b"BODY[] {%d}\r\n" % len(raw) + raw)
        if "FLAGS" not in items:
            out.append(b"FLAGS (\\Seen)")
    return b"* %d FETCH (" % seq + b" ".join(out) + b")\r\n"


def hostile():
    try:
        with open(os.path.join(folder, "hostile")) as f:
            word, number = f.read().split()
            return word, int(number)
    except (OSError, ValueError):
        return None


class Handler(socketserver.StreamRequestHandler):
    def send(self, data):
        self.wfile.write(data)
        self.wfile.flush()

    def send_bytes(self, pattern, n):
        """n bytes of the pattern repeated, in pieces of about 1 MB."""
        piece = pattern * max(1, (1 << 20) // len(pattern))
        while n > 0:
            chunk = piece[:n]
            self.wfile.write(chunk)
            n -= len(chunk)
        self.wfile.flush()

    def hold(self):
        """Says nothing more until the client goes."""
        while self.rfile.readline():
            pass

    def hostile_fetch(self, tag, items):
        """The answer of a hostile server to a FETCH; False when it answers normally.
        literal N: the listing announces a literal of N bytes and stops.
        endless N: the listing sends N bytes of untagged lines and stops.
        line N:    the listing begins with an untagged line of N bytes, then goes on normally.
        lines N:   the same N bytes as short untagged lines.
        message N: a message of N bytes."""
        how = hostile()
        if not how:
            return False
        word, n = how
        listing = "HEADER.FIELDS" in items
        if listing and word == "literal":
            self.send(b"* 1 FETCH (UID 1 FLAGS () BODY[HEADER.FIELDS (FROM SUBJECT)] {%d}\r\n" % n)
            self.hold()
        elif listing and word == "endless":
            self.send_bytes(b"* 1 FETCH (UID 1 FLAGS ())\r\n", n)
            self.hold()
        elif listing and word == "line":
            self.send(b"* OK ")
            self.send_bytes(b"x", n)
            self.send(b"\r\n")
            return False
        elif listing and word == "lines":
            line = b"* OK " + b"x" * 73 + b"\r\n"
            self.send_bytes(line, n - n % len(line))
            return False
        elif not listing and word == "message":
            head = b"From: a@example.org\r\nSubject: grande\r\n\r\n"
            self.send(b"* 1 FETCH (UID 1 BODY[] {%d}\r\n" % n + head)
            self.send_bytes(b"x" * 76 + b"\r\n", n - len(head))
            self.send(b")\r\n%s OK fetched\r\n" % tag.encode())
        else:
            return False
        return True

    def handle(self):
        self.send(b"* OK IMAP4rev1 ready\r\n")
        logged, uids = False, []
        while True:
            line = self.rfile.readline()
            if not line:
                return
            text = line.decode("utf-8", "replace").rstrip("\r\n")
            with open(os.path.join(folder, "commands.log"), "a") as log:
                log.write(re.sub(r"(?i)^(\S+ LOGIN \S+) .*", r"\1 ***", text) + "\n")
            tag, _, rest = text.partition(" ")
            cmd, _, args = rest.partition(" ")
            cmd = cmd.upper()
            if cmd == "UID":
                sub, _, args = args.partition(" ")
                cmd = "UID " + sub.upper()
            if cmd == "CAPABILITY":
                self.send(b"* CAPABILITY IMAP4rev1\r\n%s OK done\r\n" % tag.encode())
            elif cmd == "NOOP":
                self.send(b"%s OK done\r\n" % tag.encode())
            elif cmd == "LOGOUT":
                self.send(b"* BYE\r\n%s OK bye\r\n" % tag.encode())
                return
            elif cmd == "LOGIN":
                words = [w.strip('"') for w in re.findall(r'"(?:[^"\\]|\\.)*"|\S+', args)]
                if len(words) == 2 and words[0] == user and words[1] == password:
                    logged = True
                    self.send(b"%s OK logged in\r\n" % tag.encode())
                else:
                    self.send(b"%s NO [AUTHENTICATIONFAILED] invalid credentials\r\n" % tag.encode())
            elif not logged:
                self.send(b"%s BAD log in first\r\n" % tag.encode())
            elif cmd in ("SELECT", "EXAMINE"):
                uids = messages()
                unseen = [u for u in uids if not os.path.exists(path(u, "seen"))]
                self.send(b"* %d EXISTS\r\n* 0 RECENT\r\n* FLAGS (\\Seen)\r\n"
                          b"* OK [UIDVALIDITY 1] ok\r\n* OK [UIDNEXT %d] ok\r\n%s OK [READ-WRITE] selected\r\n"
                          % (len(uids), (uids[-1] + 1) if uids else 1, tag.encode()))
            elif cmd in ("FETCH", "UID FETCH"):
                numbers, _, items = args.partition(" ")
                try:
                    if self.hostile_fetch(tag, items.upper()):
                        continue
                except (BrokenPipeError, ConnectionResetError):
                    return
                by_uid = cmd == "UID FETCH"
                out = b""
                for seq, uid in enumerate(uids, 1):
                    if in_set(uid if by_uid else seq, numbers, (uids[-1] if by_uid else len(uids)) if uids else 0):
                        out += fetch_items(seq, uid, items.upper(), by_uid)
                self.send(out + b"%s OK fetched\r\n" % tag.encode())
            else:
                self.send(b"%s BAD unknown command\r\n" % tag.encode())


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


server = Server(("127.0.0.1", 0), Handler)
threading.Thread(target=server.serve_forever, daemon=True).start()
print("port", server.server_address[1], flush=True)
sys.stdin.read()
server.shutdown()
