#include "core/esquema_recibos.h"

#include <QFile>

#include <vector>

namespace esquema {

namespace {

const QString kDisparador = QStringLiteral("RECIBOS_LIQUIDACION_ACTIVA");

// What the rule needs besides its trigger, in the order db/schema.sql makes them.
struct Objeto {
    QString clase; // as the schema's statement names it: "TABLE", "EXCEPTION", "PROCEDURE"
    QString nombre;
    QString sistema; // the system table that lists it
    QString columna; // its name's column there
};

const std::vector<Objeto>& Objetos() {
    static const std::vector<Objeto> objetos = {
        {QStringLiteral("TABLE"), QStringLiteral("CIERRES_EN_CURSO"), QStringLiteral("RDB$RELATIONS"),
         QStringLiteral("RDB$RELATION_NAME")},
        {QStringLiteral("EXCEPTION"), QStringLiteral("LIQUIDACION_CERRADA"), QStringLiteral("RDB$EXCEPTIONS"),
         QStringLiteral("RDB$EXCEPTION_NAME")},
        {QStringLiteral("TABLE"), QStringLiteral("TURNOS_RECIBOS"), QStringLiteral("RDB$RELATIONS"),
         QStringLiteral("RDB$RELATION_NAME")},
        {QStringLiteral("EXCEPTION"), QStringLiteral("RECIBO_CONCEPTO_REPETIDO"),
         QStringLiteral("RDB$EXCEPTIONS"), QStringLiteral("RDB$EXCEPTION_NAME")},
        {QStringLiteral("PROCEDURE"), QStringLiteral("TOMAR_TURNO_RECIBO"), QStringLiteral("RDB$PROCEDURES"),
         QStringLiteral("RDB$PROCEDURE_NAME")},
        {QStringLiteral("TABLE"), QStringLiteral("CIERRES_VIGILADOS"), QStringLiteral("RDB$RELATIONS"),
         QStringLiteral("RDB$RELATION_NAME")},
        {QStringLiteral("PROCEDURE"), QStringLiteral("COMPROBAR_CIERRE_EN_CURSO"),
         QStringLiteral("RDB$PROCEDURES"), QStringLiteral("RDB$PROCEDURE_NAME")},
        {QStringLiteral("TRIGGER"), QStringLiteral("RECIBOS_CIERRE_EN_CURSO"), QStringLiteral("RDB$TRIGGERS"),
         QStringLiteral("RDB$TRIGGER_NAME")},
    };
    return objetos;
}

bool Existe(db::Transaction& t, const Objeto& objeto) {
    return !db::queryValue(
                t, QStringLiteral("select 1 from %1 where %2 = :nombre").arg(objeto.sistema, objeto.columna),
                {{QStringLiteral("nombre"), objeto.nombre}})
                .isNull();
}

bool ExisteDisparador(db::Transaction& t) {
    return !db::queryValue(t, QStringLiteral("select 1 from RDB$TRIGGERS where RDB$TRIGGER_NAME = :nombre"),
                           {{QStringLiteral("nombre"), kDisparador}})
                .isNull();
}

// The trigger of earlier versions let a writer wait for the closing instead of refusing him at
// once (it did not look for the closing's mark), kept the mark of a closing that was gone (it did
// not ask whether the closing's transaction was alive), let two writers add the same concept to
// a receipt (it did not take the receipt's turn), or asked whether the closing was alive itself,
// after the line was written.
bool DisparadorActual(db::Transaction& t) {
    return !db::queryValue(t,
                           QStringLiteral("select 1 from RDB$TRIGGERS where RDB$TRIGGER_NAME = :nombre and "
                                          "RDB$TRIGGER_SOURCE containing :cierres and RDB$TRIGGER_SOURCE "
                                          "containing :turno"),
                           {{QStringLiteral("nombre"), kDisparador},
                            {QStringLiteral("cierres"), QStringLiteral("COMPROBAR_CIERRE_EN_CURSO")},
                            {QStringLiteral("turno"), QStringLiteral("TOMAR_TURNO_RECIBO")}})
                .isNull();
}

// The statements of db/schema.sql that create `objetos` ("CREATE EXCEPTION LIQUIDACION_CERRADA"),
// in the schema's order.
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
    return {QStringLiteral("recibos de liquidaciones cerradas y conceptos repetidos"),
            [](db::Transaction& t) {
                for (const Objeto& objeto : Objetos()) {
                    if (!Existe(t, objeto))
                        return true;
                }
                return !DisparadorActual(t);
            },
            [](db::Connection& c) {
                QStringList objetos;
                bool reemplazar = false;
                {
                    db::Transaction t(c, {db::Isolation::ReadCommitted, true, 0});
                    for (const Objeto& objeto : Objetos()) {
                        if (!Existe(t, objeto))
                            objetos << QStringLiteral("CREATE ") + objeto.clase + QLatin1Char(' ') +
                                           objeto.nombre;
                    }
                    reemplazar = ExisteDisparador(t);
                    objetos << QStringLiteral("CREATE TRIGGER ") + kDisparador +
                                   QStringLiteral(" FOR RECIBOS");
                }
                QStringList sentencias = SentenciasDelEsquema(objetos);
                // The trigger comes last in the schema, after everything it uses.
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
