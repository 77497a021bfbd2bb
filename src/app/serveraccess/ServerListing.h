// The server button: lists the log folder of the log server into the file list.
#pragma once

#include "app/serveraccess/ServerAccess.h"

namespace velmorant {

class FileListBox;
class NoticePanel;

// The body of Button93Click. Reads the connection values, connects (the notice panel says so
// meanwhile) and, once connected,
// replaces the names of FileListBox1 with every name of the log folder (whatever its
// extension; the list keeps them sorted ignoring case), selects the last one and sets FTP_Tag
// to 1. Not connected without an error: nothing changes. Errors are left to the caller (the
// window shows their own text); the FTP connection is closed before they leave. An error after
// the connect leaves the list empty and FTP_Tag as it was.
void listLogFolder(FileListBox &list, NoticePanel &notice, const ServerAccess &access);

} // namespace velmorant
