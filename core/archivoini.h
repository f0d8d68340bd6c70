#pragma once

// A plain INI reader for the settings files of the program. Windows paths are taken literally
// (a backslash is not an escape, unlike QSettings), and the file is read once when the object is
// made; a missing file reads as empty, and so does anything that is not a regular file of a
// settings file's size (a pipe would hang the start, a huge file take seconds and gigabytes).

#include <QHash>
#include <QString>

class ArchivoIni {
public:
    // The largest settings file read; a few lines are all a settings file holds.
    static constexpr qint64 TamanoMaximo = 64 * 1024;

    // What was found at the path; only a settings file that was read has values.
    enum class Estado { Falta, NoEsConfiguracion, Ilegible, Leido };

    explicit ArchivoIni(const QString& ruta);
    bool existe() const { return estado_ == Estado::Leido; }
    Estado estado() const { return estado_; }
    // Section and key are matched without regard to letter case, as Windows does.
    QString valor(const QString& seccion, const QString& clave, const QString& porDefecto = QString()) const;

private:
    Estado estado_ = Estado::Falta;
    QHash<QString, QString> valores_; // "seccion\nclave" in lower case
};
