#include "core/esquema_recibos.h"

#include <QFile>

namespace esquema {

namespace {

const QString kExcepcion = QStringLiteral("LIQUIDACION_CERRADA");
const QString kDisparador = QStringLiteral("RECIBOS_LIQUIDACION_ACTIVA");
const QString kCierres = QStringLiteral("CIERRES_EN_CURSO");

bool ExisteExcepcion(db::Transaction& t) {
    return !db::queryValue(t,
                           QStringLiteral("select 1 from RDB$EXCEPTIONS where RDB$EXCEPTION_NAME = :nombre"),
                           {{QStringLiteral("nombre"), kExcepcion}})
                .isNull();
}

bool ExisteDisparador(db::Transaction& t) {
    return !db::queryValue(t, QStringLiteral("select 1 from RDB$TRIGGERS where RDB$TRIGGER_NAME = :nombre"),
                           {{QStringLiteral("nombre"), kDisparador}})
                .isNull();
}

// The trigger of earlier versions let a writer wait for the closing instead of refusing him at
// once: it did not look for the closing's mark.
bool DisparadorMiraCierres(db::Transaction& t) {
    return !db::queryValue(t,
                           QStringLiteral("select 1 from RDB$TRIGGERS where RDB$TRIGGER_NAME = :nombre and "
                                          "RDB$TRIGGER_SOURCE containing :tabla"),
                           {{QStringLiteral("nombre"), kDisparador}, {QStringLiteral("tabla"), kCierres}})
                .isNull();
}

// The statements of db/schema.sql that create `objeto` ("CREATE EXCEPTION LIQUIDACION_CERRADA").
QStringList SentenciasDelEsquema(const QStringList& objetos) {
    QFile archivo(QStringLiteral(":/db/schema.sql"));
    if (!archivo.open(QIODevice::ReadOnly))
        throw db::Error(QStringLiteral("El programa no trae la definición de la base de datos."));
    QStringList sentencias;
    for (const QString& sentencia : db::splitScript(QString::fromUtf8(archivo.readAll()))) {
        const QString cabecera = sentencia.simplified().toUpper();
        for (const QString& objeto : objetos) {
            if (cabecera.startsWith(objeto + QLatin1Char(' ')))
                sentencias << sentencia;
        }
    }
    if (sentencias.size() != objetos.size())
        throw db::Error(
            QStringLiteral("La definición de la base de datos que trae el programa está incompleta."));
    return sentencias;
}

} // namespace

Paso PasoRecibosLiquidacionCerrada() {
    return {QStringLiteral("recibos de liquidaciones cerradas"),
            [](db::Transaction& t) {
                return !ExisteExcepcion(t) || !ExisteTabla(t, kCierres) || !DisparadorMiraCierres(t);
            },
            [](db::Connection& c) {
                QStringList objetos;
                bool reemplazar = false;
                {
                    db::Transaction t(c, {db::Isolation::ReadCommitted, true, 0});
                    if (!ExisteExcepcion(t))
                        objetos << QStringLiteral("CREATE EXCEPTION ") + kExcepcion;
                    if (!ExisteTabla(t, kCierres))
                        objetos << QStringLiteral("CREATE TABLE ") + kCierres;
                    reemplazar = ExisteDisparador(t);
                    objetos << QStringLiteral("CREATE TRIGGER ") + kDisparador +
                                   QStringLiteral(" FOR RECIBOS");
                }
                QStringList sentencias = SentenciasDelEsquema(objetos);
                // The trigger comes last in the schema, after the table it reads.
                if (reemplazar) {
                    QString& disparador = sentencias.last();
                    const qsizetype inicio =
                        disparador.indexOf(QStringLiteral("CREATE TRIGGER"), 0, Qt::CaseInsensitive);
                    disparador.replace(inicio, 14, QStringLiteral("CREATE OR ALTER TRIGGER"));
                }
                EjecutarDdl(c, sentencias);
            }};
}

} // namespace esquema
