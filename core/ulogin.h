#pragma once

// The login window: shown over the disabled main window at start-up. A user name and password
// that belong to the same USUARIOS row fill the main window's status bar, load the permissions of
// the user's profile and enable the main window; "Cancelar", or closing the window before a login
// succeeded, ends the program.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class TdmSueldos;
class TfrmIntroduccion;
class TfrmPrincipal;

namespace Ui {
class TfrmLogin;
}

class TfrmLogin : public QWidget {
    Q_OBJECT
public:
    TfrmLogin(TfrmPrincipal& principal, TdmSueldos& datos);
    ~TfrmLogin() override;

    QLineEdit* edNombreUsuario() const;
    QLineEdit* edClave() const;
    QLabel* lbAviso() const;
    QPushButton* btnAceptar() const;
    QPushButton* btnCancelar() const;

    void btnAceptarClick();
    void btnCancelarClick();
    // Enter with both edits filled makes one attempt; true when the key was used.
    bool FormKeyPress(QKeyEvent* tecla);

    // True when `clave` is the password of a USUARIOS row named `usuario`; that row's name and
    // key are kept for TraerNombreUsuario and TraerIdUsuario. A password still stored as typed is
    // replaced by its hash.
    bool ValidarUsuario(const QString& usuario, const QString& clave);
    QString TraerNombreUsuario() const { return nombreUsuario_; }
    int TraerIdUsuario() const { return idUsuario_; }
    // The seven module flags of the user's profile, into the main window.
    void CargarPerfil(int idUsuario);
    // The welcome window, when the configuration asks for it. True when it was shown.
    bool MostrarIntroduccion();

    // The background of the edit that has the focus.
    static QColor ColorEdicion();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    std::unique_ptr<Ui::TfrmLogin> ui;
    TfrmPrincipal& principal_;
    TdmSueldos& datos_;
    QString nombreUsuario_;
    int idUsuario_ = 0;
    bool aceptado_ = false;
    QPointer<TfrmIntroduccion> introduccion_;
};
