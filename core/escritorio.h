#pragma once

// Files and web addresses handed to the desktop (the report program, the help file, the
// tutorial videos, the maker's page), with a message when that cannot be done.

#include <QString>

class QWidget;

// False, after telling the operator, when the file is missing or nothing could open it.
bool AbrirArchivo(QWidget* padre, const QString& ruta);
bool AbrirDireccionWeb(QWidget* padre, const QString& direccion);
