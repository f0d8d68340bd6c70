#pragma once

// A data module over a fresh database, built the way the data-module tests build it: a program
// folder of its own holding the installed "conf.cfg", and the module attached to the database.

#include "core/udatos.h"
#include "tests/support/testdatabase.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

struct FixtureDatos {
    explicit FixtureDatos(testsupport::Content contenido = testsupport::Content::SchemaOnly)
        : base(std::make_unique<testsupport::TestDatabase>(contenido)) {
        if (!QFile::copy(testsupport::sourcePath(QStringLiteral("conf.cfg")),
                         carpeta.filePath(QStringLiteral("conf.cfg"))))
            qFatal("No se pudo copiar conf.cfg");
        datos = std::make_unique<TdmSueldos>(carpeta.path());
        datos->Conectar(base->options());
    }
    ~FixtureDatos() {
        // The module detaches before the database is dropped.
        datos.reset();
        base.reset();
    }
    FixtureDatos(const FixtureDatos&) = delete;
    FixtureDatos& operator=(const FixtureDatos&) = delete;

    QTemporaryDir carpeta;
    std::unique_ptr<testsupport::TestDatabase> base;
    std::unique_ptr<TdmSueldos> datos;
};
