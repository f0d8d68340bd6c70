#pragma once

// Hands a file or a web address to the desktop, the way a file manager's "open" does: a program
// is started on its own, a document opens in the application the desktop associates with it, a
// web address in the default browser. Nothing is waited for and nothing comes back.

#include <QString>
#include <QUrl>

namespace shell {

enum class OpenResult {
    Opened,
    Missing, // the file does not exist
    Failed,  // it exists, but no program started for it
};

// Starts `path` when it is an executable file (no arguments, in the current folder), otherwise
// opens it with the desktop's default handler.
OpenResult openPath(const QString& path);

// Opens a web address (or any URL) with the desktop's default handler.
OpenResult openUrl(const QUrl& url);

} // namespace shell
