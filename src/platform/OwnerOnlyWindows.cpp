// The owner-only check on Windows: the file's owner and access list against the process
// token.
#include "platform/OwnerOnly.h"
#include "platform/WidePath.h"

#include <memory>
#include <vector>
// clang-format off
#include <windows.h>
#include <aclapi.h>
// clang-format on

namespace velmorant {

namespace {

struct HandleCloser
{
    void operator()(HANDLE handle) const { ::CloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

struct LocalFreer
{
    void operator()(void *memory) const { ::LocalFree(memory); }
};
using LocalMemory = std::unique_ptr<void, LocalFreer>;

// One kind of information of the process token (TokenUser, TokenOwner), or nothing.
std::vector<unsigned char> tokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS kind)
{
    DWORD size = 0;
    ::GetTokenInformation(token, kind, nullptr, 0, &size);
    std::vector<unsigned char> information(size);
    if (size == 0 || !::GetTokenInformation(token, kind, information.data(), size, &size))
        return {};
    return information;
}

// Who the running process is: its user, and the owner it gives what it makes.
class ProcessSids
{
public:
    ProcessSids()
    {
        HANDLE opened = nullptr;
        if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &opened))
            return;
        const Handle token(opened);
        m_user = tokenInformation(token.get(), TokenUser);
        m_owner = tokenInformation(token.get(), TokenOwner);
    }
    bool known() const { return !m_user.empty() && !m_owner.empty(); }
    bool isProcess(PSID sid) const
    {
        return ::EqualSid(sid, reinterpret_cast<const TOKEN_USER *>(m_user.data())->User.Sid) ||
               ::EqualSid(sid, reinterpret_cast<const TOKEN_OWNER *>(m_owner.data())->Owner);
    }

private:
    std::vector<unsigned char> m_user;
    std::vector<unsigned char> m_owner;
};

// Whom an allowing entry may name without opening the file to others.
bool mayBeAllowed(PSID sid, const ProcessSids &process)
{
    return process.isProcess(sid) || ::IsWellKnownSid(sid, WinCreatorOwnerRightsSid) ||
           ::IsWellKnownSid(sid, WinLocalSystemSid) ||
           ::IsWellKnownSid(sid, WinBuiltinAdministratorsSid);
}

// What anyone may be allowed without reaching the content: the attributes, the security
// descriptor and waiting on the handle, much as anyone may stat a file on POSIX systems. Qt
// allows them to the group and to everyone on the folders and files it makes.
constexpr ACCESS_MASK Harmless = READ_CONTROL | SYNCHRONIZE | FILE_READ_ATTRIBUTES;

bool grantsOthers(const ACL *acl, const ProcessSids &process)
{
    if (!acl)
        return true; // no access list at all lets everyone in
    for (DWORD index = 0; index < acl->AceCount; ++index) {
        void *entry = nullptr;
        if (!::GetAce(const_cast<ACL *>(acl), index, &entry))
            return true;
        const auto *header = static_cast<const ACE_HEADER *>(entry);
        if (header->AceFlags & INHERIT_ONLY_ACE)
            continue; // only for what is made inside a folder
        switch (header->AceType) {
        case ACCESS_DENIED_ACE_TYPE:
        case ACCESS_DENIED_CALLBACK_ACE_TYPE:
            continue;
        case ACCESS_ALLOWED_ACE_TYPE: {
            auto *allowed = static_cast<ACCESS_ALLOWED_ACE *>(entry);
            if ((allowed->Mask & ~Harmless) != 0 && !mayBeAllowed(&allowed->SidStart, process))
                return true;
            continue;
        }
        default:
            return true; // an entry of a kind not read here may allow anything
        }
    }
    return false;
}

} // namespace

PathOwnership CheckOwnerOnly(const std::string &utf8Path)
{
    const std::wstring path = WidePath(utf8Path);
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                   ? PathOwnership::Missing
                   : PathOwnership::Unknown;
    }
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return PathOwnership::Link;

    PSID owner = nullptr;
    PACL acl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT,
                                OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner,
                                nullptr, &acl, nullptr, &descriptor) != ERROR_SUCCESS)
        return PathOwnership::Unknown;
    const LocalMemory held(descriptor); // owner and acl point into it
    const ProcessSids process;
    if (!process.known() || !owner)
        return PathOwnership::Unknown;
    if (!process.isProcess(owner))
        return PathOwnership::OtherOwner;
    if (grantsOthers(acl, process))
        return PathOwnership::OpenToOthers;
    return PathOwnership::OwnerOnly;
}

} // namespace velmorant
