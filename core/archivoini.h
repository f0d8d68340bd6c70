#pragma once

// A plain INI reader for the settings files of the program. Windows paths are taken literally
// (a backslash is not an escape, unlike QSettings), and the file is read once when the object is
// made; a missing file reads as empty.

#include <QHash>
#include <QString>

class ArchivoIni {
public:
    explicit ArchivoIni(const QString& ruta);
    bool existe() const { return existe_; }
    // Section and key are matched without regard to letter case, as Windows does.
    QString valor(const QString& seccion, const QString& clave, const QString& porDefecto = QString()) const;

private:
    bool existe_ = false;
    QHash<QString, QString> valores_; // "seccion\nclave" in lower case
};
