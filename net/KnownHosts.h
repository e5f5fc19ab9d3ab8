// The SFTP servers' host keys that this program has met: a known-hosts file of its own, readable by
// its owner only, in the program's configuration folder. The first upload to a server records its
// key; a later upload to a server whose key has changed is refused.
#pragma once

#include <QString>

namespace net {

// $XDG_CONFIG_HOME (or ~/.config)/velmora-sstv/sftp_known_hosts; empty when there is no
// configuration folder.
QString knownHostsFileForThisProgram();

// Makes the file, empty and owner-only, and its folder when they are missing (libcurl rewrites an
// existing file in place and so keeps its mode). True only when the path then holds a file that this
// program can both read and write: a key can be checked only against a file that was read, and a
// server met for the first time can be trusted only if its key is remembered for the next upload.
// False otherwise (no path, a folder in its place, no permission to read or write it, no room on
// its disk to write it again with one more key): an SFTP
// upload must then be refused before it logs in.
bool prepareKnownHostsFile(const QString& path);

} // namespace net
