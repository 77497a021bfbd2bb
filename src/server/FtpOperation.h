// The operations of the FTP client. Each is one libcurl transfer on the client's kept
// control connection; its URL and its failure message depend on it.
#pragma once

namespace velmorant {

enum class FtpOperation {
    Login,     // connect and log in, nothing else
    List,      // NLST of the log folder
    FileState, // SIZE and MDTM of one file of the log folder; nothing is transferred
    Fetch,     // RETR of one file of the log folder, from its start or from a REST offset
};

} // namespace velmorant
