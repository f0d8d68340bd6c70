#pragma once

// What the personnel tests share: a fresh database with the starting catalogues, two companies
// and a few employees, and the data module over it, with its tables open, in a program folder of
// its own (conf.cfg and, when asked, the default photo). Message boxes are answered and kept by
// the core tests' RespuestaCajas.

#include "core/udatos.h"
#include "tests/core/ventanasprueba.h"
#include "tests/support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Company 1 is the active one; company 2 is another company in use. Employees:
//   10 Ana Mora Rojas, E10, company 1          11 Luis Solano Vega, E11, company 1, inactive
//   12 Mariana Castro, E20, company 2          13 Pedro Ramírez Anaya, E13, company 1
struct BasePersonal {
    explicit BasePersonal(bool conFotoPredeterminada = true) : base(testsupport::Content::InitialData) {
        if (!QFile::copy(testsupport::sourcePath(QStringLiteral("conf.cfg")), carpeta.filePath("conf.cfg")))
            qFatal("No se pudo copiar conf.cfg");
        if (conFotoPredeterminada) {
            QDir(carpeta.path()).mkpath(QStringLiteral("imagenes"));
            if (!QFile::copy(testsupport::sourcePath(QStringLiteral("imagenes/unknownperson.jpg")),
                             rutaFoto()))
                qFatal("No se pudo copiar la foto predeterminada");
        }
        empresa(1, QStringLiteral("Activa SA"), QStringLiteral("S"));
        empresa(2, QStringLiteral("Otra SA"), QStringLiteral("N"));
        base.exec(QStringLiteral("insert into CATEGORIAS (ID_CATEGORIA, DESCRIPCION, ID_EMPRESA, VALOR) "
                                 "values (1, 'Operario', 1, 1000)"));
        base.exec(QStringLiteral("insert into CATEGORIAS (ID_CATEGORIA, DESCRIPCION, ID_EMPRESA, VALOR) "
                                 "values (2, 'Ajena', 2, 1000)"));
        base.exec(QStringLiteral("insert into CATEGORIAS_DOS (ID_CATEGORIA, DESCRIPCION, ID_EMPRESA, VALOR) "
                                 "values (7, 'Supervisor', 1, 2000)"));
        empleado(10, 1, QStringLiteral("E10"), QStringLiteral("Ana"), QStringLiteral("Mora"),
                 QStringLiteral("Rojas"), QStringLiteral("S"));
        empleado(11, 1, QStringLiteral("E11"), QStringLiteral("Luis"), QStringLiteral("Solano"),
                 QStringLiteral("Vega"), QStringLiteral("N"));
        empleado(12, 2, QStringLiteral("E20"), QStringLiteral("Mariana"), QStringLiteral("Castro"), QString(),
                 QStringLiteral("S"));
        empleado(13, 1, QStringLiteral("E13"), QStringLiteral("Pedro"), QStringLiteral("Ramírez"),
                 QStringLiteral("Anaya"), QStringLiteral("S"));
        base.exec(QStringLiteral("set generator GEN_PERSONAL_ID to 100"));

        datos = std::make_unique<TdmSueldos>(carpeta.path());
        dmSueldos = datos.get();
        datos->Conectar(base.options());
        datos->ActivarTablas();
    }

    ~BasePersonal() {
        // The module detaches before the database is dropped.
        if (dmSueldos == datos.get())
            dmSueldos = nullptr;
        datos.reset();
    }

    QString rutaFoto() const { return carpeta.filePath(QStringLiteral("imagenes/unknownperson.jpg")); }

    void empresa(int id, const QString& nombre, const QString& activa) {
        base.exec(
            QStringLiteral("insert into EMPRESAS (ID_EMPRESA, RAZON_SOCIAL, DOMICILIO, LOCALIDAD, "
                           "NRO_INSCRIPCION, TELEFONO, ID_PROVINCIA, ID_ACTIVIDAD, ID_TIPOEMPRESA, "
                           "EMPRESA_ACTIVA, ACTIVA) values (:id, :nombre, 'Calle 1', 'San José', '3-101', "
                           "'2222', 1, 1, 1, :activa, 'S')"),
            {{QStringLiteral("id"), id},
             {QStringLiteral("nombre"), nombre},
             {QStringLiteral("activa"), activa}});
    }

    void empleado(int id, int empresaEmpleado, const QString& codigo, const QString& nombres,
                  const QString& primerApellido, const QString& segundoApellido, const QString& activo) {
        base.exec(
            QStringLiteral("insert into PERSONAL (ID_PERSONAL, ID_EMPRESA, COD_INTERNO, NOMBRES, "
                           "PRIMER_APELLIDO, SEGUNDO_APELLIDO, ID_ESTADO_CIVIL, ID_TIPO_DOCUMENTO, "
                           "NUMERO_DOCUMENTO, FECHA_INGRESO, ID_NACIONALIDAD, FECHA_NACIMIENTO, DIRECCION, "
                           "NUMERO_TELEFONO, GENERO, DIAS_VACACIONES_HABILES, EMPLEADO_CONFIANZA, "
                           "PERTENECE_ASOCIACION, COD_REFERENCIA_BANCO, ACTIVO, ID_ESCALAFON, "
                           "NRO_CATEGORIA, ID_CATEGORIA, NUMERO_CUENTA, BASICO) values (:id, :empresa, "
                           ":codigo, :nombres, :primer, :segundo, 1, 1, '1-111', '2020-01-01', 1, "
                           "'1990-05-05', 'Centro', '8888', 2, 12, 'N', 'N', 'R1', :activo, 0, 1, 1, "
                           "'CR01', 500000)"),
            {{QStringLiteral("id"), id},
             {QStringLiteral("empresa"), empresaEmpleado},
             {QStringLiteral("codigo"), codigo},
             {QStringLiteral("nombres"), nombres},
             {QStringLiteral("primer"), primerApellido},
             {QStringLiteral("segundo"), segundoApellido.isEmpty() ? QVariant() : QVariant(segundoApellido)},
             {QStringLiteral("activo"), activo}});
    }

    // A value as another clerk's program reads it from the database.
    QVariant leer(const QString& sql, const std::vector<std::pair<QString, QVariant>>& params = {}) {
        db::Transaction t(base.connection(), db::TransactionOptions{db::Isolation::ReadCommitted, true, 0});
        const QVariant valor = db::queryValue(t, sql, params);
        t.commit();
        return valor;
    }

    testsupport::TestDatabase base;
    QTemporaryDir carpeta;
    std::unique_ptr<TdmSueldos> datos;
};
