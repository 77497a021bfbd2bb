/*
 * Builds the viewer's per-user paths from Qt's generic writable locations plus a fixed two-level
 * folder, so they do not depend on the running program's own names. The config and cache folders
 * feed the file paths under them. An empty base location stays empty all the way down instead of
 * turning into a path at the root. The settings and state paths can be replaced through
 * environment variables.
 */
#include "platform/UserFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace velmorant {

using namespace Qt::StringLiterals;

namespace {

QString viewerFolderIn(QStandardPaths::StandardLocation generic)
{
    // Qt returns an empty string when it cannot name the location, and that empty string is passed
    // on unchanged.
    const QString base = QStandardPaths::writableLocation(generic);
    // The organisation and the application, as Qt's App locations would add them.
    return base.isEmpty() ? QString() : base + u"/velmorant-viewer/velmorant-viewer"_s;
}

// `name` inside `folder`, or nothing when there is no folder.
QString inside(const QString &folder, const QString &name)
{
    return folder.isEmpty() ? QString() : folder + u'/' + name;
}

// A variable set to an empty string counts as unset, so the fallback is used.
QString overridden(const char *variable, const QString &fallback)
{
    const QString named = qEnvironmentVariable(variable);
    return named.isEmpty() ? fallback : named;
}

} // namespace

QString viewerConfigFolder()
{
    return viewerFolderIn(QStandardPaths::GenericConfigLocation);
}

QString viewerCacheFolder()
{
    return viewerFolderIn(QStandardPaths::GenericCacheLocation);
}

QString defaultSettingsPath()
{
    return inside(viewerConfigFolder(), u"settings.ini"_s);
}

QString settingsPath()
{
    return overridden(SettingsPathVariable, defaultSettingsPath());
}

QString defaultStatePath()
{
    return inside(viewerConfigFolder(), u"state.ini"_s);
}

QString statePath()
{
    return overridden(StatePathVariable, defaultStatePath());
}

QString dayLogCacheFolder()
{
    return inside(viewerCacheFolder(), u"day-logs"_s);
}

QString picturesFolder()
{
    // Unlike the config and cache paths, this never comes back empty, because it falls back to the
    // home folder.
    QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (pictures.isEmpty())
        pictures = QDir::homePath();
    return pictures + u"/Velmorant Viewer"_s;
}

QString marksFolder(const QString &stateFilePath)
{
    if (stateFilePath.isEmpty())
        return QString();
    // absolutePath is the folder that holds the file, so "/p/state.ini" gives "/p/marks"; a
    // relative path is resolved against the current directory.
    return inside(QFileInfo(stateFilePath).absolutePath(), u"marks"_s);
}

} // namespace velmorant
