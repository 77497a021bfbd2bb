// The owner-only check on systems without a file of their own here: the standard library
// tells links and permission bits, but not the owner.
#include "platform/OwnerOnly.h"

#include <filesystem>
#include <system_error>

namespace velmorant {

PathOwnership CheckOwnerOnly(const std::string &utf8Path)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path path(std::u8string(utf8Path.begin(), utf8Path.end()));
    const fs::file_status status = fs::symlink_status(path, error);
    if (status.type() == fs::file_type::not_found)
        return PathOwnership::Missing;
    if (error)
        return PathOwnership::Unknown;
    if (status.type() == fs::file_type::symlink)
        return PathOwnership::Link;
    if ((status.permissions() & (fs::perms::group_all | fs::perms::others_all)) != fs::perms::none)
        return PathOwnership::OpenToOthers;
    return PathOwnership::OwnerOnly;
}

} // namespace velmorant
