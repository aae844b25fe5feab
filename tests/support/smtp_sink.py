"""SMTP sink for the tests: accepts every message on 127.0.0.1 and stores it in a folder.

Usage: smtp_sink.py PORT FOLDER [starttls|ssl CERT KEY]. PORT 0 takes a free port. Prints the port
on the first line once it listens, then stores each message as FOLDER/NNNN.json: {"to": [envelope
recipients], "from": ..., "subject": ..., "body": ..., "raw": the message as sent}, the subject
and body decoded.
"""
import asyncio
import email
import email.policy
import json
import os
import ssl
import sys

from aiosmtpd.smtp import SMTP


def text_of(message):
    """The plain text of a message, also of one with attachments."""
    part = message.get_body(preferencelist=("plain",))
    return part.get_content() if part is not None else ""


class Store:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        message = email.message_from_bytes(envelope.original_content, policy=email.policy.default)
        self.count += 1
        path = os.path.join(self.folder, "%04d.json" % self.count)
        with open(path + ".tmp", "w", encoding="utf-8") as f:
            json.dump({"to": envelope.rcpt_tos, "from": str(message["from"]), "subject": str(message["subject"]),
                       "body": text_of(message),
                       "raw": envelope.original_content.decode("utf-8", "replace")}, f, ensure_ascii=False)
        os.rename(path + ".tmp", path)
        return "250 OK"


async def main(port, folder, mode=None, cert=None, key=None):
    os.makedirs(folder, exist_ok=True)
    handler = Store(folder)
    options, implicit_tls = {}, None
    if mode:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(cert, key)
        if mode == "ssl":
            implicit_tls = context
        else:
            options = {"tls_context": context, "require_starttls": True}
    loop = asyncio.get_running_loop()
    server = await loop.create_server(lambda: SMTP(handler, **options), "127.0.0.1", port, ssl=implicit_tls)
    print(server.sockets[0].getsockname()[1], flush=True)
    await server.serve_forever()


if __name__ == "__main__":
    asyncio.run(main(int(sys.argv[1]), *sys.argv[2:]))
