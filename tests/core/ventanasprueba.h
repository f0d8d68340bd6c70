#pragma once

// What the window tests of the application core share: the message boxes the program shows,
// answered and recorded, and a program started on a fresh database the way start-up does it.

#include "core/arranque.h"
#include "core/udatos.h"
#include "tests/support/testdatabase.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// One message box as the operator saw it.
struct CajaVista {
    QString titulo;
    QString texto;
    QMessageBox::Icon icono = QMessageBox::NoIcon;
    QMessageBox::StandardButtons botones;
    // Other windows of the program on screen while the box was.
    QStringList otrasVentanas;
    // Where it was, with its window flags, and where the window it spoke over was.
    QRect marco;
    Qt::WindowFlags banderas;
    QRect marcoDueno;
};

// Answers every message box that opens while it lives with `respuesta` (or the box's only
// button) and keeps what each one said.
class RespuestaCajas : public QObject {
public:
    explicit RespuestaCajas(QMessageBox::StandardButton respuesta = QMessageBox::Ok) : respuesta_(respuesta) {
        connect(&reloj_, &QTimer::timeout, this, &RespuestaCajas::revisar);
        reloj_.start(5);
    }

    void responder(QMessageBox::StandardButton respuesta) { respuesta_ = respuesta; }
    const QList<CajaVista>& vistas() const { return vistas_; }
    QStringList textos() const {
        QStringList t;
        for (const CajaVista& c : vistas_)
            t << c.texto;
        return t;
    }

private:
    void revisar() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* caja = qobject_cast<QMessageBox*>(w);
            if (caja == nullptr || !caja->isVisible())
                continue;
            CajaVista vista{caja->windowTitle(),
                            caja->text(),
                            caja->icon(),
                            caja->standardButtons(),
                            {},
                            caja->frameGeometry(),
                            caja->windowFlags(),
                            caja->parentWidget() != nullptr ? caja->parentWidget()->window()->frameGeometry()
                                                            : QRect()};
            for (QWidget* otra : QApplication::topLevelWidgets()) {
                if (otra != caja && otra->isVisible() && !otra->inherits("QMenu"))
                    vista.otrasVentanas << otra->objectName();
            }
            vistas_.append(vista);
            QAbstractButton* boton = caja->button(respuesta_);
            if (boton == nullptr && caja->buttons().size() == 1)
                boton = caja->buttons().first();
            if (boton != nullptr)
                boton->click();
            else
                caja->reject();
        }
    }

    QMessageBox::StandardButton respuesta_;
    QTimer reloj_;
    QList<CajaVista> vistas_;
};

// A configuration file of our own, beside a test's program folder.
inline void EscribirConfiguracion(const QString& carpeta, const QString& muestraIntroduccion) {
    QFile archivo(carpeta + QStringLiteral("/conf.cfg"));
    if (!archivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("No se pudo escribir conf.cfg");
    archivo.write("MUESTRA_INTRODUCCION,APLICA_TARDIAS,VERIFICA_AUSENCIAS,VERIFICA_VACACIONES,"
                  "VERIFICA_INCAPACIDADES,EXPORTA_PRN_BAC,IMP_SALARIO_PORC_UNO,IMP_SALARIO_PORC_DOS,"
                  "IMP_SALARIO_CANT_UNO,IMP_SALARIO_CANT_DOS\r\n");
    archivo.write(muestraIntroduccion.toLatin1() + ",N,N,N,N,N,10,15,941000,1381000\r\n");
}

inline QString LeerArchivo(const QString& ruta) {
    QFile archivo(ruta);
    return archivo.open(QIODevice::ReadOnly) ? QString::fromUtf8(archivo.readAll()) : QString();
}

// A company with the columns a company must have.
inline void CrearEmpresa(testsupport::TestDatabase& base, int id, const QString& activa,
                         const QString& razonSocial = QStringLiteral("Empresa")) {
    base.exec(QStringLiteral(
                  "insert into EMPRESAS (ID_EMPRESA, RAZON_SOCIAL, DOMICILIO, LOCALIDAD, NRO_INSCRIPCION, "
                  "TELEFONO, ID_PROVINCIA, ID_ACTIVIDAD, ID_TIPOEMPRESA, EMPRESA_ACTIVA) "
                  "values (:id, :razon, 'Calle 1', 'San José', '3-101-1', '2222-2222', 1, 1, 1, :activa)"),
              {{QStringLiteral("id"), id},
               {QStringLiteral("razon"), razonSocial},
               {QStringLiteral("activa"), activa}});
}

// A database with the data a new installation starts with, and the program started on it.
struct ProgramaPrueba {
    explicit ProgramaPrueba(const QString& muestraIntroduccion = QStringLiteral("N"))
        : base(testsupport::Content::InitialData) {
        EscribirConfiguracion(carpeta.path(), muestraIntroduccion);
    }

    // Start-up as the program runs it; false when it ended.
    bool iniciar() {
        programa =
            IniciarPrograma(base.options().location, OpcionesArranque{QStringLiteral("2.5"), carpeta.path()});
        return programa != nullptr;
    }

    testsupport::TestDatabase base;
    QTemporaryDir carpeta;
    std::unique_ptr<Programa> programa;
};
