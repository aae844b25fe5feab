"""SMTP sink for the tests: accepts every message on 127.0.0.1 and stores it in a folder.

Usage: smtp_sink.py FOLDER. Listens on a free port, prints it on the first line, then stores each
message as FOLDER/NNNN.json: {"to": [envelope recipients], "subject": ..., "body": ...}, the
subject and body decoded.
"""
import asyncio
import email
import email.policy
import json
import os
import sys

from aiosmtpd.smtp import SMTP


class Store:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        message = email.message_from_bytes(envelope.original_content, policy=email.policy.default)
        self.count += 1
        path = os.path.join(self.folder, "%04d.json" % self.count)
        with open(path + ".tmp", "w", encoding="utf-8") as f:
            json.dump({"to": envelope.rcpt_tos, "subject": str(message["subject"]),
                       "body": message.get_content()}, f, ensure_ascii=False)
        os.rename(path + ".tmp", path)
        return "250 OK"


async def main(folder):
    handler = Store(folder)
    loop = asyncio.get_running_loop()
    server = await loop.create_server(lambda: SMTP(handler), "127.0.0.1", 0)
    print(server.sockets[0].getsockname()[1], flush=True)
    await server.serve_forever()


if __name__ == "__main__":
    asyncio.run(main(sys.argv[1]))
