// Files given to another user, for tests of what trusts only the user's own files.
#pragma once

#include <string>

namespace velmorant::testsystem {

// Whether this process may give its files to another user: root may on POSIX systems, no
// one here elsewhere.
bool MayGiveFilesAway();

// Gives the file or folder named in UTF-8 (a link itself, not what it names) to a user other
// than the one running, with its permission bits as they were. False when it cannot.
bool GiveToAnotherUser(const std::string &utf8Path);

} // namespace velmorant::testsystem
