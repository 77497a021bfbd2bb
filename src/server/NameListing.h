// The names of an NLST reply.
#pragma once

#include "daylog/DayLogNames.h"

#include <QByteArrayView>
#include <QList>

namespace velmorant {

// One name per line (CR LF or LF), in the server's order, each with its bytes and its text
// (DayLogNameFromBytes). Empty lines are no names, and neither are "." and "..", which some
// servers list: they name folders, not day logs.
QList<DayLogName> namesOfListing(QByteArrayView listing);

} // namespace velmorant
