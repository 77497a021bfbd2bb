// The owner-only check on POSIX systems: the path's own status (lstat), never a link's
// target.
#include "platform/OwnerOnly.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace velmorant {

PathOwnership CheckOwnerOnly(const std::string &utf8Path)
{
    struct stat info
    {
    };
    if (::lstat(utf8Path.c_str(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? PathOwnership::Missing
                                                   : PathOwnership::Unknown;
    if (S_ISLNK(info.st_mode))
        return PathOwnership::Link;
    if (info.st_uid != ::geteuid())
        return PathOwnership::OtherOwner;
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return PathOwnership::OpenToOthers;
    return PathOwnership::OwnerOnly;
}

} // namespace velmorant
