// The names of an NLST reply.
#pragma once

#include <QByteArrayView>
#include <QStringList>

namespace velmorant {

// One name per line (CR LF or LF), in the server's order. Empty lines are no names, and
// neither are "." and "..", which some servers list: they name folders, not day logs.
QStringList namesOfListing(QByteArrayView listing);

} // namespace velmorant
