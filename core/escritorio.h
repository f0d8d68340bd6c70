#pragma once

// Files and web addresses handed to the desktop (the report program, the help file, the
// tutorial videos, the maker's page), with a message when that cannot be done.

#include <QString>

class QWidget;

// False, after telling the operator, when the file is missing or nothing could open it. A file
// that the installation does not bring along gives `siFalta` in place of the file's full path.
bool AbrirArchivo(QWidget* padre, const QString& ruta, const QString& siFalta = QString());
bool AbrirDireccionWeb(QWidget* padre, const QString& direccion);
