/*
 * Tells a database of this program from any other by counting how many of six table names appear
 * in RDB$RELATIONS, and throws db::Error naming the location unless all six are found.
 */
#include "core/basepropia.h"

void VerificarBasePropia(db::Connection& conexion, const QString& ubicacion) {
    // Tables every version of the program has had.
    static const QStringList propias{QStringLiteral("EMPRESAS"),  QStringLiteral("PERSONAL"),
                                     QStringLiteral("CONCEPTOS"), QStringLiteral("LIQUIDACIONES"),
                                     QStringLiteral("RECIBOS"),   QStringLiteral("USUARIOS")};
    db::Transaction lectura(conexion);
    db::Statement consulta(lectura, QStringLiteral("select count(*) from RDB$RELATIONS where "
                                                   "RDB$RELATION_NAME in (:a, :b, :c, :d, :e, :f)"));
    // The parameter names pair by index with propias; both lists hold six entries.
    const char* nombres[] = {"a", "b", "c", "d", "e", "f"};
    for (qsizetype i = 0; i < propias.size(); ++i)
        consulta.bind(QString::fromLatin1(nombres[i]), propias.at(i));
    consulta.open();
    // A missing row or a count below six both mean the database is not this program's; the read
    // transaction is committed before the refusal is thrown.
    const bool propia = consulta.next() && consulta.value(0).toInt() == propias.size();
    consulta.close();
    lectura.commit();
    if (!propia)
        throw db::Error(QStringLiteral("La base de datos \"%1\" no es de Veltrax5: no tiene sus tablas.\n"
                                       "Verifique la ubicación de la base de datos en \"datos.ini\".")
                            .arg(ubicacion));
}
