/*
 * Decides how a path or address is handed over: an empty or nonexistent path is reported as
 * Missing, an executable file is started detached with no arguments, and anything else goes to the
 * desktop's default handler. Only whether a start was possible is reported.
 */
#include "platform/shell/shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>

namespace shell {

OpenResult openPath(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return OpenResult::Missing;
    if (info.isFile() && info.isExecutable()) {
        // A desktop would offer to edit a program rather than run it; a program is started.
        return QProcess::startDetached(info.absoluteFilePath(), {}) ? OpenResult::Opened : OpenResult::Failed;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath())) ? OpenResult::Opened
                                                                                   : OpenResult::Failed;
}

OpenResult openUrl(const QUrl& url) {
    if (!url.isValid() || url.isEmpty())
        return OpenResult::Failed;
    // A file address goes through openPath, so an executable is started and a nonexistent file
    // gives Missing rather than Failed.
    if (url.isLocalFile())
        return openPath(url.toLocalFile());
    return QDesktopServices::openUrl(url) ? OpenResult::Opened : OpenResult::Failed;
}

} // namespace shell
