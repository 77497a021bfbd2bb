// Whether a file or folder is the user's alone: the one check behind everything the program
// trusts only when no one else can have read or changed it (the settings file that holds a
// password, the day-log cache).
#pragma once

#include <string>

namespace velmorant {

enum class PathOwnership {
    OwnerOnly,    // owned by the user running the program, and granted to no one else
    Missing,      // nothing at the path
    Link,         // a symbolic link (on Windows any reparse point): never followed
    OtherOwner,   // owned by someone else
    OpenToOthers, // the user's, but group or others are granted something
    Unknown,      // the system would not tell
};

// The rule, for a file and a folder alike: the path itself, not what a link names, is owned
// by the user running the program and grants nothing to group or others. On POSIX systems
// that is the file's uid against the effective uid and mode bits 077 clear. On Windows it is
// the owner SID against the process token's user (or the owner the token gives what it makes,
// Administrators for an elevated administrator), and no entry of the access list allowing
// anyone but that owner, SYSTEM and Administrators (who can take any file anyway) more than
// reading the attributes and the security descriptor. Elsewhere only the mode bits are
// checked: the owner cannot be asked there.
//
// The owner's own permission bits are not part of the rule: the owner may change them at any
// time, so they keep no one else out, and what the program itself cannot read or write fails
// where it tries (a settings file of mode 0400 is the user's alone).
PathOwnership CheckOwnerOnly(const std::string &utf8Path);

} // namespace velmorant
