#pragma once

// Who is working: the USUARIOS key of the user who logged in, for the records that name their
// author. Owned by the main window; 0 until a login succeeds.

#include <QObject>

class TUsuarioLogeado : public QObject {
    Q_OBJECT
public:
    explicit TUsuarioLogeado(QObject* parent = nullptr) : QObject(parent) {}

    void SetIdUsuario(int id) { IdUsuario = id; }
    int GetIdUsuario() const { return IdUsuario; }

    int IdUsuario = 0;
};
