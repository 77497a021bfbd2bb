// Where the viewer keeps its files in the user's profile: the settings file it only reads,
// the state it keeps between sessions (the marks left on day logs with it), the day-log cache
// and the pictures it saves. Each path is built here alone.
//
// The folders are Qt's AppConfigLocation and CacheLocation for the organisation and
// application name "velmorant-viewer", built from the generic locations so that the viewer
// and the export tool find the same files whatever the running program calls itself.
#pragma once

#include <QString>

namespace velmorant {

// The environment variables that name another settings file and another state file (tests,
// a second profile); an empty value names none.
inline constexpr char SettingsPathVariable[] = "VELMORANT_VIEWER_CONFIG";
inline constexpr char StatePathVariable[] = "VELMORANT_VIEWER_STATE";

// <per-user configuration>/velmorant-viewer/velmorant-viewer; on Linux $XDG_CONFIG_HOME
// (default ~/.config) + "/velmorant-viewer/velmorant-viewer". Empty when the system names no
// such folder, and so are the files in it.
QString viewerConfigFolder();

// <per-user cache>/velmorant-viewer/velmorant-viewer; on Linux $XDG_CACHE_HOME (default
// ~/.cache) + "/velmorant-viewer/velmorant-viewer". Empty when the system names no such
// folder, and so is the day-log cache in it.
QString viewerCacheFolder();

// viewerConfigFolder() + "/settings.ini".
QString defaultSettingsPath();
// VELMORANT_VIEWER_CONFIG when set and not empty, else defaultSettingsPath().
QString settingsPath();

// viewerConfigFolder() + "/state.ini".
QString defaultStatePath();
// VELMORANT_VIEWER_STATE when set and not empty, else defaultStatePath().
QString statePath();

// viewerCacheFolder() + "/day-logs".
QString dayLogCacheFolder();

// Where the viewer saves its pictures: "Velmorant Viewer" in the user's pictures folder (the
// home folder when the system names none).
QString picturesFolder();

// The folder of the marks left on day logs, one file a day log: "marks" beside the state file
// at `stateFilePath` (statePath()), so a second profile's state has its own marks. Empty for an
// empty path.
QString marksFolder(const QString &stateFilePath);

} // namespace velmorant
