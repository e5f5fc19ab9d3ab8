"""An SFTP server for the upload tests, on 127.0.0.1 at a port the system chooses.

Usage: sftp_server.py ROOT USER PASSWORD
Serves ROOT as "/" to one user who logs in with a password, under an ed25519 host key made for this
run, prints its port on the first line of standard output and runs until it is ended. Each
connection and each password offered is written to standard error, so a test can tell that a client
never logged in.
"""
import asyncio
import sys
import warnings

warnings.simplefilter("ignore")
import asyncssh  # noqa: E402  (after the filter: the library warns about old ciphers on import)


def main():
    root, user, password = sys.argv[1:4]

    class Server(asyncssh.SSHServer):
        def connection_made(self, conn):
            print("connection", file=sys.stderr, flush=True)

        def begin_auth(self, username):
            return True

        def password_auth_supported(self):
            return True

        def validate_password(self, username, given):
            print("password offered for", username, file=sys.stderr, flush=True)
            return username == user and given == password

    async def serve():
        key = asyncssh.generate_private_key("ssh-ed25519")
        server = await asyncssh.listen(
            "127.0.0.1", 0, server_host_keys=[key], server_factory=Server,
            sftp_factory=lambda channel: asyncssh.SFTPServer(channel, chroot=root))
        print(server.sockets[0].getsockname()[1], flush=True)
        await asyncio.Future()

    asyncio.run(serve())


if __name__ == "__main__":
    main()
