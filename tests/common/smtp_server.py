"""An SMTP server for the tests, on a free port of 127.0.0.1, with login.

Usage: smtp_server.py FOLDER USER PASSWORD
Prints "port N" once it listens. Each message received is written to FOLDER as
NNNN.env (the envelope: sender, then one recipient a line) and NNNN.eml (the message as
received). Runs until its standard input closes.
"""
import os
import socket
import sys

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

folder, user, password = sys.argv[1:4]


class Handler:
    async def handle_DATA(self, server, session, envelope):
        n = len([f for f in os.listdir(folder) if f.endswith(".eml")])
        base = os.path.join(folder, "%04d" % n)
        with open(base + ".env", "w") as f:
            f.write("\n".join([envelope.mail_from] + list(envelope.rcpt_tos)))
        with open(base + ".part", "wb") as f:
            f.write(envelope.original_content)
        os.rename(base + ".part", base + ".eml")
        return "250 OK"


def authenticate(server, session, envelope, mechanism, auth_data):
    ok = (isinstance(auth_data, LoginPassword) and auth_data.login.decode() == user
          and auth_data.password.decode() == password)
    return AuthResult(success=ok, handled=False)


probe = socket.socket()
probe.bind(("127.0.0.1", 0))
port = probe.getsockname()[1]
probe.close()
controller = Controller(Handler(), hostname="127.0.0.1", port=port, authenticator=authenticate,
                        auth_required=True, auth_require_tls=False, decode_data=False)
controller.start()
print("port", port, flush=True)
sys.stdin.read()
controller.stop()
