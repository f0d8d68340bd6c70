#pragma once

// The justifications of late marks (JUSTIFI_ASIS) and of absences (JUSTIFI_AUSEN), without a
// window. A justification always names its responsible employee; justifying an absence stores
// the justification and flags the absence as justified together, or neither.

#include "platform/db/database.h"

#include <QDate>
#include <QList>
#include <QString>

#include <stdexcept>

namespace justificaciones {

// A justification the rules refuse; the text is for the operator.
class Rechazo : public std::runtime_error {
public:
    explicit Rechazo(const QString& texto) : std::runtime_error(texto.toStdString()), texto_(texto) {}
    QString texto() const { return texto_; }

private:
    QString texto_;
};

inline constexpr int kModoTardia = 1;
inline constexpr int kModoAusencia = 2;
inline constexpr int kLargoComentario = 255;

// An employee who may be named as responsible.
struct Responsable {
    int idPersonal = 0;
    QString nombre; // NombreCompleto
};

// The active employees of a company, by name.
QList<Responsable> ResponsablesDeEmpresa(db::Transaction& lectura, int idEmpresa);

bool MarcaJustificada(db::Transaction& lectura, int idAsistencia);

// Inserts the JUSTIFI_ASIS row dated `fecha` (a key from GEN_JUSTIFI_ASIS_ID) and commits.
// Refused without a responsible, for a mark that no longer exists or is already justified.
void GuardarJustificacionTardia(db::Connection& conexion, const db::TransactionOptions& opciones,
                                int idAsistencia, const QString& comentarios, int idResponsable,
                                const QDate& fecha);

// Inserts the JUSTIFI_AUSEN row and sets the absence's JUSTIFICADA to "S", in one transaction.
// Refused without a responsible or for an absence that no longer exists.
void GuardarJustificacionAusencia(db::Connection& conexion, const db::TransactionOptions& opciones,
                                  int idAusencia, const QString& comentarios, int idResponsable);

} // namespace justificaciones
